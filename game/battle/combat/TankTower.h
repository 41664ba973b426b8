#pragma once
#include <string>
#include <vector>

#include "ReportOnce.h"
#include "WeaponStats.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"
#include "render/Material.h"

class Animator;
class ShapeRenderer;
class Bullet;
class TankController;

// The turret: the gun's six stats from its loadout, and the volley or series of shots it fires half a
// second after each Shoot, created through the relay on the tank owner's client.
class TankTower : public Component {
public:
    static constexpr float FireDelay = 0.5f;

    TowerBaseType baseType = TowerBaseType::None;
    TowerUpgradeType_1 upgradeType_1 = TowerUpgradeType_1::None;
    TowerUpgradeType_2 upgradeType_2 = TowerUpgradeType_2::None;
    BulletUpgradeType_1 bulletUpgradeType_1 = BulletUpgradeType_1::None;
    BulletUpgradeType_2 bulletUpgradeType_2 = BulletUpgradeType_2::None;
    int premiumDamage = 0;
    int premiumRateOfFire = 0;
    int premiumRange = 0;
    // The gun's looks: a second bullet upgrade, a premium gun (either may be empty) and the premium
    // gun's effect, fitted to the gun's shape.
    MaterialPtr upgrade4material;
    MaterialPtr generalPremiumMaterial;
    std::string generalPremiumParticle;
    float damage = 0;
    float rateOfFire = 0;
    int bulletsAmount = 0;
    float accuracy = 0;
    float radius = 0;
    float range = 0;
    std::string prefabBullet;
    std::vector<Ref<Transform>> spawnPositionBullet;
    Ref<TankController> TankContrScript;
    Ref<Animator> animator;
    float bulletScaleUp = 2.5f;
    float bulletScaleDown = 2.1f;
    float savedAccuracy = 0;
    // The premium effect made by the look, while the gun has one.
    Ref<GameObject> premiumEffect;
    ReportOnce report;

    void Start() override;

    void ChangeTextureAndEffects();
    void StartTune();
    void FirstUpgrade();
    void SecondUpgrade();
    void PremiumUpgrade();
    float GetRange() const { return range; }
    bool IsPremium() const { return premiumDamage != 0 || premiumRateOfFire != 0 || premiumRange != 0; }
    // The gun's main shape: the first on the turret or under it.
    ShapeRenderer *Mesh() const;

    void Shoot();
    // N shots for the current ammo multiplier.
    int ShotCount() const;

    Routine FireBulletWithPhysics(float force);
    Routine FireRocket(float force);
    Routine FireBulletWithoutPhysics();

private:
    enum class Launch { None, Physics, Rocket };
    Routine Fire(Launch launch, float force);
    void FireOnce(Launch launch, float force);
    Bullet *SpawnShot(Vector3 position, Vector3 direction, bool volley);
    float LifeTime(bool volley) const;
    float Divisor(bool volley) const;
    WeaponStats Stats() const;
    void SetStats(const WeaponStats &stats);
};
