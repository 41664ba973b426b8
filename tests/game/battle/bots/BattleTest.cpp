#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "flow/BattleHarness.h"
#include "game/battle/combat/PencilManager.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "relay/Relay.h"

namespace {
struct Battle {
    std::string mode, map;
    int rounds;
    // Whether the bots meet within the battle: on the bridge map the river keeps patrolling sides apart.
    bool botsMeet = true;
};

std::ostream &operator<<(std::ostream &os, const Battle &b) {
    return os << b.map;
}

class BattleTest : public ::testing::TestWithParam<Battle> {};

// The player's flicks: drive and shoot by turns, always the same swipe.
void ScriptedFlick(GameManager &gm, int &lastFlickedRound) {
    PencilManager *pens = PencilManager::instance;
    int round = gm.currentTurns;
    if (!pens || !pens->pencilObj || pens->madeSwipe || gm.turn != 0 || gm.remainTimePerTurn > 4.0 ||
        round == lastFlickedRound)
        return;
    lastFlickedRound = round;
    gm.SetActionState(round % 2);
    pens->Flick({0.5f, 0.2f, 0}, {0.5f, 0.6f, 0});
}

// Eight tanks, the player and seven bots that play their own pen game, from the map's opening to a winner.
TEST_P(BattleTest, EightTanksPlayToAWinner) {
    const Battle &b = GetParam();
    LogCapture log;
    BattleHarness h;
    // The game's built-in balance: the tanks get their speeds, so bots drive, meet and fight.
    GameObject::Create("GameCloudPreference")->AddComponent<GameCloudPreference>()->LoadLocalData();
    AssetManager::instance->currentTankType = TankType::Light;
    AssetManager::instance->currentTankLevel = TankLevel::Level1;
    h.EnterBattle(b.mode, b.map, 8);
    GameManager *gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(h.RunUntil([&] { return gm->isGameStarted; }, 40));
    ASSERT_EQ(gm->botsList.size(), 7u);

    int lastFlickedRound = -1;
    int botDamage = 0;
    bool over = h.RunUntil(
        [&] {
            ScriptedFlick(*gm, lastFlickedRound);
            int sum = 0;
            for (const GameManager::BotEntry &bot : gm->botsList)
                sum += bot.brain ? bot.brain->damageAmount : bot.damageAmount;
            botDamage = std::max(botDamage, sum);
            return gm->isGameOver;
        },
        12.0f * b.rounds);
    ASSERT_TRUE(over);
    h.RunFor(1.0f);

    EXPECT_TRUE(log.Contains("GAME OVER, WINNER: "));
    EXPECT_GT(lastFlickedRound, -1) << "the player flicked";
    if (b.botsMeet) {
        EXPECT_GT(botDamage, 0) << "the bots fought";
    }
    for (const LogLine &line : log.Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.message;
}

INSTANTIATE_TEST_SUITE_P(Maps, BattleTest,
                         ::testing::Values(Battle{"1x1", "map_1x1_field", 17}, Battle{"1x1", "map_1x1_ruins", 17},
                                           Battle{"team", "map_team_valley", 16},
                                           Battle{"team", "map_team_bridge", 16, false},
                                           Battle{"dm", "map_dm_arena", 26}, Battle{"dm", "map_dm_crater", 26}));
} // namespace
