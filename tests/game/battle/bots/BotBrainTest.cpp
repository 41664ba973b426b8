#include <gtest/gtest.h>

#include <set>

#include "combat/CombatFixture.h"
#include "engine/Engine.h"
#include "game/battle/combat/AttackAction.h"
#include "game/battle/combat/BotStateGraph.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "physics/Rigidbody.h"

namespace {
StateController *Brain(TankController *tank) {
    return tank ? tank->GetComponent<StateController>() : nullptr;
}

// The pens a group may draw, over many seeded draws; an unknown group logs and takes pen 0.
TEST(BotTables, PenByMatchmakingGroup) {
    struct Row {
        int group;
        std::set<int> pens;
        int errors;
    };
    for (const Row &row : {Row{0, {0}, 0}, Row{1, {0}, 0}, Row{2, {0, 1}, 0}, Row{3, {1, 2}, 0}, Row{4, {2, 3}, 0},
                           Row{5, {2, 3}, 0}, Row{6, {3, 4}, 0}, Row{7, {0}, 1}, Row{-1, {0}, 1}}) {
        EngineContext engine(11);
        LogCapture log;
        std::set<int> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(StateController::PenForGroup(row.group));
        EXPECT_EQ(seen, row.pens) << row.group;
        EXPECT_EQ(log.Count(LogLevel::Error) > 0, row.errors > 0) << row.group;
    }
}

TEST(BotTables, AimSpreadShrinksWithTheGroup) {
    const float expected[7] = {2.2f, 2.2f, 1.5f, 1.5f, 0.7f, 0.7f, 0.7f};
    for (int group = 0; group < 7; ++group)
        EXPECT_FLOAT_EQ(AttackAction::Spread(group), expected[group]) << group;
}

// Identity: the look distance, the region shares, avatars in range, the name kept when none is given.
TEST(BotTables, SetupDrawsRegionsAndKeepsTheDefaultName) {
    CombatFixture f(Team::Blue, 5);
    StateController *bot = Brain(f.BotTank({0, 0, 0}, Team::Red));
    ASSERT_NE(bot, nullptr);
    EXPECT_FLOAT_EQ(bot->lookDistance, StateController::LookDistanceAtCreation);
    std::map<std::string, int> regions;
    for (int i = 0; i < 3000; ++i) {
        bot->SetupAI(true, Team::Red, "");
        ++regions[bot->region];
    }
    EXPECT_EQ(bot->nickName, StateController::defaultName);
    EXPECT_FLOAT_EQ(bot->lookDistance, StateController::LookDistance);
    EXPECT_EQ(regions.size(), 3u);
    // RU 34%, EN 66% of the rest, DE the remainder.
    EXPECT_NEAR(regions["RU"] / 3000.0, 0.34, 0.04);
    EXPECT_NEAR(regions["EN"] / 3000.0, 0.66 * 0.67, 0.04);
    bot->SetupAI(true, Team::Blue, "Rex");
    EXPECT_EQ(bot->nickName, "Rex");
    EXPECT_EQ(bot->team, Team::Blue);
}

struct BotScene {
    CombatFixture f{Team::Blue, 9};
    StateController *bot = nullptr;
    TankController *tank = nullptr;
    std::shared_ptr<BotStateGraph> graph = std::make_shared<BotStateGraph>();

    BotScene() {
        tank = f.BotTank({0, 0, 0}, Team::Red);
        bot = Brain(tank);
        f.Frames(3);
        bot->UseGraph(graph);
        bot->aiActive = true;
    }
    // The flick's direction, from the pen's speed one step later.
    Vector3 FlickDirection() {
        f.Frames(1);
        Vector3 v = bot->pencilRB ? bot->pencilRB->velocity() : Vector3::zero();
        return Vector3(v.x, 0, v.z).normalized();
    }
};

// The seven-direction sweep: a wall ahead turns the flick; walls all round flick toward the wish anyway.
TEST(BotSweep, FirstFreeDirectionOrTheWishedOne) {
    struct Row {
        std::vector<Vector3> walls;
        bool turned;
    };
    for (const Row &row : {Row{{}, false}, Row{{{0, 1, 2}}, true},
                           Row{{{0, 1, 2.5f}, {0, 1, -2.5f}, {2.5f, 1, 0}, {-2.5f, 1, 0}}, false}}) {
        BotScene s;
        for (Vector3 at : row.walls)
            s.f.Wall(at, {6, 2, 1.0f});
        if (row.walls.size() == 4) {
            s.f.Wall({2.5f, 1, 0}, {1, 2, 6});
            s.f.Wall({-2.5f, 1, 0}, {1, 2, 6});
        }
        s.bot->SpawnPencil();
        s.bot->ThrowFreeDirection({0, 0, 5}, 1.35f);
        EXPECT_TRUE(s.bot->penThrowed);
        Vector3 d = s.FlickDirection();
        if (row.turned)
            EXPECT_LT(d.z, 0.9f) << "a wall ahead turns the flick";
        else
            EXPECT_GT(d.z, 0.9f) << row.walls.size();
    }
}

// A pen that an action or the relay removed is not read; one that never tips does not stop the bot for good.
TEST(BotPen, RemovedOrStandingPenNeverStopsTheBot) {
    BotScene s;
    s.f.gm->turn = 0;
    s.bot->SpawnPencil();
    ASSERT_TRUE(s.bot->pencilObj);
    s.bot->DeletePen();
    s.f.Frames(5);
    EXPECT_FALSE(s.bot->endMove);

    // An attack bot whose pen still stands at the action phase: the pen goes, the next round brings one.
    s.bot->SpawnPencil();
    s.bot->TransitionToState(&s.graph->attack);
    s.bot->throwTimer = 100;
    s.f.Frames(3);
    s.f.gm->turn = 1;
    s.f.Frames(2);
    EXPECT_FALSE(s.bot->pencilObj) << "the standing pen is taken away";
    s.f.gm->turn = 0;
    s.bot->SpawnPencil();
    EXPECT_TRUE(s.bot->pencilObj);
}

// Staying put keeps the state and its time; a real switch resets the time. The look searches no oftener
// than every tenth of a second, with one timer for every bot that shares it.
TEST(BotStates, RemainKeepsTheStateAndTheLookTimerIsShared) {
    BotScene s;
    s.bot->stateTimeElapsed = 2;
    s.bot->TransitionToState(s.bot->remainState);
    EXPECT_EQ(s.bot->currentState, &s.graph->patrol);
    EXPECT_FLOAT_EQ(s.bot->stateTimeElapsed, 2);
    s.bot->TransitionToState(&s.graph->chase);
    EXPECT_EQ(s.bot->currentState, &s.graph->chase);
    EXPECT_FLOAT_EQ(s.bot->stateTimeElapsed, 0);

    StateController *other = Brain(s.f.BotTank({3, 0, 0}, Team::Blue));
    s.f.Frames(2);
    s.graph->look.searchingTimer = 0;
    int found = 0;
    for (int i = 0; i < 12; ++i) {
        found += s.graph->look.Decide(*s.bot);
        found += s.graph->look.Decide(*other);
    }
    // Each ask adds one frame time to the shared timer; a search happens when it passes 0.1 s.
    int asksPerSearch = 0;
    for (float t = 0; t <= LookDecision::SearchInterval; t += Time::deltaTime)
        ++asksPerSearch;
    ASSERT_GT(asksPerSearch, 2);
    EXPECT_EQ(found, 24 / asksPerSearch);
    EXPECT_TRUE(s.bot->enemyTarget || other->enemyTarget);
}
} // namespace
