#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/foundation/LoadoutTypes.h"

class Animator;
class TankBumper;

// A body template: its type and level, the wreck model, the gun's mount point and the front bumper.
// Its own trigger ends a push at the first obstacle, tank or border.
class TankBody : public Component {
public:
    TankType tankType = TankType::None;
    TankLevel tankLevel = TankLevel::None;
    Ref<GameObject> destroyedBody;
    Ref<Transform> towerPosition;
    Ref<TankBumper> bumper;
    Ref<Animator> animator;

    // Resets the other three of "Start", "Stop", "Hit" and "Shoot" and sets this one.
    void Trigger(const std::string &name);
    void OnTriggerEnter(Collider *other) override;

    static bool Blocks(const GameObject *other);
};
