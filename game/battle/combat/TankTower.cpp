/*
 * Turns a gun's loadout into stats at start and into projectiles on each shot. Start links the
 * turret to the TankController above it, applies the look and runs the WeaponStats steps, with
 * Stats and SetStats copying the six fields out and back. Shoot settles the ammo bonus and the
 * spread, then starts a routine chosen by the gun's kind. After the delay Fire calls FireOnce,
 * which creates projectiles through SpawnShot and pushes those that need a launch. Accuracy, rate
 * of fire and shot count are read while the routine runs, so a later change still reaches shots
 * not yet fired.
 */
#include "TankTower.h"

#include "BattleEffects.h"
#include "Bullet.h"
#include "NetView.h"
#include "Rocket.h"
#include "TankController.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "physics/Rigidbody.h"
#include "relay/Relay.h"
#include "render/MeshEffect.h"
#include "render/ShapeRenderer.h"
#include "ui/Animator.h"

namespace {
bool Tutorial() {
    return GameManager::instance && GameManager::instance->gmType == GameModeType::Tutorial;
}

// True only in the tutorial, inside a room whose custom property holds the text "true"; a missing
// property counts as false.
bool GunTest() {
    const RoomState *room = Relay::Client().CurrentRoom();
    if (!Tutorial() || !room)
        return false;
    auto it = room->customProperties.find("isForGunTest");
    return it != room->customProperties.end() && it->second.Or<std::string>("") == "true";
}
} // namespace

WeaponStats TankTower::Stats() const {
    WeaponStats s;
    s.damage = damage;
    s.rateOfFire = rateOfFire;
    s.bulletsAmount = bulletsAmount;
    s.accuracy = accuracy;
    s.radius = radius;
    s.range = range;
    return s;
}

void TankTower::SetStats(const WeaponStats &s) {
    damage = s.damage;
    rateOfFire = s.rateOfFire;
    bulletsAmount = s.bulletsAmount;
    accuracy = s.accuracy;
    radius = s.radius;
    range = s.range;
}

// StartTune writes absolute values and the three upgrades adjust what they find, so it has to come
// before them. The accuracy is saved last, once the stats are final, as the base for every later
// spread.
void TankTower::Start() {
    TankContrScript = Ref<TankController>(gameObject()->GetComponentInParent<TankController>());
    ChangeTextureAndEffects();
    bulletScaleUp = 2.5f;
    bulletScaleDown = 2.1f;
    StartTune();
    FirstUpgrade();
    SecondUpgrade();
    PremiumUpgrade();
    savedAccuracy = accuracy;
}

ShapeRenderer *TankTower::Mesh() const {
    return gameObject()->GetComponentInChildren<ShapeRenderer>(true);
}

// The premium look wins over the second bullet upgrade; a premium gun without a material can still
// take the upgrade's colour. Meant to run once, since the scale is multiplied: a second premium
// call would give 1.4 * 1.4 = 1.96 times the size.
void TankTower::ChangeTextureAndEffects() {
    ShapeRenderer *mesh = Mesh();
    if (IsPremium() && generalPremiumMaterial) {
        if (mesh)
            mesh->color = generalPremiumMaterial->color;
        premiumEffect = Ref<GameObject>(BattleEffects::Spawn(generalPremiumParticle, transform()->position(), report,
                                                             this, transform()->rotation(), transform()));
        if (MeshEffect *fit = premiumEffect ? premiumEffect->GetComponent<MeshEffect>() : nullptr)
            fit->FitTo(mesh);
        transform()->SetLocalScale(transform()->localScale() * 1.4f);
    } else if (bulletUpgradeType_2 != BulletUpgradeType_2::None && upgrade4material) {
        if (mesh)
            mesh->color = upgrade4material->color;
    }
}

// Overwrites all six stats. Without a configuration, or for the kind None, they all become zero.
void TankTower::StartTune() {
    WeaponStats s;
    if (const GameCloudPreference *config = GameCloudPreference::instance)
        s.StartTune(*config, baseType);
    SetStats(s);
}

void TankTower::FirstUpgrade() {
    if (const GameCloudPreference *config = GameCloudPreference::instance) {
        WeaponStats s = Stats();
        s.FirstUpgrade(*config, upgradeType_1);
        SetStats(s);
    }
}

void TankTower::SecondUpgrade() {
    if (const GameCloudPreference *config = GameCloudPreference::instance) {
        WeaponStats s = Stats();
        s.SecondUpgrade(*config, upgradeType_2);
        SetStats(s);
    }
}

