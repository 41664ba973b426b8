#pragma once
#include "engine/Component.h"

// Frees an effect from its parent where it stands, optionally putting it on the ground.
class UnChild : public Component {
public:
    static constexpr float GroundHeight = 0.03f;

    bool dropYPos = false;

    void Start() override;
};
