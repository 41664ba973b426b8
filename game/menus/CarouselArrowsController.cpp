/*
 * Both arrows go through Press, which differs for them only in the sign of the step. Press sets
 * the lock, and a delayed Unlock clears it after lockSeconds.
 */
#include "game/menus/CarouselArrowsController.h"

#include "game/foundation/SoundManagerUI.h"
#include "ui/Animator.h"
#include "ui/CircularScroll.h"

void CarouselArrowsController::NextButton(int index) {
    Press(index, 1);
}

void CarouselArrowsController::PreviousButton(int index) {
    Press(index, -1);
}

void CarouselArrowsController::Press(int index, int steps) {
    if (arrowLock)
        return;
    SoundManagerUI::Play("12,0");
    // The index matters only for the animation, so a wrong one still steps the list.
    if (index >= 0 && static_cast<size_t>(index) < arrowAnimators.size() && arrowAnimators[index])
        arrowAnimators[index]->Play("animBtn", 0, 0.0f);
    arrowLock = true;
    Invoke("Unlock", lockSeconds, &CarouselArrowsController::Unlock);
    if (scroll)
        scroll->Step(steps);
}

void CarouselArrowsController::Unlock() {
    arrowLock = false;
}
