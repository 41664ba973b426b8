#pragma once
#include "game/foundation/LoadoutTypes.h"

class GameCloudPreference;

// A gun's loadout: kind, the two tower rows and the premium percentages.
struct GunLoadout {
    TowerBaseType baseType = TowerBaseType::None;
    TowerUpgradeType_1 upgradeType_1 = TowerUpgradeType_1::None;
    TowerUpgradeType_2 upgradeType_2 = TowerUpgradeType_2::None;
    int premiumDamage = 0;
    int premiumRateOfFire = 0;
    int premiumRange = 0;
};

// The six numbers a turret fires with, computed from the configuration in single precision.
struct WeaponStats {
    float damage = 0;
    float rateOfFire = 0; // seconds between two single shots
    int bulletsAmount = 0;
    float accuracy = 0;
    float radius = 0;
    float range = 0;

    // x + x / 100 * percent, in that order.
    static float Adjust(float x, float percent);
    static WeaponStats Compute(const GameCloudPreference &config, const GunLoadout &gun);

    void StartTune(const GameCloudPreference &config, TowerBaseType kind);
    void FirstUpgrade(const GameCloudPreference &config, TowerUpgradeType_1 row);
    void SecondUpgrade(const GameCloudPreference &config, TowerUpgradeType_2 row);
    // A positive premium rate-of-fire always shortens the interval: it is subtracted.
    void PremiumUpgrade(int premiumDamage, int premiumRateOfFire, int premiumRange);
};
