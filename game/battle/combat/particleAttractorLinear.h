#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class ParticleSystem;
class Transform;

// Releases the particles of its object's particle system one by one and pulls them in a straight
// line toward target (the reward effects fly to their currency counter).
class particleAttractorLinear : public Component {
public:
    int countMaxParticle = 0; // capped at maxPart
    int maxPart = 15;
    float releaseInterval = 0.1f; // seconds between two particles
    float speed = 5.0f;           // world units per second
    Ref<Transform> target;

    void StartParticle();
    void Update() override;

    // Particles released by the last StartParticle.
    int released() const { return releasedCount; }

private:
    Routine Release(int count);
    RoutineHandle releasing{};
    int releasedCount = 0;
};
