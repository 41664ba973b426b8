#pragma once
#include "engine/Component.h"

// A wreck part: flies for 7 s, then lies still and sinks for 4 s and goes.
class BurialDebris : public Component {
public:
    bool activated = false;
    float timer = 7;
    bool readyToBurial = false;

    void Update() override;
};
