/*
 * Fires projectile templates without a gun and checks whom they hurt, how much and when they end.
 * Shots are spawned through the relay as the local player's and given their stats before the next
 * frame; after some simulated time the tanks' health and the player's "DamageAmount" are compared
 * with the expected values. Several tests hold a Ref to the shot, which turns false once the shot
 * is destroyed, while the raw pointer must not be used after that.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "game/battle/combat/Bullet.h"
#include "game/battle/combat/Electricity.h"
#include "game/battle/combat/Health.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/Rocket.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "physics/Rigidbody.h"

namespace {
// A player's shot of a template, facing +z.
Bullet *Shoot(CombatFixture &f, const std::string &kind, Vector3 at, int damage, float lifeTime,
              BulletUpgradeType_2 row2 = BulletUpgradeType_2::None) {
    int32_t id = f.relay->Instantiate(kind, {at.x, at.y, at.z}, {0, 0, 0, 1});
    GameObject *go = NetView::Find(id);
    Bullet *shot = go ? go->GetComponent<Bullet>() : nullptr;
    if (shot) {
        // The stats are filled in before any frame runs with the shot. The radius is a default
        // that the grenade and rocket tests overwrite afterwards.
        shot->coreDamage = damage;
        shot->radius = 3.5f;
        shot->lifeTime = lifeTime;
        shot->bulletUpgradeType_2 = row2;
    }
    return shot;
}

// Tanks start at 100, so the tests read the damage taken as 100 - Hp.
int Hp(TankController *tank) {
    return tank->GetComponent<Health>()->currentHealth;
}

struct Straight {
    const char *kind;
    const char *contact; // what stands in the way at z = 3
    int damage;          // to the enemy behind it at z = 6
    int hitDamage;       // to the tank in the way
};

class StraightShotTest : public ::testing::TestWithParam<Straight> {};

// The shooter's own tank is passed, another tank ends the shot with its damage, a wall ends it with
// nothing; the ground and other shots never stop it.
TEST_P(StraightShotTest, ContactDecidesTheEnd) {
    // The player is on the default blue side, so red bots are enemies and the blue one an ally.
    // The shot starts at the player's own position and has to leave that tank unharmed.
    const Straight &c = GetParam();
    CombatFixture f;
    TankController *own = f.PlayerTank({0, 0, 0});
    TankController *behind = f.BotTank({0, 0, 6}, Team::Red);
    TankController *inWay = nullptr;
    std::string contact = c.contact;
    if (contact == "enemy")
        inWay = f.BotTank({0, 0, 3}, Team::Red);
    else if (contact == "ally")
        inWay = f.BotTank({0, 0, 3}, Team::Blue);
    else if (contact == "wall")
        f.Wall({0, 0.5f, 3}, {3, 1, 0.4f});
    else if (contact == "shot")
        f.relay->Instantiate("RealBullet", {0, 0.4f, 3}, {0, 0, 0, 1});
    f.Frames(3);
    Bullet *shot = Shoot(f, c.kind, {0, 0.4f, 0}, 15, 3.0f);
    ASSERT_NE(shot, nullptr);
    Ref<Bullet> alive(shot);
    // Shorter than the 3 s lifetime, so a shot that is gone by now was ended by a contact and not
    // by its age.
    f.Seconds(2.5f);
    EXPECT_FALSE(alive) << "ended";
    EXPECT_EQ(100 - Hp(behind), c.damage);
    if (inWay) {
        EXPECT_EQ(100 - Hp(inWay), c.hitDamage);
    }
    EXPECT_EQ(100 - Hp(own), 0);
    // The player is credited with the damage dealt to both tanks; an ally or a wall in the way
    // adds nothing.
    EXPECT_EQ(f.LocalInt("DamageAmount"), c.damage + c.hitDamage);
}

// An ally stops the bullet just as an enemy does but takes no damage, and the enemy behind stays
// at full health.
INSTANTIATE_TEST_SUITE_P(Kinds, StraightShotTest,
                         ::testing::Values(Straight{"RealBullet", "none", 15, 0},
                                           Straight{"RealBullet", "enemy", 0, 15}, Straight{"RealBullet", "ally", 0, 0},
                                           Straight{"RealBullet", "wall", 0, 0}, Straight{"Laser", "enemy", 0, 15},
                                           Straight{"Laser", "wall", 0, 0}, Straight{"Electricity", "none", 15, 0},
                                           Straight{"Electricity", "enemy", 0, 15},
                                           Straight{"Electricity", "wall", 0, 0}));

TEST(ProjectileTest, StraightShotWithAreaDamageHitsTheAreaFirst) {
    CombatFixture f;
    f.PlayerTank({0, 0, 0});
    TankController *enemy = f.BotTank({0, 0, 3}, Team::Red);
    TankController *neighbour = f.BotTank({2, 0, 3}, Team::Red);
    f.Frames(3);
    Shoot(f, "RealBullet", {0, 0.4f, 0}, 20, 3.0f, BulletUpgradeType_2::AreaDamage);
    // The target takes the blast and then the direct 20, hence more than 20. The neighbour gets
    // only the blast, weakened by distance: about 2.1 from the centre, a linear falloff would give
    // it roughly 20 / 4.2 x 2.1 = 10.
    f.Seconds(1.5f);
    // Area radius 3.5 x 1.2 = 4.2, centred where the shot met the hit box (about 0.7 before the tank).
    EXPECT_GT(100 - Hp(enemy), 20);
    EXPECT_GT(100 - Hp(neighbour), 0);
    EXPECT_LT(100 - Hp(neighbour), 20);
}

TEST(ProjectileTest, NeighbourChainReachesAtMostMaxNeighbors) {
    CombatFixture f;
    // The limit is a float and is not rounded down: counts 0, 1 and 2 are below 2.5, so a third
    // neighbour is still hit and the fourth is spared.
    f.config->maxNeighbors = 2.5f; // three neighbours
    f.PlayerTank({0, 0, 0});
    TankController *enemy = f.BotTank({0, 0, 3}, Team::Red);
    std::vector<TankController *> around;
    for (float x : {-1.5f, 1.5f, -3.0f, 3.0f})
        around.push_back(f.BotTank({x, 0, 3.5f}, Team::Red));
    f.Frames(3);
    Shoot(f, "RealBullet", {0, 0.4f, 0}, 20, 3.0f, BulletUpgradeType_2::NeighborsDamage);
    f.Seconds(1.5f);
    EXPECT_EQ(100 - Hp(enemy), 20);
    int hit = 0;
    for (TankController *t : around)
        hit += Hp(t) < 100;
    EXPECT_EQ(hit, 3);
}

TEST(ProjectileTest, PaperPassesThroughAndDamagesEveryTank) {
    CombatFixture f;
    f.PlayerTank({0, 0, -3});
    TankController *first = f.BotTank({0, 0, 1.5f}, Team::Red);
    TankController *second = f.BotTank({0, 0, 3.5f}, Team::Red);
    f.Frames(3);
    Bullet *paper = Shoot(f, "PaperBullet", {0, 0.3f, 0}, 2, 7);
    // At 9 units a second the ball covers the 3.5 units to the second tank in about 0.4 s. Each
    // tank loses exactly 2, so one pass hurts it once, however many frames the contact lasts.
    paper->GetComponent<Rigidbody>()->SetVelocity({0, 0, 9});
    Ref<Bullet> alive(paper);
    f.Seconds(1.5f);
    EXPECT_EQ(100 - Hp(first), 2);
    EXPECT_EQ(100 - Hp(second), 2);
    EXPECT_TRUE(alive) << "a paper ball lasts its 7 s";
    // 1.5 + 6 = 7.5 s in total, past the lifetime of 7.
    f.Seconds(6.0f);
    EXPECT_FALSE(alive);
}

TEST(ProjectileTest, GrenadeBlastsAfterItsFuse) {
    CombatFixture f;
    f.PlayerTank({0, 0, -4});
    TankController *enemy = f.BotTank({1, 0, 0}, Team::Red);
    f.Frames(3);
    Bullet *grenade = Shoot(f, "Grenades", {0, 0.5f, 0}, 20, 7);
    grenade->radius = 4;
    Ref<Bullet> alive(grenade);
    // The grenade is checked just before and just after its fuse: 2.5 s, then 2.8 s.
    f.Seconds(2.5f);
    EXPECT_EQ(Hp(enemy), 100) << "no direct hit, no blast before 2.625 s";
    EXPECT_TRUE(alive);
    f.Seconds(0.3f);
    EXPECT_FALSE(alive);
    // About a unit from the tank: 20 / 4 x (4 - d).
    EXPECT_GE(100 - Hp(enemy), 13);
    EXPECT_LE(100 - Hp(enemy), 16);
}

TEST(ProjectileTest, RocketExplodesOnTheGroundOnceArmed) {
    CombatFixture f;
    f.PlayerTank({0, 0, -4});
    TankController *enemy = f.BotTank({0, 0, 1.5f}, Team::Red);
    f.Frames(3);
    Bullet *shot = Shoot(f, "Rocket", {0, 1.0f, 0}, 8, 7);
    shot->radius = 4.5f;
    Rocket *rocket = dynamic_cast<Rocket *>(shot);
    ASSERT_TRUE(rocket && rocket->target);
    // The push goes to the body the rocket refers to as its target, not to the shot itself, and
    // sends it up and forward toward the enemy.
    rocket->target->GetComponent<Rigidbody>()->AddForce({0, 3, 3}, ForceMode::Impulse);
    Ref<Bullet> alive(shot);
    f.Seconds(3.0f);
    EXPECT_FALSE(alive) << "exploded and removed, its sound silent";
    EXPECT_GT(100 - Hp(enemy), 0);
    // The blast alone does the damage, and falloff cannot raise it above the core 8.
    EXPECT_LE(100 - Hp(enemy), 8);
}

TEST(ProjectileTest, BotShotTurnsHarmlessWhenItsBotIsGone) {
    CombatFixture f;
    TankController *bot = f.BotTank({0, 0, 0}, Team::Blue);
    TankController *enemy = f.BotTank({0, 0, 4}, Team::Red);
    f.Frames(3);
    Bullet *shot = Shoot(f, "RealBullet", {0, 0.4f, 0.9f}, 15, 3);
    // The owner is stored before tracking starts, and is destroyed before the shot has covered the
    // distance to the enemy. From then on the shot must neither hurt anyone nor credit the local
    // player, through whose relay it was spawned.
    shot->botOwner = Ref<GameObject>(bot->gameObject());
    shot->StartTrackForOwnerAlive();
    Object::Destroy(bot->gameObject());
    f.Seconds(1.5f);
    EXPECT_EQ(Hp(enemy), 100);
    EXPECT_EQ(f.LocalInt("DamageAmount"), 0) << "credits nobody";
}
} // namespace
