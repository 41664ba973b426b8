#include <gtest/gtest.h>

#include "BattleHarness.h"
#include "engine/Engine.h"
#include "game/battle/combat/Bullet.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/StaticVariables.h"
#include "relay/Relay.h"

namespace {
struct Hit {
    int shooter; // -1: the local tank, else a bot index
    int victim;
    int damage;
};

struct Scenario {
    std::string mode, map;
    uint8_t size;
    int rounds;
    float startDelay;
    std::vector<Hit> hits;
    std::string outcome;
    int blueDamage, redDamage; // expected room totals ("1x1" and "team")
    int localDamage;
};

std::ostream &operator<<(std::ostream &os, const Scenario &s) {
    return os << s.mode;
}

class ScenarioTest : public ::testing::TestWithParam<Scenario> {};

TankController *Tank(int index) {
    return index < 0 ? LocalTank() : Bot(static_cast<size_t>(index));
}

// One player against bots, from the map's opening to the saved result, by rounds.
TEST_P(ScenarioTest, PlaysToTheEndByRounds) {
    const Scenario &s = GetParam();
    LogCapture log;
    BattleHarness h;
    h.EnterBattle(s.mode, s.map, s.size);
    GameManager *gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);

    ASSERT_TRUE(h.RunUntil([&] { return gm->isGamePreStarted; }, 20));
    float waitEnd = Time::time;
    ASSERT_EQ(gm->botsList.size() + 1, s.size);
    ASSERT_TRUE(h.RunUntil([&] { return gm->isGameStarted; }, 30));
    EXPECT_NEAR(Time::time - waitEnd, s.startDelay, 0.05f);

    // The shots land in the first aim phase.
    h.RunUntil([&] { return LocalTank() != nullptr; }, 2);
    for (const Hit &hit : s.hits) {
        TankController *shooter = Tank(hit.shooter), *victim = Tank(hit.victim);
        ASSERT_TRUE(shooter && victim);
        Bullet::DealDamageOnPlayer(*shooter, *victim, hit.damage);
    }
    ASSERT_TRUE(h.RunUntil([&] { return gm->isGameOver; }, 30.0f * s.rounds));
    h.RunFor(1.0f);

    // Rounds: "Turns" from the seed down to 0 one by one; one round start at the map's opening and one per round.
    std::vector<int> expectedTurns;
    for (int t = s.rounds; t >= 0; --t)
        expectedTurns.push_back(t);
    EXPECT_EQ(h.roomLog.Ints("Turns"), expectedTurns);
    EXPECT_EQ(h.roomLog.Count("st"), 1 + s.rounds);
    EXPECT_EQ(gm->currentTurns, 0);

    RelayClient &relay = Relay::Client();
    auto room = [&](const std::string &key) { return gm->GetRoomProperties(key); };
    if (s.mode != "dm") {
        EXPECT_EQ(room("BlueTeamDamage"), s.blueDamage);
        EXPECT_EQ(room("RedTeamDamage"), s.redDamage);
    }
    EXPECT_EQ(relay.LocalPlayerProperties().at("DamageAmount").Or<int32_t>(-1), s.localDamage);

    // Saving: one accepted result with the outcome, one durability point.
    int saves = 0;
    for (const LogLine &line : log.Lines())
        saves += line.message.find("PlayerStats saved in back-end (1)") != std::string::npos;
    EXPECT_EQ(saves, 1);
    EXPECT_NE(h.ServerUserData("battleState").find("\"outcome\":\"" + s.outcome + "\""), std::string::npos);
    EXPECT_EQ(h.ServerDurability(), 4);
    EXPECT_EQ(StaticVariables::currentDurability[0], 4);
    EXPECT_EQ(StaticVariables::AmountDamage, s.localDamage);
    EXPECT_EQ(StaticVariables::Wins, s.outcome == "win" ? 1 : 0);
    EXPECT_EQ(StaticVariables::Losses, s.outcome == "loss" ? 1 : 0);
    EXPECT_TRUE(log.Contains("GAME OVER, WINNER: "));

    gm->LeaveRoom();
    ASSERT_TRUE(h.RunUntil([] { return SceneManager::ActiveSceneName() == "interface menu"; }, 3));
}

// "1x1": the creator is red and its bot blue; "team": the human is blue among four a side; "dm": a bot that
// dealt more than the player wins even though the player lives.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScenarioTest,
    ::testing::Values(
        Scenario{"1x1", "map_1x1_field", 2, 17, 18.0f, {{-1, 0, 30}, {-1, 0, 30}, {0, -1, 20}}, "win", 20, 60, 60},
        Scenario{"team", "map_team_valley", 8, 16, 18.0f, {{-1, 0, 50}, {0, -1, 30}, {1, 2, 10}}, "win", 50, 40, 50},
        Scenario{"dm", "map_dm_arena", 8, 26, 14.5f, {{-1, 0, 40}, {1, 2, 60}}, "loss", 0, 0, 40}));
} // namespace
