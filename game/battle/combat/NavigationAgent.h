#pragma once
#include "engine/Component.h"
#include "engine/Quaternion.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

class Buffs;
class TankController;

// The move-to agent: turns toward its target, then drives straight to it; no path-finding.
class NavigationAgent : public Component {
public:
    static constexpr float StopDistance = 0.1f;

    float speed = 0;
    bool updatePosition = false;
    bool updateRotation = false;
    Vector3 targetPosition;
    Quaternion targetRotation;
    Ref<TankController> tankController;
    Ref<Buffs> buffs;
    int animState = 0;

    void Awake() override;
    void Update() override;

    void SetDestination(Vector3 p);
    void ResetDestination();
    // Any point, the origin included, is a destination once set.
    bool HasDestination() const { return hasDestination; }
    // Clears the drive triggers, sets "Stop".
    void StopAnimation();

private:
    bool hasDestination = false;
};
