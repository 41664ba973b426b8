#pragma once
#include <vector>

#include "engine/Component.h"

class Toggle;

// At most one toggle of the group is on; with allowSwitchOff false, pressing the one that is on
// leaves it on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // The active toggles whose group is this one, in hierarchy order.
    std::vector<Toggle *> Toggles() const;
    bool AnyTogglesOn() const;
    // Turns the others off (with their notifications).
    void NotifyToggleOn(Toggle *toggle);
    void SetAllTogglesOff();
};
