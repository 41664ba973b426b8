#pragma once
#include "BattleTypes.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

class Health;
class Image;
class ShapeRenderer;
class StateController;
class TankController;
class Transform;

// A tank's health bar in friend or foe colour, with its armour and extra-ammo bubbles.
class HealthUI : public Component {
public:
    static inline const Color friendColor{0, 0.55f, 1, 0.7f};
    static inline const Color foeColor{1, 0, 0, 0.7f};

    Ref<Image> healthImage;
    Ref<Image> bubbleImage1;
    Ref<Image> bubbleImage2;
    Ref<TankController> _target;
    Ref<Health> healthComponent;
    Team team = Team::None;
    Ref<StateController> stateController;
    Ref<Transform> _targetTransform;
    Ref<ShapeRenderer> _targetRenderer;
    Vector3 _targetPosition;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    void SetTarget(TankController *target);

    // A tank's team value: a bot's brain's, or its owning player's; unchanged when the tank has no owner.
    static void ReadTeam(const TankController &tank, const StateController *brain, Team &team);
    // The local player's team value on the relay.
    static Team LocalTeam();
    // Whether a tank of this team value is on the local player's side.
    static bool IsFriend(Team team, bool localTank);

private:
    static void Bubble(Image *bubble, float value, float full);
    bool RendererSeen() const;
};
