#pragma once
#include "engine/Component.h"

// The trigger in front of a tank's body: driving stops while it touches an obstacle, a tank or a border.
// It sits ahead of the body only, so a tank that touches a wall can turn away and drive again.
class TankBumper : public Component {
public:
    bool isHitSomething = false;
    bool droppedHitBox = false;

    void Update() override;
    void OnTriggerStay(Collider *other) override;
    void OnTriggerExit(Collider *other) override;
};
