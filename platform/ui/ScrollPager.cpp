/*
 * Maps page indices to normalised scroll positions and eases the view to the chosen one. SetPage
 * stores the goal, LateUpdate moves a step towards it each frame, and a drag suspends this until
 * its end picks a page. The base update runs last, so it reports the position just set.
 */
#include "ui/ScrollPager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

float ScrollPager::PagePosition(int index) const {
    // Page 2 of 5 sits at 2 / 4 = 0.5; a single page has no range to divide by.
    return pageCount > 1 ? static_cast<float>(index) / static_cast<float>(pageCount - 1) : 0.0f;
}

void ScrollPager::SetPage(int index, bool animate) {
    int last = Mathf::Max(pageCount - 1, 0);
    int clamped = Mathf::Clamp(index, 0, last);
    if (clamped != index)
        Log::Warning("Pager \"" + gameObject()->name + "\": page " + std::to_string(index) + " is outside its " +
                     std::to_string(pageCount) + " pages");
    bool changed = clamped != target;
    target = clamped;
    settling = animate;
    if (!animate)
        SetHorizontalNormalizedPosition(PagePosition(target));
    if (changed)
        onPageChanged.Invoke(target);
}

void ScrollPager::OnBeginDrag(PointerEventData &e) {
    ScrollRect::OnBeginDrag(e);
    settling = false;
    dragStartX = e.position.x;
    dragStartTime = Time::unscaledTime;
}

void ScrollPager::OnEndDrag(PointerEventData &e) {
    ScrollRect::OnEndDrag(e);
    float n = horizontalNormalizedPosition();
    int nearest = pageCount > 1 ? Mathf::RoundToInt(n * static_cast<float>(pageCount - 1)) : 0;
    float seconds = static_cast<float>(Time::unscaledTime - dragStartTime);
    float swipe = seconds > 0.0f ? (e.position.x - dragStartX) / seconds : 0.0f;
    // A swipe counts only if the drag has not already reached another page, so one gesture does
    // not add a page on top. Moving left, a negative swipe, goes forward.
    if (nearest == target && Mathf::Abs(swipe) >= swipeVelocity)
        nearest += swipe < 0.0f ? 1 : -1;
    // Clamped here so that a swipe beyond the first or last page does not log a warning.
    SetPage(Mathf::Clamp(nearest, 0, Mathf::Max(pageCount - 1, 0)));
}

void ScrollPager::LateUpdate() {
    if (settling && !dragging()) {
        float n = horizontalNormalizedPosition(), goal = PagePosition(target);
        float k = Mathf::Clamp01(Time::unscaledDeltaTime * snapSpeed);
        // Easing alone only creeps closer; landing exactly on the goal lets the test below end the
        // settling.
        float next = Mathf::Abs(goal - n) < 1e-3f ? goal : Mathf::LerpUnclamped(n, goal, k);
        SetHorizontalNormalizedPosition(next);
        settling = next != goal;
    }
    ScrollRect::LateUpdate();
}
