/*
 * Keeps a toggle's picture, its state and one entry of StaticVariables::visible in step. Start
 * takes the state from the shared entry, and a press writes the opposite state back through Show,
 * which relies on its caller having checked the index.
 */
#include "game/foundation/visible_btn.h"

#include "engine/Log.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Image.h"

bool visible_btn::IndexInRange() const {
    if (indexVisibility >= 0 && indexVisibility < static_cast<int>(StaticVariables::visible.size()))
        return true;
    Log::Error("Visibility toggle index " + std::to_string(indexVisibility) + " is out of range");
    return false;
}

void visible_btn::Show(bool shown) {
    if (Image *image = visible_image.get())
        image->sprite = shown ? visible_on : visible__off;
    StaticVariables::visible[indexVisibility] = shown ? 1 : 0;
    state = shown;
}

void visible_btn::Start() {
    if (!IndexInRange())
        return;
    // Only 1 counts as shown, so any other stored number starts the toggle as hidden.
    bool shown = StaticVariables::visible[indexVisibility] == 1;
    if (Image *image = visible_image.get())
        image->sprite = shown ? visible_on : visible__off;
    state = shown;
}

void visible_btn::StateVisibleElement() {
    if (IndexInRange())
        Show(!state);
}
