#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class Rocket;

// The rocket's trigger: it explodes on the first contact with anything but a tank or a projectile once
// the rocket has flown 0.2 s, and removes the rocket once its explosion sound is over.
class RocketCore : public Component {
public:
    static constexpr float ArmedBelow = 6.8f;
    // A sound that never ends must not keep a spent rocket in the battle.
    static constexpr float MaxSoundWait = 3.0f;

    Ref<Rocket> rocket;
    bool used = false;

    void Update() override;
    void OnTriggerEnter(Collider *other) override;

private:
    float sinceUsed = 0;
};
