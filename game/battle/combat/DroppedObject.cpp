/*
 * Runs a crate from its fall to its removal. The master moves it down and the synced transform
 * carries that to the others, while each client plays the landing for itself. A pick-up goes from
 * OnTriggerEnter through GiveTo and the "PickedUp" message to ApplyTo, with pickedUp blocking a
 * second gift. Bombs skip that path: Update waits for explosionTurn and the fuse time, each client
 * shows the blast, and the master deals the damage and removes the crate.
 */
#include "DroppedObject.h"

#include "BattleEffects.h"
#include "CombatLayers.h"
#include "Health.h"
#include "NetView.h"
#include "TankController.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/SoundManager.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "relay/Relay.h"
#include "ui/Animator.h"

// Damage falls linearly from full at the centre to zero at the radius: 100 damage over radius 5 is
// 20 per unit, so 60 at distance 2. Beyond the radius it turns negative, -20 at distance 6, which
// Health::TakeDamage ignores. A radius of zero or less returns 0 before the division.
int DroppedObject::BombDamage(int bombDamage, float bombRadius, float distance) {
    if (bombRadius <= 0)
        return 0;
    return static_cast<int>(static_cast<float>(bombDamage) / bombRadius * (bombRadius - distance));
}

void DroppedObject::Awake() {
    view = Ref<NetView>(GetComponent<NetView>());
    // A crate without a view stays local, with no message handler and no synced transform.
    if (!view)
        return;
    view->syncTransform = true;
    view->OnRpc("PickedUp", [this](const RpcCall &call) {
        // Only the master hands crates out; a word from any other client is not taken.
        const RoomState *room = Relay::Client().CurrentRoom();
        if (!room || call.senderActor != room->masterActor) {
            Log::Warning("A crate's pick-up from actor " + std::to_string(call.senderActor) +
                         ", who is not the master, is ignored");
            return;
        }
        if (!call.args.empty())
            PickedUp(call.args[0].Or<int32_t>(0));
    });
}

void DroppedObject::Start() {
    if (Animator *animator = ParachuteAnimator())
        animator->SetTrigger("Open");
    if (Transform *zone = transform()->Find("DamageZone")) {
        damageZone = Ref<GameObject>(zone->gameObject());
        // Hidden until Land shows it, so the zone is not drawn while the crate is in the air.
        damageZone->SetActive(false);
    }
    const GameCloudPreference *config = GameCloudPreference::instance;
    if (type == DroppedObjectType::Bomb && config) {
        lifeTimeInTurns = config->bombTurnsDuration;
        GameManager *gm = GameManager::instance;
        // Rounds count down, so the blast round lies below the current one: a bomb dropped at
        // round 12 with a life of 3 goes off at round 9.
        explosionTurn = (gm ? gm->GetRoomProperties("Turns") : 0) - lifeTimeInTurns;
        if (damageZone) {
            Vector3 scale = damageZone->transform()->localScale();
            // The scale spans the full width, hence twice the radius: a radius of 3 gives 6. The
            // height is kept.
            damageZone->transform()->SetLocalScale({2 * config->bombRadius, scale.y, 2 * config->bombRadius});
        }
    }
    if (!droppedObjectUIPrefab.empty() && Prefabs::Has(droppedObjectUIPrefab)) {
        if (GameObject *label = Prefabs::Instantiate(droppedObjectUIPrefab, transform()->position()))
            label->SendMessage("SetTarget", this, true);
    } else {
        Log::Warning("<Color=Red><b>Missing</b></Color> droppedObjectUIPrefab on " + gameObject()->name);
    }
}

Animator *DroppedObject::ParachuteAnimator() const {
    return parachute ? parachute->GetComponent<Animator>() : nullptr;
}

void DroppedObject::Update() {
    Vector3 at = transform()->position();
    // The max stops the crate exactly at RestHeight, so a long frame cannot carry it below. At 1.8
    // units a second, a fall from 18.6 to 0.6 takes 10 seconds.
    if (Relay::Client().IsMasterClient() && at.y > RestHeight)
        transform()->SetPosition({at.x, std::max(RestHeight, at.y - Time::deltaTime * FallSpeed), at.z});
    // Each client tests the position it sees. LandedHeight is 0.05 above RestHeight, so a copy
    // that has not quite settled still counts as landed.
    if (!playedLandingSound && transform()->position().y < LandedHeight)
        Land();
    if (type != DroppedObjectType::Bomb || destroyed)
        return;
    GameManager *gm = GameManager::instance;
    // This stays true for the rest of the fuse window, so the destroyed flag tested above is what
    // limits the bomb to one blast.
    if (gm && gm->GetRoomProperties("Turns") == explosionTurn && gm->turn == 1 && gm->remainTimePerTurn <= FuseTime)
        Explode();
}

void DroppedObject::Land() {
    playedLandingSound = true;
    BattleEffects::PlayClipOnce(gameObject(), &SoundManager::landingDroppedObj, report, this, "landing sound");
    if (Animator *animator = ParachuteAnimator())
        animator->SetTrigger("Close");
    if (damageZone)
        damageZone->SetActive(true);
}

