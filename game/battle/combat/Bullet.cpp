/*
 * Holds what shots have in common: setup on each client, sounds, damage, spreading effects and aim
 * help. A hit enters DealDamageOnPlayer, which filters it, sends the damage and may add a buff or
 * pass damage on to neighbours, whose hits run through the same method. AreaRule can start a blast
 * that deals its damage there too, on the owner only, while its visual appears wherever the method
 * runs. botShot and botOwner together decide who counts as the shooter.
 */
#include "Bullet.h"

#include <algorithm>

#include "BattleEffects.h"
#include "Buffs.h"
#include "CombatTypes.h"
#include "DamageRules.h"
#include "Health.h"
#include "NeighborDamageBullet.h"
#include "NetView.h"
#include "StateController.h"
#include "TankController.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "relay/Relay.h"

namespace {
float DamageRadiusMulti() {
    return GameCloudPreference::instance ? GameCloudPreference::instance->damageRadiusMulti : 1.2f;
}

GameObject *ParentOf(const Collider *c) {
    Transform *parent = c ? c->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}
} // namespace

void Bullet::Awake() {
    view = Ref<NetView>(GetComponent<NetView>());
    if (!view)
        return;
    view->syncTransform = true;
    view->AddStream(
        [this](wire::Value::Array &out) { out.emplace_back(lifeTime); },
        [this](const wire::Value::Array &in, size_t &at) { lifeTime = NetView::ReadFloat(in, at, lifeTime); });
    view->OnRpc("NeighborDamageEffect", [this](const RpcCall &call) {
        if (!call.args.empty())
            if (const wire::Vec3 *p = call.args[0].Get<wire::Vec3>())
                NeighborDamageEffect(Vector3(p->x, p->y, p->z));
    });
}

void Bullet::Start() {
    // Every client learns from the creation whether a bot fired the shot, even when that bot is gone here.
    if (view && !view->instantiationData.empty())
        if (const int32_t *bot = view->instantiationData[0].Get<int32_t>(); bot && *bot != 0) {
            // Recorded apart from botOwner, which stays empty when the bot's object is not found
            // here.
            botShot = true;
            if (!botOwner)
                botOwner = Ref<GameObject>(NetView::Find(*bot));
        }
    // Copies follow the owner's pose; only the owner's body flies.
    if (!IsOwner())
        for (Rigidbody *rb : gameObject()->GetComponentsInChildren<Rigidbody>(true))
            rb->isKinematic = true;
    BattleEffects::Spawn(prefabShotEffect, transform()->position(), report, this,
                         Quaternion::LookRotation(-transform()->right()));
    PlayShotSound();
}

wire::Value::Array Bullet::CreationData(const GameObject *botOwner) {
    // No bot gives an empty list, which Start takes for a player's shot; otherwise the single
    // entry is the bot's view id.
    if (!botOwner)
        return {};
    return {NetView::IdOf(botOwner)};
}

void Bullet::PlayShotSound() {
    // An empty result from ShotList means this shot has no such sound, so nothing is reported.
    if (ClipList list = ShotList())
        BattleEffects::PlaySet(GetComponent<AudioSource>(), list, false, report, this, "shot sound");
}

void Bullet::PlayImpactSound() {
    if (ClipList list = ImpactList())
        BattleEffects::PlaySet(GetComponent<AudioSource>(), list, false, report, this, "impact sound");
}

bool Bullet::IsOwner() const {
    // A shot without a view, or with one the relay does not know, exists only here and counts as
    // owned.
    if (!view || !Relay::Client().FindView(view->viewId))
        return true;
    return view->IsMine();
}

GameObject *Bullet::ShooterTank() const {
    // A bot's shot whose bot is gone has no shooter; falling through would name the local player
    // instead.
    if (botShot || botOwner)
        return botOwner.get();
    return TankController::LocalPlayerInstance.get();
}

float Bullet::FrameStep(float perFrame) {
    // Converts an amount meant for one frame at ReferenceFrameRate to the current frame: with
    // perFrame 2, a frame twice as long as the reference gives 4.
    return perFrame * ReferenceFrameRate * Time::deltaTime;
}

void Bullet::NetDestroy() {
    if (view)
        view->NetDestroy();
    else
        Object::Destroy(gameObject());
}

