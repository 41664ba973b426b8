#include <gtest/gtest.h>

#include "FunctionFixture.h"

using nlohmann::json;

namespace {
// Every video reward needs a view that the ad service saw watched to its end, used once.
class VideoRewardFunctionsTest : public FunctionFixture {
protected:
    VideoRewardFunctionsTest() {
        service.AddFunction("TestGrantUpgrading", [](ServerFunctionContext &context, const FunctionArgs &) {
            ItemRecord item = context.GrantItem("PaperGun", {{"towerUpgrade1", "0"},
                                                             {"itemTimeUpgrade", "towerUpgrade1"},
                                                             {"valueTimeUpgrade", "2"},
                                                             {"timeUpgrade", std::to_string(context.Now())}});
            return json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
        });
        // A running research of the second base gun (600 s in the seed), started now.
        Set({{"statistics", {{"Level", 3}, {"AmountDamage", 800}}}});
        Call("UpdateUserData", ticket,
             {{"data", {{"InvestigateGun", "BulletGun"}, {"TimeBasaGun", std::to_string(clock.now->load())}}}});
        upgrading = Function("TestGrantUpgrading", {})["data"]["result"]["instanceId"];
    }

    // Each reward call as the client sends it after a finished video, and what it changed.
    json Reward(const std::string &placement, const std::string &who = "") {
        if (placement == "ReduceInvestigateTime")
            return Function("ReduceInvestigateTime", {{"GoldPrice", "0"}, {"NewTime", 300}}, who);
        if (placement == "ReduceUpgradeTime")
            return Function("ReduceUpgradeTime", {{"InstanceItemID", upgrading}, {"GoldPrice", "0"}, {"NewTime", 300}},
                            who);
        if (placement == "OpenPen_1")
            return Function("UnlockPen", {{"GluePrice", "0"},
                                          {"PaperPrice", "0"},
                                          {"GoldPrice", "0"},
                                          {"availableItems", "1,1"},
                                          {"currentItem", "1"}},
                            who);
        return Function("SpinRoulette", {}, who);
    }
    // What the player's state says of the rewards carried out so far.
    std::string State() {
        std::string upgradeStart;
        for (const json &item : Items())
            if (item["instanceId"] == upgrading)
                upgradeStart = item["customData"]["timeUpgrade"];
        return UserData("TimeBasaGun") + "|" + upgradeStart + "|" + UserData("availablePens") + "|" +
               UserData("rouletteSector");
    }
    // A pending battle reward, which the roulette needs.
    void PendingReward() {
        Set({{"data", {{"hasReward", "true"}, {"pendingBattleReward", R"({"PA":10,"GL":5})"}}}});
    }

    std::string upgrading;
};

const char *const Placements[] = {"OpenPen_1", "ReduceUpgradeTime", "ReduceInvestigateTime", "GetX4Reward"};

class EachPlacement : public VideoRewardFunctionsTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(EachPlacement, IsRefusedWithoutACompletedViewAndPaidOncePerView) {
    std::string placement = GetParam();
    PendingReward();
    std::string before = State();
    // No view; a view of another placement; a view of another player; a view reported before its end; a
    // skipped view: none of them pays.
    EXPECT_EQ(Message(Reward(placement)), "NOT_VERIFIED");
    for (const char *other : Placements) {
        if (other != placement) {
            EXPECT_TRUE(WatchVideo(other));
        }
    }
    EXPECT_TRUE(WatchVideo(placement, 3.0, Login("device-2")));
    EXPECT_FALSE(WatchVideo(placement, 2.9));
    json open = Call("OpenAdView", ticket, {{"placement", placement}});
    adClock += 5;
    EXPECT_FALSE(Call("FinishAdView", ticket, {{"viewId", open["data"]["viewId"]}, {"watched", false}})["data"]["completed"]);
    EXPECT_EQ(Message(Reward(placement)), "NOT_VERIFIED");
    EXPECT_EQ(State(), before);

