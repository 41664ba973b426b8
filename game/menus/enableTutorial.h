#pragma once
#include "engine/Component.h"

// Shows its own object exactly while a menu-tutorial flag holds the value set here. Once hidden it is no
// longer stepped, so it does not show itself again.
class enableTutorial : public Component {
public:
    bool STEP_0 = false;         // watch TUTORIAL_STEP_0
    bool m_state_step_0 = false; // the value at which the object shows
    bool STEP_1 = false;         // watch TUTORIAL_STEP_1
    bool m_state_step_1 = false;

    void FixedUpdate() override;
};
