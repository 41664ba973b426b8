/*
 * Finds its members by searching the toggles on each call instead of keeping a list, so a toggle
 * joins or leaves just by changing its group reference.
 */
#include "ui/ToggleGroup.h"

#include "engine/Engine.h"
#include "ui/Toggle.h"

std::vector<Toggle *> ToggleGroup::Toggles() const {
    std::vector<Toggle *> out;
    for (Toggle *t : FindObjectsOfType<Toggle>())
        if (t->group.get() == this)
            out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle *t : Toggles())
        if (t->isOn())
            return true;
    return false;
}

void ToggleGroup::NotifyToggleOn(Toggle *toggle) {
    for (Toggle *t : Toggles())
        if (t != toggle)
            t->SetIsOn(false);
}

// Works with allowSwitchOff false too, since that flag is checked in Toggle::Press and not in
// SetIsOn.
void ToggleGroup::SetAllTogglesOff() {
    for (Toggle *t : Toggles())
        t->SetIsOn(false);
}
