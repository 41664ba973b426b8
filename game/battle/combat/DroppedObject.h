#pragma once
#include <string>

#include "DroppedObjectType.h"
#include "ReportOnce.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class Animator;
class NetView;

// A supply crate: falls under its parachute, gives its effect to the tank that touches it, or, for a bomb,
// blows up a set number of rounds after the drop and hurts every tank within its radius. The master alone
// decides which tank picked a crate up and tells every client ("PickedUp"), so exactly one tank gets it,
// the same on all of them; that tank's owner applies the effect and the master removes the crate.
class DroppedObject : public Component {
public:
    static constexpr float FallSpeed = 1.8f;
    static constexpr float RestHeight = 0.6f;
    static constexpr float LandedHeight = 0.65f;
    static constexpr float FuseTime = 4.9f; // seconds left in the action phase when a bomb goes off

    DroppedObjectType type = DroppedObjectType::None;
    std::string prefabActionEffect;
    std::string droppedObjectUIPrefab;
    Ref<GameObject> parachute;
    int lifeTimeInTurns = 0;
    int explosionTurn = 0;
    bool playedLandingSound = false;
    Ref<GameObject> damageZone;
    bool destroyed = false;
    // The crate has been given to a tank; a second touch before the master's removal arrives gives nothing.
    bool pickedUp = false;
    ReportOnce report;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider *other) override;
    // Every client: the tank that got the crate, as the master decided; its owner applies the effect.
    void PickedUp(int32_t tankViewId);

    // The bomb's damage to each tank collider within its radius, as sent (zero or less beyond it).
    static int BombDamage(int bombDamage, float bombRadius, float distance);

private:
    void Land();
    void Explode();
    void PlayEffect(bool explosion);
    void ApplyTo(GameObject *tank);
    // The master's choice for a touching tank: the first one it sees.
    void GiveTo(GameObject *tank);
    void NetRemove();
    Animator *ParachuteAnimator() const;
    Ref<NetView> view;
    bool removing = false;
};
