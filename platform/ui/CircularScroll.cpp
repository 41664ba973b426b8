/*
 * Moves a ring of boxes by changing a single scroll offset, from which Place derives their
 * positions. Dragging changes the offset directly; afterwards LateUpdate carries it through
 * coasting and aligning to rest, while Step starts a slide of fixed length. The offset itself is
 * not wrapped, just the positions made from it. Motion is counted per frame, not per second.
 */
#include "ui/CircularScroll.h"

#include <cmath>

#include "engine/GameObject.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

std::vector<CarouselBox *> CircularScroll::boxes() const {
    std::vector<CarouselBox *> out;
    for (Transform *child : transform()->Children())
        if (child->gameObject()->activeSelf())
            if (auto *b = child->gameObject()->GetComponent<CarouselBox>())
                out.push_back(b);
    return out;
}

void CircularScroll::Place() {
    auto list = boxes();
    float loop = spacing * static_cast<float>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        float p = static_cast<float>(i) * spacing + scroll;
        // With five boxes 300 apart the loop is 1500, so the last box at 1200 moves to -300, just
        // before the first.
        if (loop > 0.0f) // wrap into [-loop/2, loop/2)
            p = p - std::floor((p + loop * 0.5f) / loop) * loop;
        // Vertical lists run downwards, hence the negated y; Along flips drag deltas to match.
        Vector2 at = direction == ScrollDirection::Horizontal ? Vector2(p, 0.0f) : Vector2(0.0f, -p);
        if (auto *rt = list[i]->GetComponent<RectTransform>())
            rt->SetAnchoredPosition(at);
        else
            list[i]->transform()->SetLocalPosition(Vector3(at.x, at.y, 0.0f));
    }
}

float CircularScroll::Nearest() const {
    return spacing > 0.0f ? std::round(scroll / spacing) * spacing : scroll;
}

CarouselBox *CircularScroll::centredBox() const {
    auto list = boxes();
    if (list.empty() || spacing <= 0.0f)
        return nullptr;
    int n = static_cast<int>(list.size());
    // A scroll of -600 with spacing 300 gives index 2. A scroll of 300 gives -1, which the
    // correction below turns into the last box.
    int index = static_cast<int>(std::lround(-scroll / spacing)) % n;
    if (index < 0)
        index += n;
    return list[index];
}

void CircularScroll::Step(int steps) {
    if (dragging || steps == 0)
        return;
    // A step made during a slide extends the pending target: two quick Step(1) calls from 0 at
    // spacing 300 aim for -600. From other modes it starts at the nearest aligned offset, so the
    // slide ends on a box.
    slideTarget = (mode == Mode::Sliding ? slideTarget : Nearest()) - static_cast<float>(steps) * spacing;
    slideFramesLeft = Mathf::Max(slidingFrames, 1);
    slideStep = (slideTarget - scroll) / static_cast<float>(slideFramesLeft);
    mode = Mode::Sliding;
}

bool CircularScroll::CentreOn(int itemId) {
    auto list = boxes();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->itemId == itemId) {
            scroll = -static_cast<float>(i) * spacing;
            mode = Mode::Rest;
            Place();
            return true;
        }
    return false;
}

float CircularScroll::Along(Vector2 screenDelta) const {
    Canvas *c = gameObject()->GetComponentInParent<Canvas>();
    // Pixels become canvas units, so the boxes keep up with the pointer at any screen scale.
    float s = c ? c->scaleFactor() : 1.0f;
    return direction == ScrollDirection::Horizontal ? screenDelta.x / s : -screenDelta.y / s;
}

void CircularScroll::OnBeginDrag(PointerEventData &) {
    dragging = true;
    mode = Mode::Rest;
    dragSpeed = frameDrag = 0.0f;
}

void CircularScroll::OnDrag(PointerEventData &e) {
    float d = Along(e.delta);
    scroll += d;
    frameDrag += d;
    Place();
}

void CircularScroll::OnEndDrag(PointerEventData &) {
    dragging = false;
    mode = Mode::Coasting;
}

void CircularScroll::LateUpdate() {
    if (dragging) {
        // The coasting speed is the movement of the last dragged frame. Holding still for a frame
        // before release makes it 0.
        dragSpeed = frameDrag;
        frameDrag = 0.0f;
        return;
    }
    switch (mode) {
    case Mode::Rest:
        return;
    case Mode::Sliding:
        scroll += slideStep;
        if (--slideFramesLeft <= 0) {
            // Set exactly, so rounding in the repeated steps does not build up.
            scroll = slideTarget;
            mode = Mode::Rest;
        }
        break;
    case Mode::Coasting:
        scroll += dragSpeed;
        dragSpeed *= inertiaDamping;
        if (Mathf::Abs(dragSpeed) < restSpeed)
            mode = Mode::Aligning;
        break;
    case Mode::Aligning: {
        float goal = Nearest();
        // With a factor of 0.25, a gap of 100 shrinks to 75 and then 56.25. It would not close
        // exactly this way, so the last half unit is jumped.
        scroll += (goal - scroll) * alignFactor;
        if (Mathf::Abs(goal - scroll) < 0.5f) {
            scroll = goal;
            mode = Mode::Rest;
        }
        break;
    }
    }
    Place();
}
