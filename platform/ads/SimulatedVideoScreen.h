#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
class Text;

// What the simulated network shows in a window while its video plays: a dark screen over everything,
// catching every touch, with the seconds left. Not made in headless runs.
class SimulatedVideoScreen : public Component {
public:
    float secondsLeft = 0.0f;
    Ref<Text> countdown;

    static GameObject *Open(float seconds);
    void Update() override;
};
