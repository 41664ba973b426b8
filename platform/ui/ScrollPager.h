#pragma once
#include "ui/ScrollRect.h"

// A horizontal scroll view in pages of the viewport's width that settles on a page: after a drag on
// the nearest one (a quick swipe goes one page on), after NextPage / PreviousPage on that one.
class ScrollPager : public ScrollRect {
public:
    int pageCount = 1;
    float snapSpeed = 10.0f;      // fraction of the remaining way per second
    float swipeVelocity = 500.0f; // canvas units per second that count as a swipe
    UIEvent<int> onPageChanged;

    ScrollPager() {
        vertical = false;
        inertia = false;
        movementType = MovementType::Clamped;
    }

    int page() const { return target; }
    // Out of range: logged and held to the pages.
    void SetPage(int index, bool animate = true);
    void NextPage() { SetPage(target + 1); }
    void PreviousPage() { SetPage(target - 1); }
    bool isSettling() const { return settling; }

    void OnBeginDrag(PointerEventData &e) override;
    void OnEndDrag(PointerEventData &e) override;
    void LateUpdate() override;

private:
    float PagePosition(int index) const;
    int target = 0;
    bool settling = false;
    float dragStartX = 0.0f;
    double dragStartTime = 0.0;
};
