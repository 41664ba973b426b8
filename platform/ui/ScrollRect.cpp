/*
 * Scrolls by changing the content's anchored position, measuring the result in the viewport's
 * space. A drag records its starting points and derives each position from them, then applies the
 * edge rule of the movement type. LateUpdate estimates the speed while dragging and afterwards
 * uses it to glide, or pulls the content back to the edge. It also compares the normalised
 * position with the last reported one, so moves made by drag, glide or direct calls all reach
 * onValueChanged there.
 */
#include "ui/ScrollRect.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"

RectTransform *ScrollRect::ViewRect() const {
    if (RectTransform *v = viewport.get())
        return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ContentBounds() const {
    RectTransform *c = content.get();
    RectTransform *v = ViewRect();
    if (!c || !v)
        return {};
    Rect r = c->rect();
    // Two opposite corners go through world space into the viewport's space. The minimum and
    // absolute values below keep the size positive even when a scale mirrors the content.
    Vector3 a = v->transform()->InverseTransformPoint(c->transform()->TransformPoint(Vector3(r.xMin(), r.yMin())));
    Vector3 b = v->transform()->InverseTransformPoint(c->transform()->TransformPoint(Vector3(r.xMax(), r.yMax())));
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Abs(b.x - a.x), Mathf::Abs(b.y - a.y)};
}

Vector2 ScrollRect::BoundsOffset() const {
    RectTransform *v = ViewRect();
    if (!v || !content.get())
        return {};
    Rect view = v->rect(), c = ContentBounds();
    Vector2 off;
    // Content that fits stays at the left and the top.
    if (c.width <= view.width)
        off.x = view.xMin() - c.xMin();
    else if (c.xMin() > view.xMin())
        off.x = view.xMin() - c.xMin();
    else if (c.xMax() < view.xMax())
        off.x = view.xMax() - c.xMax();
    if (c.height <= view.height)
        off.y = view.yMax() - c.yMax();
    else if (c.yMax() < view.yMax())
        off.y = view.yMax() - c.yMax();
    else if (c.yMin() > view.yMin())
        off.y = view.yMin() - c.yMin();
    return Axes(off);
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform *v = ViewRect();
    if (!v || !content.get())
        return {};
    Rect view = v->rect(), c = ContentBounds();
    auto axis = [](float viewMin, float contentMin, float spare) {
        // For a view starting at -200 and 400 wide, with content starting at -500 and 1000 wide,
        // this is 300 / 600 = 0.5.
        return spare > 0.0f ? (viewMin - contentMin) / spare : 0.0f;
    };
    return {axis(view.xMin(), c.xMin(), c.width - view.width), axis(view.yMin(), c.yMin(), c.height - view.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    RectTransform *v = ViewRect();
    RectTransform *c = content.get();
    if (!v || !c)
        return;
    Rect view = v->rect(), b = ContentBounds();
    Vector2 shift;
    // An axis that is switched off or whose content fits keeps its place. n is not clamped, so
    // values outside 0 to 1 put the content past its edge.
    if (horizontal && b.width > view.width)
        shift.x = (view.xMin() - n.x * (b.width - view.width)) - b.xMin();
    if (vertical && b.height > view.height)
        shift.y = (view.yMin() - n.y * (b.height - view.height)) - b.yMin();
    MoveContentTo(c->anchoredPosition() + shift);
    // Drops leftover speed, which would otherwise carry the content away from the requested
    // position.
    speed = Vector2::zero();
}

void ScrollRect::MoveContentTo(Vector2 anchored) {
    if (RectTransform *c = content.get())
        c->SetAnchoredPosition(anchored);
}

void ScrollRect::OnBeginDrag(PointerEventData &e) {
    RectTransform *v = ViewRect();
    if (!v || !content.get())
        return;
    isDragging = true;
    speed = Vector2::zero();
    // The pointer is stored in the viewport's space, which stays put while the content moves
    // beneath it.
    dragStartPointer = v->ScreenToLocalPoint(e.position);
    dragStartContent = content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData &e) {
    RectTransform *v = ViewRect();
    if (!isDragging || !v || !content.get())
        return;
    // Measured from the start of the drag, not the last event, so edge corrections do not add up
    // and the content follows the pointer back.
    Vector2 pos = dragStartContent + Axes(v->ScreenToLocalPoint(e.position) - dragStartPointer);
    MoveContentTo(pos);
    // The offset is measured from where the content now is, so the unrestricted move has to come
    // first.
    Vector2 off = BoundsOffset();
    if (movementType == MovementType::Clamped)
        MoveContentTo(pos + off);
    else if (movementType == MovementType::Elastic && off != Vector2::zero()) {
        // Past the edge the content follows the pointer less and less.
        Vector2 size = v->rect().size();
        auto rubber = [](float over, float view) {
            // Approaches but does not reach one view length: an overshoot of 100 in a view of 400
            // shows as about 48.
            return view > 0.0f ? (1.0f - 1.0f / (Mathf::Abs(over) * 0.55f / view + 1.0f)) * view * Mathf::Sign(over)
                               : 0.0f;
        };
        // pos + off is the edge itself, and -off is how far the pointer has gone past it.
        MoveContentTo(pos + off + Vector2(rubber(-off.x, size.x), rubber(-off.y, size.y)));
    }
}

void ScrollRect::OnEndDrag(PointerEventData &) {
    // The speed is kept, so the next LateUpdate can glide on from it.
    isDragging = false;
}

void ScrollRect::LateUpdate() {
    RectTransform *c = content.get();
    if (!c)
        return;
    float dt = Time::unscaledDeltaTime;
    Vector2 pos = c->anchoredPosition();
    if (!isDragging && dt > 0.0f) {
        Vector2 off = BoundsOffset();
        if (movementType == MovementType::Elastic && off != Vector2::zero()) {
            // With elasticity 0.1 a frame of 0.016 seconds closes 16 percent of the gap; zero
            // elasticity closes it at once.
            float k = elasticity > 0.0f ? Mathf::Clamp01(dt / elasticity) : 1.0f;
            pos += off * k;
            speed = Vector2::zero();
        } else if (inertia && speed != Vector2::zero()) {
            pos += speed * dt;
            // Raising the rate to dt makes the loss over one second the same at any frame rate.
            speed *= std::pow(decelerationRate, dt);
            if (speed.magnitude() < 1.0f)
                speed = Vector2::zero();
        }
        MoveContentTo(pos);
        if (movementType == MovementType::Clamped) {
            // Checked after the glide step, which may just have crossed the edge; hitting it ends
            // the glide.
            Vector2 fix = BoundsOffset();
            if (fix != Vector2::zero()) {
                MoveContentTo(pos + fix);
                speed = Vector2::zero();
            }
        }
        pos = c->anchoredPosition();
    } else if (isDragging && dt > 0.0f && inertia) {
        Vector2 now = (pos - lastPosition) / dt;
        // Blends in a part of the newest speed each frame, so one jerky frame does not decide the
        // glide after release.
        speed = Vector2::Lerp(speed, now, dt * 10.0f);
    }
    // Updated outside drags too, so the first frame of a drag measures only its own movement.
    lastPosition = pos;
    Vector2 n = normalizedPosition();
    if (n != lastNormalized) {
        lastNormalized = n;
        onValueChanged.Invoke(n);
    }
}
