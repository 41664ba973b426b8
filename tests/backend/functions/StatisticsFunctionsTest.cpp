#include <gtest/gtest.h>

#include "FunctionFixture.h"
#include "engine/Log.h"

using nlohmann::json;

namespace {
class StatisticsFunctionsTest : public FunctionFixture {
protected:
    json WriteStatistics(const json &list) { return Call("UpdateStatistics", ticket, {{"statistics", list}}); }
};

// Direct statistics writes of a hostile client: refused whole, nothing stored.
struct ForgedStatistic {
    const char *name;
    int value;
};

class ForgedStatistics : public StatisticsFunctionsTest, public ::testing::WithParamInterface<ForgedStatistic> {};

TEST_P(ForgedStatistics, AreRefusedAndChangeNothing) {
    const ForgedStatistic &c = GetParam();
    auto before = Stats();
    LogCapture log;
    json reply = WriteStatistics(json::array({{{"name", "GunsMade"}, {"value", 0}}, {{"name", c.name}, {"value", c.value}}}));
    EXPECT_EQ(ErrorCode(reply), 1000) << c.name;
    EXPECT_EQ(Stats(), before) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UpdateStatistics refused")) << "the forgery leaves no trace";
}

INSTANTIATE_TEST_SUITE_P(Table, ForgedStatistics,
                         ::testing::Values(ForgedStatistic{"AmountDamage", 2147483647},
                                           ForgedStatistic{"Level", 10000000}, ForgedStatistic{"Level", 1},
                                           ForgedStatistic{"Wins", 1000}, ForgedStatistic{"Losses", -5},
                                           ForgedStatistic{"GunsSold", 3}, ForgedStatistic{"UpgradeProgress", 40},
                                           ForgedStatistic{"Kills", 7}, ForgedStatistic{"SomethingNew", 1}));

TEST_F(StatisticsFunctionsTest, GunsMadeStaysTheServersCountWhateverTheClientWrites) {
    Set({{"statistics", {{"GunsMade", 4}}}});
    for (int written : {5, 1000000, 3, -1}) {
        EXPECT_EQ(ErrorCode(WriteStatistics(json::array({{{"name", "GunsMade"}, {"value", written}}}))), 0);
        EXPECT_EQ(Stats()["GunsMade"], 4) << written;
    }
}

TEST_F(StatisticsFunctionsTest, TheLeaderboardShowsOnlyWhatBattlesPaid) {
    WriteStatistics(json::array({{{"name", "AmountDamage"}, {"value", 2147483647}}}));
    json board = Call("GetLeaderboard", ticket, {{"statistic", "AmountDamage"}, {"count", 10}});
    for (const json &entry : board["data"]["entries"])
        EXPECT_NE(entry["value"], 2147483647);
}

// The first case: "Level" (or "AmountDamage") written, then "LevelUp": now only what the damage
// total reached through the level table is paid, each level once.
TEST_F(StatisticsFunctionsTest, LevelUpPaysOnlyLevelsTheDamageReachedEachOnce) {
    int paper = Balances()["PA"];
    WriteStatistics(json::array({{{"name", "Level"}, {"value", 10000000}}}));
    WriteStatistics(json::array({{{"name", "AmountDamage"}, {"value", 2147483647}}}));
    EXPECT_EQ(Message(Function("LevelUp", {})), "1");
    EXPECT_EQ(Balances()["PA"], paper);

    // Seed table: level 2 at 300, level 3 at 800. A damage total of 900 reaches both, one per call.
    Set({{"statistics", {{"AmountDamage", 900}}}, {"data", {{"newLevel", "true"}}}});
    EXPECT_EQ(Message(Function("LevelUp", {})), "2");
    EXPECT_EQ(Balances()["PA"], paper + 400);
    EXPECT_EQ(UserData("newLevel"), "true");
    EXPECT_EQ(Message(Function("LevelUp", {})), "3");
    EXPECT_EQ(Balances()["PA"], paper + 400 + 600);
    EXPECT_EQ(UserData("newLevel"), "false");
    EXPECT_EQ(Message(Function("LevelUp", {})), "3");
    EXPECT_EQ(Balances()["PA"], paper + 1000);

    // A level lowered on the store (as an old direct write could) is not paid again on the way back up.
    Set({{"statistics", {{"Level", 1}}}, {"data", {{"newLevel", "true"}}}});
    EXPECT_EQ(Message(Function("LevelUp", {})), "2");
    EXPECT_EQ(Message(Function("LevelUp", {})), "3");
    EXPECT_EQ(Balances()["PA"], paper + 1000);
}

TEST_F(StatisticsFunctionsTest, AStoredLevelAboveTheDamageTotalIsHeldToIt) {
    // As a store written before the statistics were the server's may hold.
    Set({{"statistics", {{"Level", 10000000}, {"AmountDamage", 900}}}, {"data", {{"newLevel", "true"}}}});
    int paper = Balances()["PA"];
    EXPECT_EQ(Message(Function("GetLevelReward", {})), "NO_LEVEL");
    EXPECT_EQ(Message(Function("LevelUp", {})), "3");
    EXPECT_EQ(Stats()["Level"], 3);
    EXPECT_EQ(Balances()["PA"], paper);
}
} // namespace
