#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class Animator;
class CircularScroll;

// The editor carousel's two arrow buttons: a press steps the list one box, animates the pressed arrow
// and locks both arrows for a moment, so a quick second press is ignored.
class CarouselArrowsController : public Component {
public:
    Ref<CircularScroll> scroll;
    // One per arrow button; a press names its button by index.
    std::vector<Ref<Animator>> arrowAnimators;
    float lockSeconds = 0.8f;
    bool arrowLock = false;

    void NextButton(int index);
    void PreviousButton(int index);

private:
    void Press(int index, int steps);
    void Unlock();
};
