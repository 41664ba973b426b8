/*
 * Collects a fresh draw list for each query and walks it backwards, so what is drawn last is hit
 * first.
 */
#include "ui/UIRaycaster.h"

#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/UIDrawList.h"

std::vector<UIRaycastResult> UIRaycaster::RaycastAll(Vector2 p) {
    UIDrawList list = UIDrawList::Collect();
    std::vector<UIRaycastResult> hits;
    for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
        // The clip rectangle counts only when clipped is set; an item with no mask above it is not
        // limited by it.
        if (!it->raycastBlocking || (it->clipped && !it->clip.Contains(p)))
            continue;
        if (!it->graphic->rectTransform()->ContainsScreenPoint(p))
            continue;
        hits.push_back({it->gameObject, it->graphic, it->sortingOrder});
    }
    return hits;
}

UIRaycastResult UIRaycaster::Raycast(Vector2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? UIRaycastResult{} : hits.front();
}
