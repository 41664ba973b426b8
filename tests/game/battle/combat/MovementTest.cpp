/*
 * Checks that a tank reaches, or correctly fails to reach, the point it was sent to. A test gives
 * the destination directly, through the navigation agent or by flicking a pen, then sets the turn
 * to 1 and lets frames pass. Driving happens in the action phase, and the outcome is judged from
 * the tank's position, its bumper flag and the agent's destination state.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "game/battle/combat/NavigationAgent.h"
#include "game/battle/combat/PencilManager.h"
#include "game/battle/combat/TankBody.h"
#include "game/battle/combat/TankBumper.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"

namespace {
// One drive; expectedEnd differs from target where the target is ignored or cannot be reached in
// the time given.
struct Drive {
    Vector3 target;
    float freeze;
    Vector3 expectedEnd;
};

class DriveTest : public ::testing::TestWithParam<Drive> {};

// Turn in place to within 1 degree, then straight to within 0.1 of the point; the origin means no target.
TEST_P(DriveTest, TurnsThenDrives) {
    const Drive &c = GetParam();
    CombatFixture f;
    TankController *tank = f.PlayerTank({0, 0, 0});
    f.Frames(3);
    tank->target = c.target;
    tank->isTargetSet = true;
    f.gm->turn = 1;
    // The freeze is written one frame into the action phase, after the tank has had a frame to
    // take in the phase change.
    f.Frames(1);
    tank->targetFreeze = c.freeze;
    bool movedWhileTurning = false;
    for (int i = 0; i < 250; ++i) {
        // The state is sampled before and after the frame, so the frame in which the turn
        // finishes, when driving may already begin, is not counted against the tank.
        bool turning = !tank->rotated;
        Vector3 before = tank->transform()->position();
        f.Frames(1);
        if (turning && !tank->rotated && tank->transform()->position() != before)
            movedWhileTurning = true;
    }
    EXPECT_FALSE(movedWhileTurning);
    EXPECT_LT(Vector3::Distance(tank->transform()->position(), c.expectedEnd), 0.11f);
}

// The run lasts 250 x 0.02 = 5 s. At 3 units a second divided by a freeze of 3, the target at 20
// is only approached as far as 5. The point (0.05, 0, 0.05) is about 0.07 away, already within
// 0.1, so the tank stays.
INSTANTIATE_TEST_SUITE_P(Targets, DriveTest,
                         ::testing::Values(Drive{{0, 0, 4}, 1, {0, 0, 4}}, Drive{{3, 0, -3}, 1, {3, 0, -3}},
                                           Drive{{0, 0, 0}, 1, {0, 0, 0}}, Drive{{0.05f, 0, 0.05f}, 1, {0, 0, 0}},
                                           Drive{{0, 0, 20}, 3, {0, 0, 5}}));

TEST(MovementTest, FrozenTankDrivesAtAThirdOfItsSpeed) {
    CombatFixture f;
    TankController *tank = f.PlayerTank({0, 0, 0});
    f.Frames(3);
    tank->target = {0, 0, 30};
    tank->isTargetSet = true;
    f.gm->turn = 1;
    f.Frames(5); // already facing +z
    float start = tank->transform()->position().z;
    tank->targetFreeze = 3;
    f.Seconds(1.0f);
    EXPECT_NEAR(tank->transform()->position().z - start, 3.0f / 3, 0.05f);
}

// A wall against the front bumper blocks a drive into it; turning away frees the bumper, so the same
// contact does not hold the tank for good.
TEST(MovementTest, WallAheadBlocksOnlyTheWayIntoIt) {
    CombatFixture f;
    TankController *tank = f.PlayerTank({0, 0, 0});
    f.Wall({0, 0.5f, 1.0f}, {4, 1, 0.4f});
    f.Frames(3);
    tank->target = {0, 0, 5};
    tank->isTargetSet = true;
    f.gm->turn = 1;
    f.Seconds(1.0f);
    EXPECT_TRUE(tank->tankBody->bumper->isHitSomething);
    EXPECT_NEAR(tank->transform()->position().z, 0, 1e-3f);

    f.gm->turn = 0;
    f.Frames(2);
    tank->target = {0, 0, -4};
    tank->isTargetSet = true;
    f.gm->turn = 1;
    // Long enough for the half turn and the 4 units back, which take about 1.3 s at full speed.
    f.Seconds(3.0f);
    EXPECT_FALSE(tank->tankBody->bumper->isHitSomething);
    EXPECT_LT(Vector3::Distance(tank->transform()->position(), {0, 0, -4}), 0.11f);
}

TEST(MovementTest, FlickedPenTipsAndTheTankDrivesThere) {
    CombatFixture f;
    TankController *tank = f.PlayerTank({0, 0, 0});
    PencilManager *pens = GameObject::Create("Pens")->AddComponent<PencilManager>();
    f.Frames(3);
    f.gm->turn = 0;
    // The controller is disabled, so this value does not count down by itself; the 0.6 s wait
    // after the pen's move is chosen to exceed it.
    f.gm->remainTimePerTurn = 0.5;
    f.gm->actionState = 0;
    pens->SpawnPencil();
    ASSERT_TRUE(pens->pencilObj);
    pens->Flick({0.5f, 0.3f, 0}, {0.5f, 0.4f, 0}); // not longer than 0.1: nothing
    EXPECT_FALSE(pens->madeSwipe);
    pens->Flick({0.5f, 0.3f, 0}, {0.5f, 0.6f, 0});
    EXPECT_TRUE(pens->madeSwipe);
    ASSERT_TRUE(Engine::RunUntil([&] { return pens->endMove; }, 3));
    f.Seconds(0.6f);
    EXPECT_FALSE(pens->pencilObj) << "removed after the rest of the phase";
    ASSERT_TRUE(tank->isTargetSet);
    EXPECT_GT(tank->target.z, 0.3f) << "blue flicks toward +z";
    EXPECT_LT(std::fabs(tank->target.x), tank->target.z);
}
// A bot sent to exactly the origin drives there: the point is a destination like any other.
TEST(MovementTest, BotDrivesToTheOriginWhenSentThere) {
    CombatFixture f;
    f.PlayerTank({0, 0, -6});
    TankController *bot = f.BotTank({3, 0, 3}, Team::Red);
    f.Frames(3);
    NavigationAgent *agent = bot->GetComponent<NavigationAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->HasDestination());
    f.gm->turn = 1;
    // Set after the switch to the action phase, since an aim-phase frame would clear it. The agent
    // records separately whether it has a destination, so a zero vector is valid here.
    agent->SetDestination(Vector3::zero());
    bot->isTargetSet = true;
    EXPECT_TRUE(agent->HasDestination());
    f.Seconds(5.0f);
    EXPECT_LT(Vector3::Distance(bot->transform()->position(), Vector3::zero()), 0.11f);

    f.gm->turn = 0;
    f.Frames(1);
    EXPECT_FALSE(agent->HasDestination()) << "the aim phase clears it";
}
} // namespace
