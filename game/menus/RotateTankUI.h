#pragma once
#include "engine/Component.h"
#include "engine/Vector3.h"

// Spins its object on the menu, about its own axes.
class RotateTankUI : public Component {
public:
    // Degrees per second about x, y and z, scaled by speed.
    Vector3 rotVector{0.0f, 0.0f, 0.0f};
    float speed = 1.0f;

    void FixedUpdate() override;
};