    ASSERT_TRUE(WatchVideo(placement));
    EXPECT_EQ(Message(Reward(placement)), "GOOD");
    std::string after = State();
    EXPECT_NE(after, before);
    // The same view does not pay twice (the roulette answers its drawn sector again, but draws nothing new).
    json again = Reward(placement);
    if (placement == "GetX4Reward") {
        EXPECT_EQ(Message(again), "GOOD");
    } else {
        EXPECT_NE(Message(again), "GOOD");
    }
    EXPECT_EQ(State(), after);
}

INSTANTIATE_TEST_SUITE_P(Table, EachPlacement, ::testing::ValuesIn(Placements));

// The issue's case: twenty research speed-up calls in one second no longer end a 600 s research; each
// watched video takes the title's 300 s off, once.
TEST_F(VideoRewardFunctionsTest, TwentyVideoCallsInOneSecondEndNoResearch) {
    long long start = std::stoll(UserData("TimeBasaGun"));
    for (int i = 0; i < 20; ++i) {
        json open = Call("OpenAdView", ticket, {{"placement", "ReduceInvestigateTime"}});
        Call("FinishAdView", ticket, {{"viewId", open["data"]["viewId"]}, {"watched", true}});
        EXPECT_EQ(Message(Reward("ReduceInvestigateTime")), "NOT_VERIFIED");
    }
    clock.now->fetch_add(1);
    EXPECT_EQ(Message(Function("OpenBaseGun", {})), "NOT_READY");
    EXPECT_EQ(std::stoll(UserData("TimeBasaGun")), start);
    ASSERT_TRUE(WatchVideo("ReduceInvestigateTime"));
    EXPECT_EQ(Message(Reward("ReduceInvestigateTime")), "GOOD");
    EXPECT_EQ(std::stoll(UserData("TimeBasaGun")), start - 300);
}

// A player watches one video at a time: views opened side by side complete at most one of them.
TEST_F(VideoRewardFunctionsTest, ParallelViewsCompleteOneAtATime) {
    std::vector<std::string> views;
    for (int i = 0; i < 5; ++i)
        views.push_back(Call("OpenAdView", ticket, {{"placement", "ReduceInvestigateTime"}})["data"]["viewId"]);
    adClock += 3;
    int completed = 0;
    for (const std::string &view : views)
        completed += Call("FinishAdView", ticket, {{"viewId", view}, {"watched", true}})["data"]["completed"].get<bool>();
    EXPECT_EQ(completed, 1);
}

TEST_F(VideoRewardFunctionsTest, AdViewsAreCheckedLikeEveryRequest) {
    EXPECT_EQ(ErrorCode(Call("OpenAdView", ticket, {{"placement", "EverythingFree"}})), 1000);
    EXPECT_EQ(ErrorCode(Call("OpenAdView", "", {{"placement", "GetX4Reward"}})), 1003);
    EXPECT_EQ(ErrorCode(Call("FinishAdView", ticket, {{"viewId", std::string(1000, 'a')}, {"watched", true}})), 1000);
    EXPECT_EQ(ErrorCode(Call("FinishAdView", ticket, {{"viewId", "1-00"}, {"watched", "yes"}})), 1000);
    EXPECT_FALSE(Call("FinishAdView", ticket, {{"viewId", "1-00"}, {"watched", true}})["data"]["completed"]);
}

// The roulette's multiplier is the server's draw, with the wheel's odds: x4 one sector, x3 two, x2 three.
struct Draw {
    uint64_t random;
    int sector, multiplier;
};

class RouletteDraws : public VideoRewardFunctionsTest, public ::testing::WithParamInterface<Draw> {};

TEST_P(RouletteDraws, PayThePendingRewardTimesTheDrawnSector) {
    const Draw &d = GetParam();
    PendingReward();
    nextRandom = d.random;
    int paper = Balances()["PA"], glue = Balances()["GL"];
    ASSERT_TRUE(WatchVideo("GetX4Reward"));
    json spin = Function("SpinRoulette", {});
    EXPECT_EQ(spin["data"]["result"]["Sector"], d.sector);
    EXPECT_EQ(spin["data"]["result"]["Multiplier"], d.multiplier);
    // The client's claim of x4 does not matter; the drawn multiplier does.
    json paid = Function("AppendReward", {{"GlueReward", 20}, {"PaperReward", 40}});
    EXPECT_EQ(paid["data"]["result"]["Multiplier"], d.multiplier);
    EXPECT_EQ(Balances()["PA"], paper + 10 * d.multiplier);
    EXPECT_EQ(Balances()["GL"], glue + 5 * d.multiplier);
}

INSTANTIATE_TEST_SUITE_P(Table, RouletteDraws,
                         ::testing::Values(Draw{0, 0, 4}, Draw{1, 1, 2}, Draw{2, 2, 3}, Draw{3, 3, 2}, Draw{4, 4, 3},
                                           Draw{5, 5, 2}, Draw{6, 0, 4}));

// The issue's case: "AppendReward" claiming x4 with no video and no spin pays the reward once.
TEST_F(VideoRewardFunctionsTest, AppendRewardWithoutASpinPaysOnce) {
    PendingReward();
    int paper = Balances()["PA"];
    EXPECT_EQ(Message(Function("SpinRoulette", {})), "NOT_VERIFIED");
    json paid = Function("AppendReward", {{"GlueReward", 20}, {"PaperReward", 40}});
    EXPECT_EQ(Message(paid), "ADJUSTED");
    EXPECT_EQ(Balances()["PA"], paper + 10);
}
} // namespace
