#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

// Destroys its object `time` seconds after it starts.
class DestroyParticleTime : public Component {
public:
    float time = 1.0f;

    void Start() override;

private:
    Routine TimeDest();
};