void DroppedObject::PlayEffect(bool explosion) {
    // The effect is a local object on each client. Without it there is nothing to play the sound
    // on, and the shake is skipped too.
    GameObject *effect = BattleEffects::Spawn(prefabActionEffect, transform()->position(), report, this);
    if (!effect)
        return;
    if (explosion) {
        BattleEffects::PlayClipOnce(effect, &SoundManager::tankDestroy, report, this, "explosion sound");
        BattleEffects::Shake(BattleEffects::DeathShake, report, this);
    } else {
        BattleEffects::PlayClipOnce(effect, &SoundManager::pickUpDroppedObj, report, this, "pick-up sound");
    }
}

void DroppedObject::Explode() {
    destroyed = true;
    PlayEffect(true);
    // Damage goes out from the master alone; if each client sent it, a tank would be hit once per
    // client.
    if (!Relay::Client().IsMasterClient())
        return;
    const GameCloudPreference *config = GameCloudPreference::instance;
    float radius = config ? config->bombRadius : 0;
    int damage = config ? config->bombDamage : 0;
    Vector3 centre = transform()->position();
    // One hit per tank collider found, sides alike; -999 names no shooter, so no kill is credited.
    for (Collider *collider : Physics::OverlapSphere(centre, radius, CombatLayers::TankMask())) {
        // The tank is the collider's parent object; a parent lacking a Health or a NetView is
        // passed over.
        Transform *parent = collider->transform()->parent();
        GameObject *tank = parent ? parent->gameObject() : nullptr;
        NetView *tankView = tank && tank->GetComponent<Health>() ? tank->GetComponent<NetView>() : nullptr;
        if (!tankView)
            continue;
        // Measured to the collider's origin, not its nearest surface, so a tank that the sphere
        // only grazes can lie beyond the radius and get zero or less.
        float d = Vector3::Distance(collider->transform()->position(), centre);
        tankView->RPC("TakeDamage", wire::RpcTarget::All, {int32_t(BombDamage(damage, radius, d)), int32_t(-999)});
    }
    NetRemove();
}

void DroppedObject::NetRemove() {
    // A networked removal may take time to come through, so a second request in the meantime is
    // dropped.
    if (removing)
        return;
    removing = true;
    if (view)
        view->NetDestroy();
    else
        Object::Destroy(gameObject());
}

void DroppedObject::OnTriggerEnter(Collider *other) {
    if (!other || other->gameObject()->tag != "Player")
        return;
    Transform *parent = other->transform()->parent();
    if (!parent)
        return;
    if (type == DroppedObjectType::Bomb || pickedUp)
        return;
    // Without the relay's copy (a local crate) this client is the only judge.
    bool networked = view && Relay::Client().FindView(view->viewId);
    // Other clients notice the touch as well, but wait for the master's message to learn who got
    // the crate.
    if (networked && !Relay::Client().IsMasterClient())
        return;
    GiveTo(parent->gameObject());
}

void DroppedObject::GiveTo(GameObject *tank) {
    NetView *tankView = tank->GetComponent<NetView>();
    if (view && tankView && Relay::Client().FindView(view->viewId)) {
        // Runs here at once and on every other client when it arrives.
        view->RPC("PickedUp", wire::RpcTarget::All, {tankView->viewId});
    } else {
        // With no shared view to send through, the steps of PickedUp run directly on the tank.
        pickedUp = true;
        PlayEffect(false);
        ApplyTo(tank);
    }
    // Removal has to follow the pick-up message; in the reverse order the crate would be gone
    // before its effect could be given.
    if (Relay::Client().IsMasterClient() || !view || !Relay::Client().FindView(view->viewId))
        NetRemove();
}

void DroppedObject::PickedUp(int32_t tankViewId) {
    if (pickedUp || type == DroppedObjectType::Bomb)
        return;
    // Set before the tank is looked up, so the crate counts as taken even if that tank no longer
    // exists here.
    pickedUp = true;
    PlayEffect(false);
    if (GameObject *tank = NetView::Find(tankViewId))
        ApplyTo(tank);
}

void DroppedObject::ApplyTo(GameObject *tankObject) {
    TankController *tank = tankObject->GetComponent<TankController>();
    NetView *tankView = tankObject->GetComponent<NetView>();
    // Each client that handles the pick-up gets this far, but only the tank's owner may change it.
    // Healing and armor then reach the others through Health's stream.
    if (!tank || !tankView || !tankView->IsMine())
        return;
    const GameCloudPreference *config = GameCloudPreference::instance;
    if (!config)
        return;
    Health *health = tankObject->GetComponent<Health>();
    switch (type) {
    case DroppedObjectType::Heal:
        if (health)
            health->AddHealth(config->healHP);
        break;
    case DroppedObjectType::IncreaseAmmo:
        tank->SetIncreasedAmmo(config->incAmmoMulti);
        break;
    case DroppedObjectType::ProtectBubble:
        if (health)
            health->SetArmor(config->protectBubbleDamage);
        break;
    case DroppedObjectType::Golds:
        // Owning the tank is not enough here: the gold is handled by this client's own
        // GameManager, so the tank must also be the local player's.
        if (tank->isLocalPlayer && GameManager::instance)
            GameManager::instance->GetGoldsInBattle();
        break;
    default:
        break;
    }
}
