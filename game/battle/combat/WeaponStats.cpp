/*
 * Derives a gun's stats in four steps: base values by kind, first upgrade, second upgrade, premium
 * percentages. Each step works on the result of the one before, so percentages compound and the
 * order of calls matters. Compute runs the whole chain on a fresh object, while a turret can call
 * the same steps one by one.
 */
#include "WeaponStats.h"

#include "game/foundation/GameCloudPreference.h"

// For 40 and 25 percent: 0.4 * 25 = 10, giving 50; a negative percentage lowers the value. Keep
// the grouping, because another order can round differently in the last bits, and damage is later
// cut to a whole number.
float WeaponStats::Adjust(float x, float percent) {
    float share = x / 100.0f;
    share = share * percent;
    return x + share;
}

WeaponStats WeaponStats::Compute(const GameCloudPreference &config, const GunLoadout &gun) {
    WeaponStats stats;
    stats.StartTune(config, gun.baseType);
    stats.FirstUpgrade(config, gun.upgradeType_1);
    stats.SecondUpgrade(config, gun.upgradeType_2);
    stats.PremiumUpgrade(gun.premiumDamage, gun.premiumRateOfFire, gun.premiumRange);
    return stats;
}

void WeaponStats::StartTune(const GameCloudPreference &c, TowerBaseType kind) {
    auto set = [this](float d, float rof, float amount, float acc, float rad, float rng) {
        damage = d;
        rateOfFire = rof;
        // The configured amount is cut to a whole number: 3.9 becomes 3.
        bulletsAmount = static_cast<int>(amount);
        accuracy = acc;
        radius = rad;
        range = rng;
    };
    switch (kind) {
    case TowerBaseType::Paper:
        set(c.damagePaper, c.rateOfFirePaper, c.bulletsAmountPaper, c.accuracyPaper, c.radiusPaper, c.rangePaper);
        break;
    case TowerBaseType::Bullet:
        set(c.damageBullet, c.rateOfFireBullet, c.bulletsAmountBullet, c.accuracyBullet, c.radiusBullet, c.rangeBullet);
        break;
    case TowerBaseType::Laser:
        set(c.damageLaser, c.rateOfFireLaser, c.bulletsAmountLaser, c.accuracyLaser, c.radiusLaser, c.rangeLaser);
        break;
    case TowerBaseType::Electricity:
        set(c.damageElectricity, c.rateOfFireElectricity, c.bulletsAmountElectricity, c.accuracyElectricity,
            c.radiusElectricity, c.rangeElectricity);
        break;
    case TowerBaseType::Grenades:
        set(c.damageGrenades, c.rateOfFireGrenades, c.bulletsAmountGrenades, c.accuracyGrenades, c.radiusGrenades,
            c.rangeGrenades);
        break;
    case TowerBaseType::Rockets:
        set(c.damageRockets, c.rateOfFireRockets, c.bulletsAmountRockets, c.accuracyRockets, c.radiusRockets,
            c.rangeRockets);
        break;
    // Leaves the stats as they were, which means zeros on a fresh object.
    case TowerBaseType::None:
        break;
    }
}

// The percentages apply to damage, range and interval; accuracy and radius are not touched.
void WeaponStats::FirstUpgrade(const GameCloudPreference &c, TowerUpgradeType_1 row) {
    switch (row) {
    case TowerUpgradeType_1::Shotgun:
        damage = Adjust(damage, c.damageFirstShotgun);
        range = Adjust(range, c.rangeFirstShotgun);
        rateOfFire = Adjust(rateOfFire, c.rateOfFireFirstShotgun);
        // The bullet amount takes a plain factor, not a percentage, and is cut: 5 bullets times
        // 1.5 give 7.
        bulletsAmount = static_cast<int>(static_cast<float>(bulletsAmount) * c.bulletsAmountFirstShotgun);
        break;
    case TowerUpgradeType_1::Rifle:
        damage = Adjust(damage, c.damageFirstRifle);
        range = Adjust(range, c.rangeFirstRifle);
        rateOfFire = Adjust(rateOfFire, c.rateOfFireFirstRifle);
        bulletsAmount = static_cast<int>(static_cast<float>(bulletsAmount) * c.bulletsAmountFirstRifle);
        break;
    case TowerUpgradeType_1::Snipergun:
        damage = Adjust(damage, c.damageFirstSniper);
        range = Adjust(range, c.rangeFirstSniper);
        rateOfFire = Adjust(rateOfFire, c.rateOfFireFirstSniper);
        // A sniper fires one bullet whatever the base amount was.
        bulletsAmount = 1;
        break;
    case TowerUpgradeType_1::None:
        break;
    }
}

void WeaponStats::SecondUpgrade(const GameCloudPreference &c, TowerUpgradeType_2 row) {
    switch (row) {
    case TowerUpgradeType_2::Damage:
        damage = Adjust(damage, c.damageSecondGun);
        break;
    case TowerUpgradeType_2::RateOfFire:
        // Here the percentage is added to the interval, so a faster gun needs a negative value in
        // the configuration, unlike the premium rate below.
        rateOfFire = Adjust(rateOfFire, c.rateOfFireSecondGun);
        break;
    case TowerUpgradeType_2::Range:
        range = Adjust(range, c.rangeSecondGun);
        break;
    case TowerUpgradeType_2::None:
        break;
    }
}

// Damage and range grow with a positive percentage while the interval shrinks: 0.5 s with 20
// percent becomes 0.4 s. Zero percentages change nothing.
void WeaponStats::PremiumUpgrade(int premiumDamage, int premiumRateOfFire, int premiumRange) {
    damage = Adjust(damage, static_cast<float>(premiumDamage));
    range = Adjust(range, static_cast<float>(premiumRange));
    float share = rateOfFire / 100.0f;
    share = share * static_cast<float>(premiumRateOfFire);
    rateOfFire = rateOfFire - share;
}
