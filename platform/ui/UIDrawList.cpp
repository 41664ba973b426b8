/*
 * Flattens the UI into one list in drawing order. Collect gathers the enabled canvases that sort
 * on their own, orders them and has Visit walk the tree of each, adding an item per enabled
 * graphic. A root canvas is laid out just before its walk, because the items store corners and
 * rectangles as they are at that moment.
 */
#include "ui/UIDrawList.h"

#include <algorithm>

#include "engine/Engine.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/RectMask2D.h"
#include "ui/RectTransform.h"
#include "ui/Selectable.h"
#include "ui/Text.h"

namespace {
// The control that tints a graphic is looked for on the graphic's own object first, then on its
// parent; the first enabled one that targets this graphic wins. Without one the answer is white,
// which leaves a colour unchanged when multiplied.
Color TintOf(const Graphic *g) {
    const GameObject *go = g->gameObject();
    const Transform *parent = go->transform()->parent();
    const GameObject *owners[] = {go, parent ? parent->gameObject() : nullptr};
    for (const GameObject *o : owners) {
        if (!o)
            continue;
        for (Selectable *s : o->GetComponents<Selectable>())
            if (s->enabled() && s->targetGraphic.get() == g)
                return s->tintColor();
    }
    return Color::white();
}

void Visit(GameObject *go, Canvas *sorting, int depth, UIDrawList &out) {
    if (!go->activeInHierarchy())
        return;
    // The test against sorting lets the walk enter the canvas it started from. Any other
    // self-sorting canvas is skipped with its whole subtree, which would otherwise be listed
    // twice.
    if (auto *c = go->GetComponent<Canvas>(); c && c->enabled() && c != sorting && c->sortingCanvas() == c)
        return; // drawn in its own turn
    if (auto *rt = go->GetComponent<RectTransform>()) {
        for (Graphic *g : go->GetComponents<Graphic>()) {
            if (!g->enabled())
                continue;
            UIDrawItem item;
            item.graphic = g;
            item.image = dynamic_cast<Image *>(g);
            item.text = dynamic_cast<Text *>(g);
            item.gameObject = go;
            item.canvas = sorting;
            item.sortingOrder = sorting->sortingOrder;
            item.depth = depth;
            item.corners = rt->ScreenCorners();
            item.screenRect = rt->ScreenRect();
            item.rotation = rt->ScreenRotation();
            Color tint = TintOf(g);
            Color c = g->drawColor();
            // Multiplied channel by channel, alpha too: a graphic at alpha 0.5 under a tint of
            // alpha 0.5 is drawn at 0.25.
            item.color = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
            item.clipped = RectMask2D::ClipAt(go, item.clip);
            item.raycastBlocking = g->raycastTarget && CanvasGroup::BlocksRaycastsAt(go);
            out.items.push_back(item);
        }
    }
    for (Transform *child : go->transform()->Children())
        Visit(child->gameObject(), sorting, depth + 1, out);
}
} // namespace

UIDrawList UIDrawList::Collect() {
    std::vector<Canvas *> sorting;
    World::Get().VisitHierarchy(
        [&](GameObject *go) {
            for (Canvas *c : go->GetComponents<Canvas>())
                if (c->enabled() && c->sortingCanvas() == c)
                    sorting.push_back(c);
            return true;
        },
        false);
    // The sort must be stable to keep hierarchy order among equals: canvases A, B, C with orders
    // 1, 0, 1 come out as B, A, C.
    std::stable_sort(sorting.begin(), sorting.end(),
                     [](const Canvas *a, const Canvas *b) { return a->sortingOrder < b->sortingOrder; });
    UIDrawList list;
    for (Canvas *c : sorting) {
        if (c->isRootCanvas())
            if (auto *rt = c->GetComponent<RectTransform>())
                rt->LayoutTree();
        Visit(c->gameObject(), c, 0, list);
    }
    return list;
}
