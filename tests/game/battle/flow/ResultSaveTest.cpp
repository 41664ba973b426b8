#include <gtest/gtest.h>

#include "BattleHarness.h"
#include "game/battle/combat/Bullet.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/StaticVariables.h"
#include "relay/Relay.h"

namespace {
// A battle started and played into its first action phase, so that a tank may die (the backend refuses a
// result from before any tank could have died).
GameManager *StartedBattle(BattleHarness &h, const std::string &mode, const std::string &map, uint8_t size) {
    h.EnterBattle(mode, map, size);
    GameManager *gm = GameManager::instance;
    if (!gm || !h.RunUntil([&] { return gm->isGameStarted && LocalTank() != nullptr; }, 60))
        return nullptr;
    h.RunFor(7.0f);
    return gm;
}

std::vector<TankController *> BotsOf(Team team) {
    std::vector<TankController *> bots;
    for (size_t i = 0; TankController *bot = Bot(i); ++i)
        if (StateController *brain = bot->GetComponent<StateController>(); brain && brain->team == team)
            bots.push_back(bot);
    return bots;
}

// The fault: in "team", the last tank of the losing side saved "none" at its death and, with the backend
// slow to answer, the battle's end save was dropped while that one was under way, so the server kept
// "none" and no loss. The end's save now waits for the death's answer and follows it.
TEST(ResultSave, TheLastTankOfTheLosingSideSavesItsLossWhileItsDeathSaveIsInFlight) {
    BattleHarness h;
    h.backendClient->SetLatency(0.2);
    GameManager *gm = StartedBattle(h, "team", "map_team_valley", 8);
    ASSERT_NE(gm, nullptr);
    std::vector<TankController *> red = BotsOf(Team::Red), blue = BotsOf(Team::Blue);
    ASSERT_FALSE(red.empty());
    ASSERT_EQ(blue.size(), 3u);
    for (TankController *bot : blue)
        Bullet::DealDamageOnPlayer(*red[0], *bot, 100000);
    h.RunFor(0.5f);
    ASSERT_FALSE(gm->isGameOver);
    Bullet::DealDamageOnPlayer(*red[0], *LocalTank(), 100000);
    ASSERT_TRUE(h.RunUntil([&] { return gm->isGameOver; }, 5));
    EXPECT_EQ(gm->winner, Team::Red);
    h.RunFor(2.0f);

    std::string state = h.ServerUserData("battleState");
    EXPECT_NE(state.find("\"outcome\":\"none\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"updated\":true"), std::string::npos) << state;
    EXPECT_EQ(StaticVariables::Losses, 1);
    EXPECT_EQ(StaticVariables::Wins, 0);
    EXPECT_FALSE(gm->onSavingStats);
}

// A refused credit changes nothing locally: a result the relay's record does not show, and a crate the
// battle never dropped.
TEST(ResultSave, RefusedResultsAndCratesChangeNothingLocally) {
    BattleHarness h;
    GameManager *gm = StartedBattle(h, "1x1", "map_1x1_field", 2);
    ASSERT_NE(gm, nullptr);
    h.RunUntil([] { return StaticVariables::currentDurability[0] == 4; }, 2);
    EXPECT_EQ(StaticVariables::currentDurability[0], h.ServerDurability());
    int gold = StaticVariables::currency_virtual[StaticVariables::GO];
    gm->GetGoldsInBattle();
    // A win claimed while both tanks live: the server refuses it.
    gm->winner = static_cast<Team>(Relay::Client().GetTeam(Relay::Client().LocalActor()));
    gm->SavePlayerStats(true);
    h.RunFor(1.0f);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GO], gold);
    EXPECT_EQ(StaticVariables::Wins, 0);
    EXPECT_EQ(StaticVariables::AmountDamage, 0);
    EXPECT_FALSE(gm->savedStats) << "the end of the battle may still save its result";
    EXPECT_FALSE(gm->onSavingStats);
    EXPECT_EQ(h.ServerUserData("battleState").find("\"outcome\":\"win\""), std::string::npos);
}
} // namespace
