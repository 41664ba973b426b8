#include "DroppedObject.h"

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

namespace {
void PlayOnce(GameObject *on, const AudioClipPtr &clip) {
    AudioSource *source = on ? on->GetComponent<AudioSource>() : nullptr;
    if (source && clip)
        source->PlayOneShot(clip);
}

const SoundManager *Sounds() {
    return SoundManager::instance;
}
} // namespace

int DroppedObject::BombDamage(int bombDamage, float bombRadius, float distance) {
    if (bombRadius <= 0)
        return 0;
    return static_cast<int>(static_cast<float>(bombDamage) / bombRadius * (bombRadius - distance));
}

void DroppedObject::Awake() {
    view = Ref<NetView>(GetComponent<NetView>());
    if (view)
        view->syncTransform = true;
}

void DroppedObject::Start() {
    if (Animator *animator = ParachuteAnimator())
        animator->SetTrigger("Open");
    if (Transform *zone = transform()->Find("DamageZone")) {
        damageZone = Ref<GameObject>(zone->gameObject());
        damageZone->SetActive(false);
    }
    const GameCloudPreference *config = GameCloudPreference::instance;
    if (type == DroppedObjectType::Bomb && config) {
        lifeTimeInTurns = config->bombTurnsDuration;
        GameManager *gm = GameManager::instance;
        explosionTurn = (gm ? gm->GetRoomProperties("Turns") : 0) - lifeTimeInTurns;
        if (damageZone) {
            Vector3 scale = damageZone->transform()->localScale();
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
    if (Relay::Client().IsMasterClient() && at.y > RestHeight)
        transform()->SetPosition({at.x, std::max(RestHeight, at.y - Time::deltaTime * FallSpeed), at.z});
    if (!playedLandingSound && transform()->position().y < LandedHeight)
        Land();
    if (type != DroppedObjectType::Bomb || destroyed)
        return;
    GameManager *gm = GameManager::instance;
    if (gm && gm->GetRoomProperties("Turns") == explosionTurn && gm->turn == 1 && gm->remainTimePerTurn <= FuseTime)
        Explode();
}

void DroppedObject::Land() {
    playedLandingSound = true;
    if (Sounds())
        PlayOnce(gameObject(), Sounds()->landingDroppedObj);
    if (Animator *animator = ParachuteAnimator())
        animator->SetTrigger("Close");
    if (damageZone)
        damageZone->SetActive(true);
}

void DroppedObject::PlayEffect(bool explosion) {
    if (prefabActionEffect.empty() || !Prefabs::Has(prefabActionEffect))
        return;
    GameObject *effect = Prefabs::Instantiate(prefabActionEffect, transform()->position());
    if (Sounds())
        PlayOnce(effect, explosion ? Sounds()->tankDestroy : Sounds()->pickUpDroppedObj);
}

void DroppedObject::Explode() {
    destroyed = true;
    PlayEffect(true);
    if (!Relay::Client().IsMasterClient())
        return;
    const GameCloudPreference *config = GameCloudPreference::instance;
    float radius = config ? config->bombRadius : 0;
    int damage = config ? config->bombDamage : 0;
    Vector3 centre = transform()->position();
    // One hit per tank collider found, sides alike; -999 names no shooter, so no kill is credited.
    for (Collider *collider : Physics::OverlapSphere(centre, radius, CombatLayers::TankMask())) {
        Transform *parent = collider->transform()->parent();
        GameObject *tank = parent ? parent->gameObject() : nullptr;
        NetView *tankView = tank && tank->GetComponent<Health>() ? tank->GetComponent<NetView>() : nullptr;
        if (!tankView)
            continue;
        float d = Vector3::Distance(collider->transform()->position(), centre);
        tankView->RPC("TakeDamage", wire::RpcTarget::All, {int32_t(BombDamage(damage, radius, d)), int32_t(-999)});
    }
    NetRemove();
}

void DroppedObject::NetRemove() {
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
    if (type == DroppedObjectType::Bomb)
        return;
    if (pickedUp)
        return;
    pickedUp = true;
    PlayEffect(false);
    ApplyTo(parent->gameObject());
    if (Relay::Client().IsMasterClient())
        NetRemove();
}

void DroppedObject::ApplyTo(GameObject *tankObject) {
    TankController *tank = tankObject->GetComponent<TankController>();
    NetView *tankView = tankObject->GetComponent<NetView>();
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
        if (tank->isLocalPlayer && GameManager::instance)
            GameManager::instance->GetGoldsInBattle();
        break;
    default:
        break;
    }
}
