/*
 * Flips a toggle and keeps its graphic, its group and its listeners in step.
 */
#include "ui/Toggle.h"

void Toggle::SetIsOn(bool value) {
    // Setting the present value again refreshes the graphic but tells neither the group nor the
    // listeners.
    if (value == on) {
        SetIsOnWithoutNotify(value);
        return;
    }
    SetIsOnWithoutNotify(value);
    // Only switching on reaches the group, so the SetIsOn(false) calls it makes in answer cannot
    // loop back here.
    if (value)
        if (ToggleGroup *g = group.get())
            g->NotifyToggleOn(this);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    on = value;
    if (Graphic *g = graphic.get())
        g->SetEnabled(on);
}

void Toggle::Press() {
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    ToggleGroup *g = group.get();
    if (on && g && !g->allowSwitchOff)
        return;
    SetIsOn(!on);
}