void TankTower::PremiumUpgrade() {
    WeaponStats s = Stats();
    s.PremiumUpgrade(premiumDamage, premiumRateOfFire, premiumRange);
    SetStats(s);
}

int TankTower::ShotCount() const {
    float multi = TankContrScript ? TankContrScript->increasedAmmoMulti : 1.0f;
    // The fraction is cut off: 5 bullets with a multiplier of 1.5 give 7 shots.
    return static_cast<int>(static_cast<float>(bulletsAmount) * multi);
}

void TankTower::Shoot() {
    TankController *tank = TankContrScript.get();
    if (tank) {
        // With a duration of 2, two calls keep the multiplier and the third puts it back to 1. The
        // step from 1 to 0 must leave it alone, because the shots of that call are counted only
        // after the delay.
        if (tank->increasedAmmoDuration <= 0)
            tank->increasedAmmoMulti = 1;
        else
            --tank->increasedAmmoDuration;
    }
    if (GunTest())
        FirstUpgrade();
    // Rebuilt from the saved value each time, so the penalty for moving never piles up: 0.1
    // becomes 0.185 on the move and 0.1 again at rest.
    accuracy = tank && tank->isMove ? savedAccuracy * 1.85f : savedAccuracy;
    float force = range * 4;
    switch (baseType) {
    case TowerBaseType::Paper:
    case TowerBaseType::Grenades:
        StartRoutine(FireBulletWithPhysics(force));
        break;
    case TowerBaseType::Rockets:
        StartRoutine(FireRocket(force));
        break;
    case TowerBaseType::Bullet:
    case TowerBaseType::Laser:
    case TowerBaseType::Electricity:
        StartRoutine(FireBulletWithoutPhysics());
        break;
    case TowerBaseType::None:
        break;
    }
}

Routine TankTower::FireBulletWithPhysics(float force) {
    return Fire(Launch::Physics, force);
}

Routine TankTower::FireRocket(float force) {
    return Fire(Launch::Rocket, force);
}

Routine TankTower::FireBulletWithoutPhysics() {
    return Fire(Launch::None, 0);
}

// Runs over many frames: first the delay, then one FireOnce at a time until the count is reached.
Routine TankTower::Fire(Launch launch, float force) {
    float countdown = FireDelay - Time::deltaTime;
    co_await NextFrame{};
    while (countdown > 0) {
        countdown -= Time::deltaTime;
        co_await NextFrame{};
    }
    // A shotgun starts one short of the full count, so the loop below runs a single time and
    // FireOnce makes the whole volley: for 6 shots the count starts at 5.
    int count = upgradeType_1 == TowerUpgradeType_1::Shotgun ? ShotCount() - 1 : 0;
    countdown = 0;
    while (count < ShotCount()) {
        countdown -= Time::deltaTime;
        // At most one shot leaves per frame, and the overshoot is not carried over. With an
        // interval of 0.1 and frames of 0.016 s the next shot comes after 7 frames, or 0.112 s.
        if (countdown < 0) {
            FireOnce(launch, force);
            ++count;
            countdown = rateOfFire;
        }
        co_await NextFrame{};
    }
}

void TankTower::FireOnce(Launch launch, float force) {
    if (animator) {
        // Clears a trigger still pending from the previous shot before setting it anew.
        animator->ResetTrigger("Shoot");
        animator->SetTrigger("Shoot");
    }
    bool volley = upgradeType_1 == TowerUpgradeType_1::Shotgun;
    int shots = volley ? ShotCount() : 1;
    Transform *spawn = spawnPositionBullet.empty() ? nullptr : spawnPositionBullet[0].get();
    if (!spawn) {
        Log::Error("TankTower: " + gameObject()->name + " has no bullet spawn point");
        spawn = transform();
    }
    for (int i = 0; i < shots; ++i) {
        float a = Random::Range(-accuracy, accuracy);
        float b = Random::Range(-accuracy, accuracy);
        // The spread is added along the world's x and z axes and the sum is not normalised, so the
        // length of d also scales the impulse below. Rockets get a strong upward part that throws
        // them in an arc.
        Vector3 d = transform()->forward() + Vector3(a, launch == Launch::Rocket ? 2.25f : 0.0f, b);
        Vector3 position = spawn->position();
        // Scatters the pellets of a volley around the spawn point so they do not all start in one
        // spot.
        if (volley) {
            float x = Random::Range(-0.8f, 0.8f);
            float y = Random::Range(-0.8f, 0.8f);
            float z = Random::Range(0.0f, 0.4f);
            position += Vector3(x, y, z);
        }
        Bullet *shot = SpawnShot(position, d, volley);
        if (!shot || launch == Launch::None)
            continue;
        GameObject *thrown = shot->gameObject();
        if (launch == Launch::Rocket) {
            Rocket *rocket = dynamic_cast<Rocket *>(shot);
            // A rocket is steered through its separate target object: the impulse goes to that
            // object's body, not to the rocket's own.
            thrown = rocket && rocket->target ? rocket->target.get() : nullptr;
        }
        if (Rigidbody *rb = thrown ? thrown->GetComponent<Rigidbody>() : nullptr)
            rb->AddForce(d * force / Divisor(volley), ForceMode::Impulse);
        else
            Log::Error("TankTower: the shot of " + gameObject()->name + " has no body to launch");
    }
}

