/*
 * Checks what hits, healing and timed effects do to a tank and to the shared counters. Tanks are
 * spawned in a fresh fixture, given two frames to start up, and then hit or given an effect by
 * direct calls instead of by a flying shot. Results are read from the tank's own fields and from
 * the room and local-player properties. The effect tests also step through the phases by assigning
 * the turn, because effects depend on the phase in which they arrive.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "game/battle/combat/Buffs.h"
#include "game/battle/combat/Health.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"

namespace {
Health *HealthOf(TankController *tank) {
    return tank->GetComponent<Health>();
}

TEST(HealthTest, ArmourAbsorbsFirst) {
    // Armour is used up first and only the rest reaches health: with armour 10 and health 30, a
    // hit of 25 leaves 0 and 30 - 15 = 15. Health of exactly 0 is still alive; death needs a value
    // below it, as in 3 armour, 2 health and a hit of 6, which gives -1.
    struct Case {
        int armor, hp, hit, expectedArmor, expectedHp;
        bool dead;
    } cases[] = {{10, 30, 25, 0, 15, false}, {10, 30, 5, 5, 30, false}, {0, 30, 30, 0, 0, false},
                 {0, 0, 1, 0, -1, true},     {3, 2, 6, 0, -1, true},    {1, 10, 0, 1, 10, false}};
    for (const Case &c : cases) {
        CombatFixture f;
        TankController *bot = f.BotTank({0, 0, 0}, Team::Red);
        f.Frames(2);
        Health *health = HealthOf(bot);
        ASSERT_EQ(health->maxHealth, 100) << "a light level-1 body";
        health->armor = c.armor;
        health->currentHealth = c.hp;
        health->TakeDamage(c.hit, -999);
        EXPECT_EQ(health->armor, c.expectedArmor);
        EXPECT_EQ(health->currentHealth, c.expectedHp);
        EXPECT_EQ(health->isDead, c.dead);
    }
}

TEST(HealthTest, SidesCountTheFullHitAndTheDeathOnce) {
    CombatFixture f;
    TankController *red = f.BotTank({0, 0, 0}, Team::Red);
    TankController *blue = f.BotTank({3, 0, 0}, Team::Blue);
    TankController *player = f.PlayerTank({6, 0, 0});
    f.Frames(2);
    HealthOf(red)->armor = 20;
    HealthOf(red)->TakeDamage(30, -999);
    HealthOf(blue)->TakeDamage(15, -999);
    // Damage is booked to the side opposite the victim, even when the attacker id names nobody.
    // The 30 on the red tank includes the 20 its armour took.
    EXPECT_EQ(f.Room("BlueTeamDamage"), 30) << "armour included";
    EXPECT_EQ(f.Room("RedTeamDamage"), 15);

    // Three hits in one frame after the lethal one: one death, one kill for the player, every hit counted.
    int32_t attacker = player->View()->viewId;
    // The blue tank has 85 health left, so the hits take it to 45, 5 and -35; the third kills and
    // the fourth lands on a dead tank. All four still add to the side's damage, 4 x 40 = 160.
    for (int i = 0; i < 4; ++i)
        HealthOf(blue)->TakeDamage(40, attacker);
    EXPECT_TRUE(HealthOf(blue)->isDead);
    EXPECT_EQ(f.Room("RedTeamDamage"), 15 + 160);
    // The player is blue like the victim, so a kill on one's own side is counted too.
    EXPECT_EQ(f.LocalInt("Kills"), 1);
    f.Frames(2);
    EXPECT_EQ(f.Room("BlueTeamPlayers"), 3);
    EXPECT_EQ(NetView::Find(attacker), player->gameObject());
}

TEST(HealthTest, KillCredit) {
    struct Case {
        const char *attacker; // "player", "bot", "none", "unknown"
        int kills;
    } cases[] = {{"player", 1}, {"bot", 0}, {"none", 0}, {"unknown", 0}};
    for (const Case &c : cases) {
        CombatFixture f;
        TankController *victim = f.BotTank({0, 0, 0}, Team::Red);
        TankController *bot = f.BotTank({3, 0, 0}, Team::Blue);
        TankController *player = f.PlayerTank({6, 0, 0});
        f.Frames(2);
        std::string a = c.attacker;
        // Here -999 means no attacker, and 4242 is an id that should match no object. The 500
        // damage kills at once in every case, so only the attacker id decides whether the local
        // player's count moves.
        int id = a == "player" ? player->View()->viewId : a == "bot" ? bot->View()->viewId : a == "none" ? -999 : 4242;
        HealthOf(victim)->TakeDamage(500, id);
        EXPECT_EQ(f.LocalInt("Kills"), c.kills) << a;
    }
}

TEST(HealthTest, DeathByModeAndOwner) {
    // A player's tank: "Alive" 0 and its side's count; in the tutorial it cannot die, a bot still can.
    {
        CombatFixture f;
        f.gm->gmType = GameModeType::Classic;
        TankController *player = f.PlayerTank({0, 0, 0});
        f.Frames(2);
        HealthOf(player)->TakeDamage(150, -999);
        f.Frames(2);
        EXPECT_EQ(f.LocalInt("Alive"), 0);
        EXPECT_EQ(f.Room("BlueTeamPlayers"), 3);
        EXPECT_EQ(TankController::LocalPlayerInstance.get(), nullptr) << "removed through the relay";
    }
    {
        CombatFixture f;
        f.gm->gmType = GameModeType::Tutorial;
        TankController *player = f.PlayerTank({0, 0, 0});
        TankController *bot = f.BotTank({3, 0, 0}, Team::Red);
        f.Frames(2);
        HealthOf(player)->TakeDamage(120, -999);
        HealthOf(bot)->TakeDamage(300, -999);
        f.Frames(2);
        // Health still falls below zero in the tutorial, 100 - 120 = -20; it is the death that is
        // held back.
        EXPECT_EQ(HealthOf(player)->currentHealth, -20);
        EXPECT_FALSE(HealthOf(player)->isDead);
        EXPECT_EQ(f.Room("RedTeamPlayers"), 3);
    }
    {
        CombatFixture f(Team::None);
        f.gm->gmType = GameModeType::DM;
        TankController *bot = f.BotTank({3, 0, 0}, Team::None);
        f.Frames(2);
        HealthOf(bot)->TakeDamage(300, -999);
        f.Frames(2);
        // Free-for-all uses the single "Players" count, 8 down to 7, in place of a count per side.
        EXPECT_EQ(f.Room("Players"), 7);
        EXPECT_EQ(f.Room("BlueTeamDamage") + f.Room("RedTeamDamage"), 0) << "no team damage in free-for-all";
    }
}

TEST(HealthTest, HealIsCapped) {
    CombatFixture f;
    Health *health = HealthOf(f.BotTank({0, 0, 0}, Team::Red));
    f.Frames(2);
    health->currentHealth = 80;
    // 80 + 50 would be 130 and stops at the maximum of 100; healing a full tank changes nothing.
    // SetArmor replaces the value, so a later 3 overrides an earlier 7.
    health->AddHealth(50);
    EXPECT_EQ(health->currentHealth, 100);
    health->AddHealth(50);
    EXPECT_EQ(health->currentHealth, 100);
    health->SetArmor(7);
    health->SetArmor(3);
    EXPECT_EQ(health->armor, 3);
}

// Gives each test a red bot that has finished its start-up frames. The fixture is a member, so it
// is built before SetUp and outlives the test body, which keeps the raw pointers to the bot's
// components usable throughout.
class BuffsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tank = f.BotTank({0, 0, 0}, Team::Red);
        f.Frames(2);
        buffs = tank->GetComponent<Buffs>();
        health = HealthOf(tank);
    }
    // A networked object standing in for the shot that carried the effect.
    int32_t Shot(Vector3 at) { return f.relay->Instantiate("Pencil_0", {at.x, at.y, at.z}, {0, 0, 0, 1}); }

    CombatFixture f;
    TankController *tank = nullptr;
    Buffs *buffs = nullptr;
    Health *health = nullptr;
};

TEST_F(BuffsTest, FireTicksEverySecondUntilSevenSeconds) {
    // Set before SetBuff, which works out the rate straight away: 70 spread over 7 s is 10 a
    // second.
    f.config->fireDamage = 70;
    f.gm->turn = 0;
    buffs->SetBuff(BuffType::FireDamage, Shot({0, 0, -1}));
    EXPECT_EQ(buffs->damagePerSecond, 10);
    f.Seconds(5.0f);
    f.gm->turn = 1;
    f.Seconds(3.0f);
    EXPECT_EQ(buffs->buffType, BuffType::None) << "ended at 7 s";
    // Six ticks and not seven: a tick waits until more than a second has passed, so each one comes
    // slightly late and the seventh would fall after the 7 s end. The phase change at 5 s does not
    // interrupt the burning.
    EXPECT_EQ(health->currentHealth, 100 - 6 * 10) << "a tick each time more than a second has passed";
}

TEST_F(BuffsTest, DefaultFireDealsNothing) {
    f.gm->turn = 0;
    buffs->SetBuff(BuffType::FireDamage, Shot({0, 0, -1}));
    // With the loaded configuration the rate comes out as 0, so the effect runs its course without
    // touching health.
    EXPECT_EQ(buffs->damagePerSecond, 0);
    f.Seconds(5.0f);
    f.gm->turn = 1;
    f.Seconds(3.0f);
    EXPECT_EQ(health->currentHealth, 100);
}

TEST_F(BuffsTest, FreezeSlowsOnlyTheNextActionPhase) {
    f.gm->turn = 1;
    buffs->SetBuff(BuffType::Freeze, Shot({0, 0, -1}));
    f.Frames(5);
    // targetFreeze divides the speed: 1 is full speed, 3 a third of it. An effect received in the
    // middle of an action phase waits for the next one.
    EXPECT_EQ(tank->targetFreeze, 1) << "received during an action phase";
    f.gm->turn = 0;
    f.Frames(5);
    f.gm->turn = 1;
    f.Frames(2);
    EXPECT_EQ(tank->targetFreeze, 3);
    buffs->SetBuff(BuffType::Impulse, Shot({0, 0, -1}));
    EXPECT_EQ(buffs->buffType, BuffType::Freeze) << "a second effect is lost";
    // Together with the two frames above this passes the 4.5 s for which an effect lasts in its
    // action phase.
    f.Seconds(4.6f);
    EXPECT_EQ(buffs->buffType, BuffType::None);
    f.gm->turn = 0;
    f.Frames(2);
    EXPECT_EQ(tank->targetFreeze, 1);
}

TEST_F(BuffsTest, ImpulsePushesAwayFromTheShotAndStopsAtAWall) {
    f.gm->turn = 1;
    // The shot lies one unit behind the tank, so the push goes toward +z. The 1.1 s below outlast
    // the push, which should leave the tank at about 0.4 x 0.87 = 0.35.
    buffs->SetBuff(BuffType::Impulse, Shot({0, 0, -1}));
    EXPECT_TRUE(buffs->isImpulseTranslating);
    f.Seconds(1.1f);
    EXPECT_FALSE(buffs->isImpulseTranslating);
    // dest 0.4 ahead; a blend of 2 x 0.02 per frame for 50 frames covers 1 - 0.96^50 of it.
    EXPECT_NEAR(tank->transform()->position().z, 0.4f * (1 - std::pow(0.96f, 50.0f)), 0.02f);
    EXPECT_NEAR(tank->transform()->position().x, 0, 1e-4f);
    // The effect ends 4.5 s after the phase step of the next action phase.
    f.gm->turn = 0;
    f.Frames(2);
    f.gm->turn = 1;
    f.Seconds(4.4f);
    EXPECT_EQ(buffs->buffType, BuffType::Impulse);
    f.Seconds(0.2f);
    EXPECT_EQ(buffs->buffType, BuffType::None);

    // Pushed toward a wall just ahead: the body's trigger meets it and the push ends at once.
    f.gm->turn = 0;
    f.Frames(2);
    f.Wall({0, 0.5f, 1.6f}, {4, 1, 0.4f});
    Vector3 before = tank->transform()->position();
    f.gm->turn = 1;
    // The push grows with the distance to the shot: 0.4 for one unit, about 8 for twenty. It is
    // accepted only because the earlier effect has ended; a tank carries one at a time.
    buffs->SetBuff(BuffType::Impulse, Shot({0, 0, -20}));
    f.Seconds(1.1f);
    EXPECT_LT(tank->transform()->position().z - before.z, 2.0f) << "stopped well short of the 8-unit push";
    EXPECT_FALSE(buffs->isImpulseTranslating);
}
} // namespace