GameObject *Bullet::SpawnVisual(const std::string &prefab, Vector3 position) {
    return BattleEffects::Spawn(prefab, position, report, this);
}

GameObject *Bullet::Explosion(const std::string &prefab, Vector3 position, bool shake) {
    GameObject *visual = SpawnVisual(prefab, position);
    // An empty or unknown template ends here, so it brings neither sound nor shake.
    if (!visual)
        return nullptr;
    if (ClipList list = ExplosionList())
        BattleEffects::PlayFirstOnce(visual, list, report, this, "explosion sound");
    if (shake)
        BattleEffects::Shake(BattleEffects::BlastShake, report, this);
    return visual;
}

void Bullet::TrackOwnerAlive() {
    // An empty botOwner while tracking means the bot has gone. fakeBullet then makes
    // DealDamageOnPlayer refuse the hit, and clearing trackingOwner lets this happen once.
    if (trackingOwner && !botOwner) {
        fakeBullet = true;
        trackingOwner = false;
    }
}

void Bullet::Send(GameObject *enemy, int amount, GameObject *attacker, const GameObject *botOwner) {
    // enemy must not be null here; both callers make sure of it.
    NetView *victimView = enemy->GetComponent<NetView>();
    if (victimView)
        victimView->RPC("TakeDamage", wire::RpcTarget::All, {int32_t(amount), NetView::IdOf(attacker)});
    GameManager *gm = GameManager::instance;
    // After the game is over a hit is still sent but no longer added to the damage totals.
    if (gm && gm->isGameOver)
        return;
    // A bot's damage is totalled on its own controller and must stay out of DamageAmount, which
    // belongs to the local player.
    if (botOwner) {
        if (StateController *brain = botOwner->GetComponent<StateController>())
            brain->AddDamage(amount);
        return;
    }
    RelayClient &relay = Relay::Client();
    if (relay.InRoom())
        relay.AddPlayerInt(relay.LocalActor(), "DamageAmount", amount);
}

void Bullet::DealDamageOnPlayer(GameObject *enemy, int damage, GameObject *attacker) {
    // A contact in the physics step right after the bot went must already find the shot harmless.
    TrackOwnerAlive();
    // Stored before the checks, so resultDamage is set even for a refused hit. A negative amount
    // becomes 0, and a 0 is still sent.
    resultDamage = std::max(damage, 0);
    // Without a live botOwner, either flag is enough to refuse the hit: fakeBullet for a lost bot,
    // botShot for one that is not known here.
    if ((!botOwner && (fakeBullet || botShot)) || !enemy || !DamageRules::IsEnemy(botOwner.get(), enemy))
        return;
    if (!enemy->GetComponent<Health>())
        return;
    Send(enemy, resultDamage, attacker, botOwner.get());
    if (BuffType buff = BuffOf(bulletUpgradeType_1); buff != BuffType::None)
        SendBuff(enemy, static_cast<int>(buff));
    if (bulletUpgradeType_2 == BulletUpgradeType_2::NeighborsDamage)
        NeighborDamage(enemy, attacker);
}

// Takes both tanks directly, so the shot's upgrades play no part: no buff, no neighbour damage and
// no change to resultDamage.
void Bullet::DealDamageOnPlayer(TankController &shooter, TankController &victim, int damage) {
    GameObject *botOwner = shooter.isBot ? shooter.gameObject() : nullptr;
    if (!DamageRules::IsEnemy(botOwner, victim.gameObject()) || !victim.GetComponent<Health>())
        return;
    Send(victim.gameObject(), std::max(damage, 0), shooter.gameObject(), botOwner);
}

void Bullet::SendBuff(GameObject *obj, int buffType) {
    // The target needs both components: Buffs handles the message, but it travels through the
    // view. The shot's own view id goes along so that the receiver can find the offender and the
    // push direction.
    NetView *buffsView = obj && obj->GetComponent<Buffs>() ? obj->GetComponent<NetView>() : nullptr;
    if (buffsView)
        buffsView->RPC("SetBuff", wire::RpcTarget::All, {int32_t(buffType), view ? view->viewId : int32_t(-999)});
}

void Bullet::AreaRule(const std::string &tag, const GameObject *tankOfCollider) {
    // Touching another shot or the shooter's own tank does not set off the blast.
    if (tag == "Bullets" || (tag == "Player" && tankOfCollider == ShooterTank()))
        return;
    if (bulletUpgradeType_2 == BulletUpgradeType_2::AreaDamage)
        AreaDamage(ShooterTank());
}