// Creates one projectile through the relay, then fills in its stats on the local object. Returns
// null after logging when the creation fails, and FireOnce then goes on with the next shot.
Bullet *TankTower::SpawnShot(Vector3 position, Vector3 direction, bool volley) {
    TankController *tank = TankContrScript.get();
    // A bot's shot names its bot at creation, so every client knows whose it is.
    GameObject *bot = tank && tank->isBot ? tank->gameObject() : nullptr;
    int32_t id = Relay::Client().Instantiate(prefabBullet, {position.x, position.y, position.z}, {0, 0, 0, 1}, 0,
                                             Bullet::CreationData(bot));
    GameObject *go = id ? NetView::Find(id) : nullptr;
    Bullet *shot = go ? go->GetComponent<Bullet>() : nullptr;
    if (!shot) {
        Log::Error("TankTower: cannot create the shot \"" + prefabBullet + "\"");
        return nullptr;
    }
    // A zero vector has no direction to look along, so the rotation from creation is kept.
    if (direction.sqrMagnitude() > 0)
        go->transform()->SetRotation(Quaternion::LookRotation(direction));
    // The fraction of the damage is dropped: 17.8 hits for 17.
    shot->coreDamage = static_cast<int>(damage);
    shot->radius = radius;
    shot->lifeTime = LifeTime(volley);
    shot->bulletUpgradeType_1 = bulletUpgradeType_1;
    shot->bulletUpgradeType_2 = bulletUpgradeType_2;
    if (volley)
        go->transform()->SetLocalScale(go->transform()->localScale() / bulletScaleDown);
    else if (upgradeType_1 == TowerUpgradeType_1::Snipergun)
        go->transform()->SetLocalScale(go->transform()->localScale() * bulletScaleUp);
    if (!tank) {
        shot->fakeBullet = true;
    } else if (tank->isBot) {
        // The owner is set before the tracking that depends on it begins.
        shot->botOwner = Ref<GameObject>(tank->gameObject());
        shot->StartTrackForOwnerAlive();
    }
    return shot;
}

// Guns fired without physics live in proportion to their range, so range limits how far they get:
// with a range of 15, electricity gets 5, or 3 in a volley, and a bullet 3.75. Thrown kinds get a
// fixed 7.
float TankTower::LifeTime(bool volley) const {
    switch (baseType) {
    case TowerBaseType::Electricity:
        return volley ? range / 5 : range / 3;
    case TowerBaseType::Bullet:
    case TowerBaseType::Laser:
        return range * 0.25f;
    default:
        return 7;
    }
}

// Weakens the launch impulse; a larger result means a shorter throw. A sniper rocket gets 4 * 3 =
// 12, or 16 in the tutorial, and other rockets 7.5 or 10. A grenade volley gets 1.68 instead of
// 2.1, a push 1.25 times as strong.
float TankTower::Divisor(bool volley) const {
    bool tutorial = Tutorial();
    if (baseType == TowerBaseType::Rockets) {
        if (volley)
            return tutorial ? 10.0f : 7.5f;
        float k = upgradeType_1 == TowerUpgradeType_1::Snipergun ? 4.0f : 2.5f;
        return k * (tutorial ? 4.0f : 3.0f);
    }
    if (baseType == TowerBaseType::Grenades)
        return volley ? 2.1f * 0.8f : 2.1f;
    return 1;
}
