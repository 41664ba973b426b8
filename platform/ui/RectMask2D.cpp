/*
 * Climbs from the object's parent and intersects the screen rectangles of the enabled masks it
 * meets; a mask on the object itself is not counted, and clip stays untouched when none is found.
 */
#include "ui/RectMask2D.h"

#include "engine/GameObject.h"
#include "ui/RectTransform.h"

bool RectMask2D::ClipAt(const GameObject *go, Rect &clip) {
    bool clipped = false;
    for (const Transform *t = go ? go->transform()->parent() : nullptr; t; t = t->parent()) {
        auto *mask = t->gameObject()->GetComponent<RectMask2D>();
        auto *rt = RectTransform::Of(t->gameObject());
        if (!mask || !mask->enabled() || !rt)
            continue;
        Rect r = rt->ScreenRect();
        clip = clipped ? clip.Intersect(r) : r;
        clipped = true;
    }
    return clipped;
}
