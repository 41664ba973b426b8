// Two game processes play one "1x1" battle against each other through a tanks-server process.
#include "TwoProcessFixture.h"
#include "server/backend/SqliteDatabase.h"

using namespace twoprocess;

namespace {
using TwoProcessBattleTest = TwoProcessFixture;
} // namespace

TEST_F(TwoProcessBattleTest, TwoHumansPlayOneBattleAndEachSavesItsOwnResult) {
    Run run;
    PlayBattle(run);
    if (HasFatalFailure())
        return;
    run.server->Signal(SIGTERM);
    EXPECT_EQ(run.server->WaitFor(10), 0);

    const std::string &aLog = run.aLog, &bLog = run.bLog;
    ASSERT_EQ(run.aExit, 0) << aLog;
    ASSERT_EQ(run.bExit, 0) << bLog;
    std::optional<Outcome> aSaw = BattleOver(aLog), bSaw = BattleOver(bLog);
    ASSERT_TRUE(aSaw) << aLog;
    ASSERT_TRUE(bSaw) << bLog;

    // One room, two humans, no bots; one side each.
    EXPECT_EQ(aSaw->room, bSaw->room);
    for (const Outcome *o : {&*aSaw, &*bSaw}) {
        EXPECT_EQ(o->players, 2);
        EXPECT_EQ(o->bots, 0);
    }
    EXPECT_NE(aSaw->side, bSaw->side);
    EXPECT_EQ(aSaw->winner, bSaw->winner);
    EXPECT_NE(aSaw->result, bSaw->result) << "one wins, the other loses";

    // Both counted every round of the battle: the master ended each round once and the other followed.
    for (std::string name : {"a", "b"})
        EXPECT_NE(ReadFile(dir / name / "analytics.jsonl")
                      .find(R"({"name":"Battle_CountOfTurns","parameters":{"count":17,"modeType":"1x1"})"),
                  std::string::npos)
            << name;

    // The store: one round result per player, the one that player's client decided.
    std::map<std::string, std::vector<std::string>> results;
    {
        SqliteDatabase store((dir / "server" / "server.sqlite").string());
        SqliteStatement rows = store.Query("SELECT a.device_id, e.arguments FROM function_events e JOIN accounts a "
                                           "ON a.seq = e.account WHERE e.function_name = 'FinishRound'");
        while (rows.Step())
            results[rows.Text(0)].push_back(rows.Text(1));
    }
    ASSERT_EQ(results.size(), 2u);
    for (auto [device, saw] : {std::pair{"device-a", &*aSaw}, std::pair{"device-b", &*bSaw}}) {
        ASSERT_EQ(results[device].size(), 1u) << device;
        EXPECT_NE(results[device][0].find("\"RoundRslt\":\"" + saw->result + "\""), std::string::npos)
            << device << ": " << results[device][0];
    }
}
