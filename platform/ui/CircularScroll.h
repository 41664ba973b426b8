#pragma once
#include <vector>

#include "engine/Component.h"
#include "ui/CarouselBox.h"
#include "ui/PointerHandler.h"

enum class ScrollDirection { Horizontal, Vertical };

// A circular list: the active children of this object are boxes set out along a line through its
// origin, spacing apart in sibling order; a box pushed past one end comes back at the other. Dragging
// moves them, with inertia; when they come to rest the box nearest the middle is aligned to it.
// Step(+1) slides the next box (the one after the middle, in sibling order) to the middle over
// slidingFrames frames; Step(-1) the previous one.
class CircularScroll : public Component, public PointerHandler {
public:
    ScrollDirection direction = ScrollDirection::Horizontal;
    float spacing = 300.0f;      // canvas units between box centres
    int slidingFrames = 10;      // frames of a one-step move
    float alignFactor = 0.25f;   // share of the remaining way covered per frame while aligning
    float inertiaDamping = 0.9f; // share of the drag speed kept per frame
    float restSpeed = 2.0f;      // canvas units per frame below which inertia ends

    // The boxes in sibling order (active children with a CarouselBox).
    std::vector<CarouselBox *> boxes() const;
    // The box nearest the middle, or nullptr when there are none.
    CarouselBox *centredBox() const;
    void Step(int steps);
    void Next() { Step(1); }
    void Previous() { Step(-1); }
    // Puts the box showing itemId in the middle at once; false when no box shows it.
    bool CentreOn(int itemId);
    bool isMoving() const { return mode != Mode::Rest || dragging; }
    float offset() const { return scroll; }

    unsigned pointerEvents() const override { return PointerBeginDrag | PointerDrag | PointerEndDrag; }
    void OnBeginDrag(PointerEventData &e) override;
    void OnDrag(PointerEventData &e) override;
    void OnEndDrag(PointerEventData &e) override;
    void Start() override { Place(); }
    void LateUpdate() override;

private:
    enum class Mode { Rest, Sliding, Coasting, Aligning };
    float Along(Vector2 screenDelta) const;
    float Nearest() const;
    void Place();
    Mode mode = Mode::Rest;
    bool dragging = false;
    float scroll = 0.0f; // added to every box's place on the line
    float slideStep = 0.0f, slideTarget = 0.0f;
    int slideFramesLeft = 0;
    float dragSpeed = 0.0f, frameDrag = 0.0f;
};