void Bullet::AreaDamage(GameObject *attacker) {
    if (areaDamaged)
        return;
    // Set before the ownership check, so repeated contacts give one blast and one visual on copies
    // as well.
    areaDamaged = true;
    Vector3 centre = transform()->position();
    SpawnVisual(prefabAreaDamageEffect, centre);
    if (!IsOwner())
        return;
    // With the fallback factor 1.2 a radius of 5 becomes 6, and this widened value is also the
    // range given to DistanceDamage.
    float r = radius * DamageRadiusMulti();
    for (Collider *c : Physics::OverlapSphere(centre, r, layerMask)) {
        float d = Vector3::Distance(c->transform()->position(), centre);
        // The tank is taken to be the collider's parent; a collider without one yields nullptr,
        // which DealDamageOnPlayer ignores.
        DealDamageOnPlayer(ParentOf(c), DamageRules::DistanceDamage(coreDamage, r, d), attacker);
    }
}

void Bullet::NeighborDamage(GameObject *currentEnemy, GameObject *attacker) {
    if (neighborDamaged)
        return;
    // Set before the loop because DealDamageOnPlayer calls this method again for each neighbour;
    // without it the damage would spread on from tank to tank.
    neighborDamaged = true;
    float r = radius * DamageRadiusMulti();
    float maxNeighbors = GameCloudPreference::instance ? GameCloudPreference::instance->maxNeighbors : 3.0f;
    Vector3 around = currentEnemy->transform()->position();
    int count = 0;
    for (Collider *c : Physics::OverlapSphere(around, r, layerMask)) {
        GameObject *candidate = ParentOf(c);
        if (!candidate || candidate == ShooterTank() || candidate == currentEnemy ||
            !DamageRules::IsEnemy(botOwner.get(), candidate))
            continue;
        // With a limit of 3 the first three accepted tanks are hit, at counts 0, 1 and 2, in the
        // order the query returned them and not by distance.
        if (!(static_cast<float>(count) < maxNeighbors))
            continue;
        Vector3 p = candidate->transform()->position();
        if (view)
            view->RPC("NeighborDamageEffect", wire::RpcTarget::All, {wire::Vec3{p.x, p.y, p.z}});
        float d = Vector3::Distance(c->transform()->position(), around);
        ++count;
        DealDamageOnPlayer(candidate, DamageRules::DistanceDamage(coreDamage, r, d), attacker);
    }
}

void Bullet::NeighborDamageEffect(Vector3 targetPos) {
    if (GameObject *link = SpawnVisual(prefabNeighborDamageEffect, transform()->position()))
        if (NeighborDamageBullet *chain = link->GetComponent<NeighborDamageBullet>())
            chain->SetTarget(targetPos);
}

void Bullet::AutoAim() {
    if (!aimTarget) {
        // The first enemy in the query's order is taken, which need not be the nearest. This call
        // only stores it; steering begins with the next one.
        for (Collider *c : Physics::OverlapSphere(transform()->position(), radius, layerMask))
            if (GameObject *tank = ParentOf(c); tank && DamageRules::IsEnemy(botOwner.get(), tank)) {
                aimTarget = Ref<Transform>(tank->transform());
                break;
            }
        return;
    }
    Vector3 dir = aimTarget->position() - transform()->position();
    float powerShare = GameCloudPreference::instance ? GameCloudPreference::instance->autoAimPower : 60.0f;
    // A power of 60 and a frame of 0.02 seconds give t = 0.012, a blend of 1.2 percent toward the
    // target in that frame.
    float t = Mathf::Clamp01(Time::deltaTime * powerShare / 100.0f);
    Rigidbody *rb = GetComponent<Rigidbody>();
    // A moving body has its velocity blended toward the full offset, so the distance to the target
    // acts as the wanted speed. A kinematic or missing body is only turned, and not at zero
    // offset, which has no direction.
    if (rb && !rb->isKinematic)
        rb->SetVelocity(Vector3::Lerp(rb->velocity(), dir, t));
    else if (dir.sqrMagnitude() > 0)
        transform()->SetRotation(Quaternion::Lerp(transform()->rotation(), Quaternion::LookRotation(dir), t));
}
