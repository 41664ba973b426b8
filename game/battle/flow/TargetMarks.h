#pragma once
#include "BattleTypes.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

class StateController;
class TankController;
class Transform;

// The edge marker of an enemy tank that is off the screen: one of four marks, held to the screen border
// in the tank's direction.
class TargetMarks : public Component {
public:
    Ref<GameObject> markUp;
    Ref<GameObject> markSide;
    Ref<GameObject> markDiagLeft;
    Ref<GameObject> markDiagRight;
    Ref<TankController> _target;
    Team team = Team::None;
    Ref<StateController> stateController;
    Ref<Transform> _targetTransform;
    Vector3 _targetPosition;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    void SetTarget(TankController *target);

private:
    void ShowOnly(const GameObject *shown);
};
