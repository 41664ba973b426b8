/*
 * Checks the combat arithmetic without running a battle: weapon stats, damage by distance and
 * side, the mapping from bullet upgrades to effects, and the geometry and forces of a pen flick.
 * The weapon tests need a loaded configuration and share a small engine-backed fixture; the others
 * call plain functions on tables of inputs. Expected stats are recomputed from the tables in this
 * file, so a balance change has to be made here as well.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "game/battle/combat/CombatTypes.h"
#include "game/battle/combat/DamageRules.h"
#include "game/battle/combat/PenFlick.h"
#include "game/battle/combat/WeaponStats.h"
#include "game/foundation/GameCloudPreference.h"

namespace {
// The engine context is a member, so it exists before SetUp creates an object in it and lasts
// until the test is over.
class Config : public ::testing::Test {
protected:
    void SetUp() override {
        config = GameObject::Create("Config")->AddComponent<GameCloudPreference>();
        config->LoadLocalData();
    }
    EngineContext engine;
    GameCloudPreference *config = nullptr;
};

// One kind of gun before any upgrade. Accuracy and radius are expected to stay at these values
// whatever upgrades are added.
struct Base {
    TowerBaseType kind;
    float damage, rateOfFire;
    int bullets;
    float accuracy, radius, range;
};
// The built-in balance, written out independently of the configuration code.
const Base Bases[] = {
    {TowerBaseType::Paper, 2, 0.3f, 5, 0.25f, 3.5f, 2.8f},  {TowerBaseType::Bullet, 15, 0.4f, 7, 0.13f, 3.5f, 2.7f},
    {TowerBaseType::Laser, 15, 0.25f, 5, 0.3f, 3.5f, 2.8f}, {TowerBaseType::Electricity, 15, 0.3f, 3, 0.3f, 3.5f, 5.6f},
    {TowerBaseType::Grenades, 20, 0.25f, 5, 0.5f, 4, 2},    {TowerBaseType::Rockets, 8, 0.7f, 3, 0.15f, 4.5f, 2.7f},
};
// First row percentages (damage, range, rate of fire) and the bullet multiplier (0: one shot).
struct Row1 {
    TowerUpgradeType_1 row;
    float damage, range, rateOfFire, bullets;
};
const Row1 Rows1[] = {{TowerUpgradeType_1::None, 0, 0, 0, 1},
                      {TowerUpgradeType_1::Shotgun, 9, -20, 40, 1.7f},
                      {TowerUpgradeType_1::Rifle, 15, 30, -23, 1.3f},
                      {TowerUpgradeType_1::Snipergun, 70, 70, 10, 0}};

// Every kind x first row x second row x premium: each stat is its base scaled by each step's percentage in
// turn, the premium rate of fire taken off, the bullets truncated once.
TEST_F(Config, EveryKindBranchAndPremium) {
    const TowerUpgradeType_2 rows2[] = {TowerUpgradeType_2::None, TowerUpgradeType_2::Damage,
                                        TowerUpgradeType_2::RateOfFire, TowerUpgradeType_2::Range};
    for (const Base &b : Bases)
        for (const Row1 &r1 : Rows1)
            for (TowerUpgradeType_2 r2 : rows2)
                for (int premium : {0, 10}) {
                    // The same premium goes into all three slots. As an example, a Bullet gun with
                    // Rifle, the Damage row and premium 10 deals 15 x 1.15 x 1.4 x 1.1 = 26.565.
                    GunLoadout gun{b.kind, r1.row, r2, premium, premium, premium};
                    WeaponStats s = WeaponStats::Compute(*config, gun);
                    float damage = b.damage * (1 + r1.damage / 100) * (r2 == TowerUpgradeType_2::Damage ? 1.4f : 1) *
                                   (1 + premium / 100.0f);
                    float range = b.range * (1 + r1.range / 100) * (r2 == TowerUpgradeType_2::Range ? 1.4f : 1) *
                                  (1 + premium / 100.0f);
                    // Both the second row and the premium lower this value: for Bullet with Rifle,
                    // 0.4 x 0.77 x 0.7 x 0.9 is about 0.194.
                    float rof = b.rateOfFire * (1 + r1.rateOfFire / 100) *
                                (r2 == TowerUpgradeType_2::RateOfFire ? 0.7f : 1) * (1 - premium / 100.0f);
                    // The small addition keeps a product that float rounding leaves just under a
                    // whole number from losing a bullet; 7 x 1.7 = 11.9 still gives 11.
                    int bullets = r1.bullets == 0 ? 1 : static_cast<int>(b.bullets * r1.bullets + 1e-4f);
                    SCOPED_TRACE(::testing::Message()
                                 << int(b.kind) << "/" << int(r1.row) << "/" << int(r2) << "/" << premium);
                    // The tolerance is a thousandth of the expected value, so small rates are held
                    // as tightly as large damages.
                    EXPECT_NEAR(s.damage, damage, 1e-3f * damage);
                    EXPECT_NEAR(s.range, range, 1e-3f * range);
                    EXPECT_NEAR(s.rateOfFire, rof, 1e-3f * rof);
                    EXPECT_EQ(s.bulletsAmount, bullets);
                    EXPECT_FLOAT_EQ(s.accuracy, b.accuracy);
                    EXPECT_FLOAT_EQ(s.radius, b.radius);
                }
}

TEST_F(Config, DocumentedExamples) {
    // Fields left out of the braces are zero, which means no premium.
    auto stats = [&](GunLoadout gun) { return WeaponStats::Compute(*config, gun); };
    EXPECT_EQ(stats({TowerBaseType::Paper, TowerUpgradeType_1::Shotgun}).bulletsAmount, 8); // 8.5 truncated
    EXPECT_EQ(stats({TowerBaseType::Bullet, TowerUpgradeType_1::Rifle}).bulletsAmount, 9);  // 9.1 truncated
    EXPECT_EQ(stats({TowerBaseType::Bullet, TowerUpgradeType_1::Snipergun}).bulletsAmount, 1);
    EXPECT_NEAR(stats({TowerBaseType::Bullet, {}, TowerUpgradeType_2::RateOfFire}).rateOfFire, 0.28f, 1e-6f);
    // The second premium slot is the one for rate of fire: 0.4 x 0.7 = 0.28, then 10 percent off
    // gives 0.252.
    EXPECT_NEAR(stats({TowerBaseType::Bullet, {}, TowerUpgradeType_2::RateOfFire, 0, 10, 0}).rateOfFire, 0.252f, 1e-6f);
    EXPECT_NEAR(stats({TowerBaseType::Paper, TowerUpgradeType_1::Shotgun}).range, 2.8f * 0.8f, 1e-6f);
    // Without a gun kind the upgrades and premiums have nothing to scale, and even the bullet
    // count is 0.
    WeaponStats none =
        stats({TowerBaseType::None, TowerUpgradeType_1::Shotgun, TowerUpgradeType_2::Damage, 10, 10, 10});
    EXPECT_EQ(none.damage, 0);
    EXPECT_EQ(none.bulletsAmount, 0);
    EXPECT_EQ(none.range, 0);
}

TEST(DamageRulesTest, DistanceDamageTruncatesTowardZero) {
    // Damage falls linearly from the full core at distance 0 to nothing at the radius: 100 - 100 /
    // 2 x 0.5 = 75. At 1.99 the remaining 0.5 truncates to 0. Beyond the radius the result is
    // negative, 100 - 150 = -50, so a caller has to leave out tanks that far away. A radius of 0
    // gives 0 and not a division by zero.
    struct Case {
        int core;
        float r, d;
        int expected;
    } cases[] = {{100, 2, 0.5f, 75}, {100, 2, 1.99f, 0}, {100, 2, 0, 100}, {100, 2, 2, 0},
                 {100, 2, 3, -50},   {20, 4, 1, 15},     {7, 3, 2.9f, 0},  {10, 0, 0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(DamageRules::DistanceDamage(c.core, c.r, c.d), c.expected) << c.core << " " << c.r << " " << c.d;
}

TEST(DamageRulesTest, SideMatrix) {
    const Team teams[] = {Team::None, Team::Red, Team::Blue};
    for (Team shooter : teams)
        for (Team candidate : teams) {
            // A shooter without a side hurts everyone else, including others without one; a
            // shooter with a side spares only its own. Red therefore hurts None and Blue but not
            // Red.
            bool expected = shooter == Team::None || shooter != candidate;
            EXPECT_EQ(DamageRules::Hurts(false, shooter, candidate), expected)
                << int(shooter) << " -> " << int(candidate);
            EXPECT_FALSE(DamageRules::Hurts(true, shooter, candidate)) << "never the shooter";
        }
}

TEST(DamageRulesTest, BuffNumberingDiffersFromTheBulletRow) {
    EXPECT_EQ(BuffOf(BulletUpgradeType_1::None), BuffType::None);
    EXPECT_EQ(BuffOf(BulletUpgradeType_1::FireDamage), BuffType::FireDamage);
    // Freeze is 2 and Impulse 3 among the effects, so code should convert through BuffOf instead
    // of casting the upgrade's number.
    EXPECT_EQ(static_cast<int>(BuffOf(BulletUpgradeType_1::Impulse)), 3);
    EXPECT_EQ(static_cast<int>(BuffOf(BulletUpgradeType_1::Freeze)), 2);
}

TEST(PenFlickTest, SwipeThreshold) {
    // The comparison is strict: a swipe of exactly 0.1 does not count as a flick.
    EXPECT_FALSE(PenFlick::LongEnough({0, 0, 0}, {0.1f, 0, 0}));
    EXPECT_TRUE(PenFlick::LongEnough({0, 0, 0}, {0.1001f, 0, 0}));
    EXPECT_FALSE(PenFlick::LongEnough({0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}));
}

TEST(PenFlickTest, ErrorAndDirectionBySide) {
    EXPECT_FLOAT_EQ(PenFlick::Error(100), 0);
    EXPECT_NEAR(PenFlick::Error(80), 0.0286f, 1e-4f);
    // A swipe toward the top of the screen: blue sends the pen to +z, red to -z; the jitter moves the
    // end point for blue and none, the start point for red.
    for (Team team : {Team::Blue, Team::None, Team::Red}) {
        // Direction changes its arguments in place, so each side needs fresh points. The jitter of
        // 0.01 and -0.02 turns red's start (0.5, 0.2) into (0.51, 0.18), or the others' end (0.5,
        // 0.6) into (0.51, 0.58).
        Vector3 start(0.5f, 0.2f, 0), end(0.5f, 0.6f, 0);
        Vector3 d = PenFlick::Direction(team, start, end, 0.01f, -0.02f);
        Vector3 v = PenFlick::WorldDirection(d);
        if (team == Team::Red) {
            EXPECT_LT(v.z, 0);
            EXPECT_EQ(start, Vector3(0.51f, 0.18f, 0));
            EXPECT_EQ(end, Vector3(0.5f, 0.6f, 0));
        } else {
            EXPECT_GT(v.z, 0);
            EXPECT_EQ(end, Vector3(0.51f, 0.58f, 0));
        }
        EXPECT_EQ(v.y, 0);
    }
}

TEST(PenFlickTest, WireFormRoundTripsAndForces) {
    for (Vector3 v : {Vector3(0.3f, 0, 0.4f), Vector3(-0.2f, 0, 0.1f), Vector3(0, 0, -0.5f)}) {
        // The wire form holds x and z negated in its first two components, so (0.3, 0, 0.4)
        // travels as (-0.3, -0.4, 0). Height is not carried, which is harmless only while
        // directions stay flat.
        Vector3 p = PenFlick::Encode(v);
        EXPECT_EQ(p, Vector3(-v.x, -v.z, 0));
        EXPECT_EQ(PenFlick::Decode(p), v);
    }
    // A player's flick is scaled by 1000 for the centre force and by 10 for the impulse, a bot's
    // by 400 and 5. The second push acts on x alone and against the flick: 0.2 gives -50 for the
    // player and -25 for the bot.
    PenFlick::Forces player = PenFlick::PlayerForces({0.2f, 0, 0.4f});
    EXPECT_EQ(player.centre, Vector3(200, 0, 400));
    EXPECT_EQ(player.impulse, Vector3(2, 0, 4));
    EXPECT_EQ(player.second, Vector3(-50, 0, 0));
    PenFlick::Forces bot = PenFlick::BotForces({0.2f, 0, 0.4f});
    EXPECT_EQ(bot.centre, Vector3(80, 0, 160));
    EXPECT_EQ(bot.impulse, Vector3(1, 0, 2));
    EXPECT_EQ(bot.second, Vector3(-25, 0, 0));
}

TEST(PenFlickTest, TipTestOnRotations) {
    // The limit lies between 29 and 31 degrees of lean, in either direction. Turning about the
    // vertical does not count, so a yaw of 170 is still upright, while a yaw of 90 does not hide a
    // lean of 31.
    struct Case {
        Vector3 euler;
        bool tipped;
    } cases[] = {{{0, 0, 0}, false},  {{29, 0, 0}, false}, {{31, 0, 0}, true},   {{-29, 0, 0}, false},
                 {{-31, 0, 0}, true}, {{0, 0, 45}, true},  {{0, 0, -10}, false}, {{0, 170, 0}, false},
                 {{80, 0, 0}, true},  {{0, 90, 31}, true}};
    for (const Case &c : cases)
        EXPECT_EQ(PenFlick::Tipped(Quaternion::Euler(c.euler)), c.tipped)
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
}

TEST(PenFlickTest, ExtraGravityIsASteadyForce) {
    // The function takes no arguments, so the downward pull cannot depend on the pen's height,
    // speed or time in flight.
    EXPECT_NEAR(PenFlick::ExtraGravity().y, -22.8f, 1e-4f);
}
} // namespace
