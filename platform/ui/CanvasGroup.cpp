/*
 * Combines the settings of the enabled groups from an object up through its ancestors. The three
 * queries share one walk and differ in how they fold the values; a null object gives full alpha
 * and true flags.
 */
#include "ui/CanvasGroup.h"

#include "engine/GameObject.h"

namespace {
template <class F> void VisitGroups(const GameObject *go, F visit) {
    for (const Transform *t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup *g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            visit(*g);
            // A group that ignores its parents still counts itself, as do the others on the same
            // object; the walk ends before the next ancestor. A disabled group neither counts nor
            // stops it.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop)
            return;
    }
}
} // namespace

float CanvasGroup::AlphaAt(const GameObject *go) {
    float a = 1.0f;
    VisitGroups(go, [&](const CanvasGroup &g) { a *= Mathf::Clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject *go) {
    bool on = true;
    VisitGroups(go, [&](const CanvasGroup &g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject *go) {
    bool on = true;
    VisitGroups(go, [&](const CanvasGroup &g) { on = on && g.blocksRaycasts; });
    return on;
}
