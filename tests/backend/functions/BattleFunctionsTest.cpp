/*
 * Checks how a battle is opened, verified and paid. "BreakWeapon" takes the start of the player's
 * current room and wears the gun, "FinishRound" compares the client's result with the relay's
 * record of that room, and "UpdateFinishRound" may later turn a saved death into a win. The tests
 * write the record through the ledger, so they decide what the server can see apart from what the
 * client claims. A reward waits in the player's data until the account functions show and credit
 * it. Two tables hold outcomes the record contradicts and outcomes it supports.
 */
#include <gtest/gtest.h>

#include "FunctionFixture.h"

using nlohmann::json;

namespace {
// The battle functions against the real service, with the relay's record of the player's room beside it.
class BattleFunctionsTest : public FunctionFixture {
protected:
    explicit BattleFunctionsTest(bool withLedger = true) : FunctionFixture(withLedger) {}
    // The durability is stored as text in the item's custom data. A missing gun gives -100, which
    // no test expects, so it cannot pass for a worn-out one.
    int Durability(const std::string &instanceId) {
        for (const json &item : Items())
            if (item["instanceId"] == instanceId)
                return std::stoi(item["customData"]["currentDurability"].get<std::string>());
        return -100;
    }
    // Sends the client's claim alone. What the room records is set separately with Won, Lost or
    // direct edits of the ledger.
    json Finish(const std::string &outcome, int damage, int kills = 0) {
        return Function(
            "FinishRound",
            {{"RoundDmg", damage}, {"RoundKills", kills}, {"RoundRslt", outcome}, {"RoundGun", "PaperGun"}});
    }
    // A battle room of the mode with the player (blue in team modes) and a bot side, its start taken.
    std::string StartBattle(const std::string &mode = "1x1", int durability = 5) {
        // The room has to exist before the call below, which otherwise answers "NO_BATTLE". A gun
        // granted with 5 has 4 left when this returns.
        ledger->OpenBattle(mode, {player});
        std::string gun = GrantGun(durability);
        EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", gun}})), "GOOD");
        return gun;
    }
    // The room as it stands when the player's side has won by elimination, the player with these figures.
    void Won(int damage, int kills) {
        // The minute matters: a win reported in the second the battle started is refused even with
        // the other side wiped out.
        ledger->Advance(60);
        ledger->SetMember(player, "DamageAmount", int32_t(damage));
        ledger->SetMember(player, "Kills", int32_t(kills));
        ledger->SetRoom("RedTeamPlayers", int32_t(0));
    }
    // The mirror of Won: the player is dead and the blue side, which is the player's, is empty.
    void Lost(int damage, int kills) {
        ledger->Advance(60);
        ledger->SetMember(player, "DamageAmount", int32_t(damage));
        ledger->SetMember(player, "Kills", int32_t(kills));
        ledger->SetMember(player, "Alive", int32_t(0));
        ledger->SetRoom("BlueTeamPlayers", int32_t(0));
    }
};

TEST_F(BattleFunctionsTest, DurabilityDropsOncePerRoomAndNeverBelowZero) {
    std::string gun = StartBattle("1x1", 1);
    EXPECT_EQ(Durability(gun), 0);
    // The same room again would open its result a second time.
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", gun}})), "ALREADY_STARTED");
    // A new room lifts "ALREADY_STARTED", so the call now gets as far as the gun, which is refused
    // at 0 and is not taken to -1.
    ledger->OpenBattle("1x1", {player});
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", gun}})), "BROKEN_GUN");
    EXPECT_EQ(Durability(gun), 0);
}

TEST_F(BattleFunctionsTest, BreakWeaponRefusesAGunTheCallerDoesNotOwnAndOutsideARoom) {
    std::string gun = GrantGun(5);
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", gun}})), "NO_BATTLE");
    ledger->OpenBattle("1x1", {player});
    // An ended room counts as no battle, even though the player is still recorded in it.
    ledger->Edit([](BattleRoomRecord &room) { room.endedAt = room.createdAt + 1; });
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", gun}})), "NO_BATTLE");
    // Neither refusal above has cost the gun any durability.
    EXPECT_EQ(Durability(gun), 5);
    std::string other = Login("device-2");
    std::string theirs = GrantGun(5, "PaperGun", other);
    ledger->OpenBattle("1x1", {player});
    // A gun of another player and an id that does not exist get the same answer.
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", theirs}})), "NO_GUN");
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", "no-such-item"}})), "NO_GUN");
}

// A result needs a started battle and closes it. The repeat is told "ALREADY_SAVED" and adds
// nothing to the statistics.
TEST_F(BattleFunctionsTest, ResultIsAcceptedOncePerBattle) {
    EXPECT_EQ(Message(Finish("win", 100)), "NO_BATTLE");
    std::string gun = StartBattle();
    Won(100, 1);
    json answer = Finish("win", 100, 1);
    EXPECT_EQ(Message(answer), "GOOD");
    EXPECT_EQ(answer["data"]["result"]["AmountDamage"], 100);
    EXPECT_EQ(answer["data"]["result"]["Wins"], 1);
    EXPECT_EQ(Message(Finish("win", 100, 1)), "ALREADY_SAVED");
    auto stats = Stats();
    EXPECT_EQ(stats["AmountDamage"], 100);
    EXPECT_EQ(stats["Wins"], 1);
    EXPECT_EQ(stats["Kills"], 1);
    EXPECT_EQ(UserData("hasReward"), "true");
    // 20 + 100 / 4 + 30 paper, 5 + 10 glue and the paper gun's drawing, waiting for "GetReward".
    json reward = json::parse(UserData("pendingBattleReward"));
    EXPECT_EQ(reward["PA"], 75);
    EXPECT_EQ(reward["GL"], 15);
    EXPECT_EQ(reward["B1"], 1);
    // A battle's result carries no gold; gold from crates goes through "GetGoldsInBattle".
    EXPECT_EQ(reward["GO"], 0);
    // The next battle opens a new result.
    ledger->OpenBattle("1x1", {player});
    Function("BreakWeapon", {{"InstanceItemID", gun}});
    Lost(50, 0);
    EXPECT_EQ(Message(Finish("loss", 50)), "GOOD");
    EXPECT_EQ(Stats()["Losses"], 1);
    // Statistics add up over battles: 100 from the win and 50 from the loss.
    EXPECT_EQ(Stats()["AmountDamage"], 150);
}

// Results a hostile client sends over the API with a valid ticket: each is refused and writes nothing.
struct ForgedResult {
    const char *what;
    std::string mode;
    // Runs after the battle's start was taken, and shapes the room the server will compare the
    // claim with.
    std::function<void(FakeBattleLedger &, const std::string &player)> room;
    std::string outcome;
    std::string expected;
};

class ForgedResults : public BattleFunctionsTest, public ::testing::WithParamInterface<ForgedResult> {};

// The claim is 100 damage and one kill throughout. The stored battle state is compared as text
// before and after, so a refusal must not close the battle or mark it in any way.
TEST_P(ForgedResults, AreRefusedAndWriteNothing) {
    const ForgedResult &c = GetParam();
    StartBattle(c.mode);
    c.room(*ledger, player);
    std::string before = UserData("battleState");
    EXPECT_EQ(Message(Finish(c.outcome, 100, 1)), c.expected) << c.what;
    EXPECT_EQ(UserData("battleState"), before) << c.what;
    EXPECT_EQ(UserData("hasReward"), "false") << c.what;
    auto stats = Stats();
    EXPECT_EQ(stats["AmountDamage"], 0) << c.what;
    EXPECT_EQ(stats["Wins"] + stats["Losses"], 0) << c.what;
}

// The same figures that both tables claim, so that in the cases using them the outcome alone
// decides.
void Figures(FakeBattleLedger &l, const std::string &p) {
    l.SetMember(p, "DamageAmount", int32_t(100));
    l.SetMember(p, "Kills", int32_t(1));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForgedResults,
    ::testing::Values(
        ForgedResult{"a win in the second the battle started", "1x1",
                     [](FakeBattleLedger &l, const std::string &p) {
                         Figures(l, p);
                         // The other side is empty, but no time has passed since the start.
                         l.SetRoom("RedTeamPlayers", int32_t(0));
                     },
                     "win", "NOT_VERIFIED"},
        ForgedResult{"a loss before any tank could have died", "1x1",
                     [](FakeBattleLedger &l, const std::string &) { l.Advance(10); }, "loss", "NOT_VERIFIED"},
        ForgedResult{"a win while both sides have tanks and rounds are left", "1x1",
                     [](FakeBattleLedger &l, const std::string &p) {
                         Figures(l, p);
                         // Plenty of time, but nobody has been removed from either side and the
                         // rounds have not run out.
                         l.Advance(120);
                     },
                     "win", "NOT_VERIFIED"},
        ForgedResult{"a win of the side that was wiped out", "team",
                     [](FakeBattleLedger &l, const std::string &p) {
                         Figures(l, p);
                         l.Advance(60);
                         // Blue is the player's own side, so this record shows a defeat.
                         l.SetRoom("BlueTeamPlayers", int32_t(0));
                     },
                     "win", "NOT_VERIFIED"},
        ForgedResult{"a negative living count of the player's own side", "team",
                     [](FakeBattleLedger &l, const std::string &p) {
                         Figures(l, p);
                         l.Advance(60);
                         // A count below zero reads as wiped out, not as a sign of victory, while
                         // the red side still has its tanks.
                         l.SetRoom("BlueTeamPlayers", int32_t(-1));
                     },
                     "win", "NOT_VERIFIED"},
        ForgedResult{"rounds run out with the other side's damage higher", "1x1",
                     [](FakeBattleLedger &l, const std::string &p) {
                         Figures(l, p);
                         // Long enough for the rounds to have been played, so the refusal rests on
                         // the damage: 10 for blue against 11 for red.
                         l.Advance(400);
                         l.SetRoom("Turns", int32_t(0));
                         l.SetRoom("BlueTeamDamage", int32_t(10));
                         l.SetRoom("RedTeamDamage", int32_t(11));
                     },
                     "win", "NOT_VERIFIED"},
        ForgedResult{"rounds written out long before they could have been played", "1x1",
                     [](FakeBattleLedger &l, const std::string &p) {
                         Figures(l, p);
                         l.Advance(60);
                         // The rounds are spent and blue leads, but after 60 seconds. The accepted
                         // cases of this mode wait 18 + 17 * 10 = 188 seconds.
                         l.SetRoom("Turns", int32_t(0));
                         l.SetRoom("BlueTeamDamage", int32_t(100));
                     },
                     "win", "NOT_VERIFIED"},
        ForgedResult{"a team-only \"none\" in a 1x1 battle", "1x1",
                     [](FakeBattleLedger &l, const std::string &) { l.Advance(60); }, "none", "NOT_VERIFIED"},
        ForgedResult{"a win of an earlier room after joining a new one", "1x1",
                     [](FakeBattleLedger &l, const std::string &p) {
                         Figures(l, p);
                         l.Advance(60);
                         l.SetRoom("RedTeamPlayers", int32_t(0));
                         // The start was taken in the earlier room. The new one also shows a win,
                         // but "BreakWeapon" was not called for it, so the result matches neither.
                         l.OpenBattle("1x1", {p});
                         l.Advance(60);
                         l.SetRoom("RedTeamPlayers", int32_t(0));
                     },
                     "win", "NOT_VERIFIED"},
        ForgedResult{"a free-for-all win with other tanks still alive", "dm",
                     [](FakeBattleLedger &l, const std::string &p) {
                         Figures(l, p);
                         l.Advance(60);
                         // Free-for-all counts living tanks in "Players": three left means that
                         // the battle is still open.
                         l.SetRoom("Players", int32_t(3));
                     },
                     "win", "NOT_VERIFIED"},
        ForgedResult{"a free-for-all win of a dead tank", "dm",
                     [](FakeBattleLedger &l, const std::string &p) {
                         Figures(l, p);
                         l.Advance(60);
                         // One tank is left standing, as in an accepted win, but the player is
                         // dead, so it is somebody else's.
                         l.SetMember(p, "Alive", int32_t(0));
                         l.SetRoom("Players", int32_t(1));
                     },
                     "win", "NOT_VERIFIED"}),
    [](const ::testing::TestParamInfo<ForgedResult> &info) { return "Case" + std::to_string(info.index); });

// The outcomes the record does show are paid.
struct TrueResult {
    const char *what;
    std::string mode;
    std::function<void(FakeBattleLedger &, const std::string &player)> room;
    std::string outcome;
};

class TrueResults : public BattleFunctionsTest, public ::testing::WithParamInterface<TrueResult> {};

// The counterpart of the refused table: it guards against checks so strict that honest results go
// unpaid.
TEST_P(TrueResults, ArePaid) {
    const TrueResult &c = GetParam();
    StartBattle(c.mode);
    // Applied before the case's own edits, so a case needs to describe the outcome alone.
    Figures(*ledger, player);
    c.room(*ledger, player);
    EXPECT_EQ(Message(Finish(c.outcome, 100, 1)), "GOOD") << c.what;
    EXPECT_EQ(Stats()["AmountDamage"], 100) << c.what;
}

// The loss and the team battle's "none" pass after 30 seconds with no other change to the room,
// while the refused table turns a loss down after 10. Time is what separates these two.
INSTANTIATE_TEST_SUITE_P(
    Table, TrueResults,
    ::testing::Values(
        TrueResult{"the other side wiped out", "team",
                   [](FakeBattleLedger &l, const std::string &) {
                       l.Advance(40);
                       l.SetRoom("RedTeamPlayers", int32_t(0));
                   },
                   "win"},
        TrueResult{"both counts gone below zero: blue wins", "team",
                   [](FakeBattleLedger &l, const std::string &) {
                       l.Advance(40);
                       // Counts can fall below zero, so a side is out at zero or less. With both
                       // sides out the win goes to blue.
                       l.SetRoom("RedTeamPlayers", int32_t(-1));
                       l.SetRoom("BlueTeamPlayers", int32_t(0));
                   },
                   "win"},
        TrueResult{"rounds out, blue ahead, the last round's count still in flight", "1x1",
                   [](FakeBattleLedger &l, const std::string &) {
                       // 18 + 17 * 10 = 188 seconds. One round is still shown as left, and the
                       // result is accepted all the same, because the client may report before the
                       // last count arrives.
                       l.Advance(18 + 17 * 10);
                       l.SetRoom("Turns", int32_t(1));
                       l.SetRoom("BlueTeamDamage", int32_t(100));
                   },
                   "win"},
        TrueResult{"rounds out with equal damage: blue", "1x1",
                   [](FakeBattleLedger &l, const std::string &) {
                       l.Advance(18 + 17 * 10);
                       // Neither team's damage was written, so the two are equal, and the tie goes
                       // to blue. The 100 from Figures belongs to the player's own record, not to
                       // the team's.
                       l.SetRoom("Turns", int32_t(0));
                   },
                   "win"},
        TrueResult{"a death in a team battle", "team", [](FakeBattleLedger &l, const std::string &) { l.Advance(30); },
                   "none"},
        TrueResult{"the last tank standing", "dm",
                   [](FakeBattleLedger &l, const std::string &) {
                       l.Advance(40);
                       // The last living tank is the player's, whose record has not been marked
                       // dead.
                       l.SetRoom("Players", int32_t(1));
                   },
                   "win"},
        TrueResult{"free-for-all rounds out, the best damage alive", "dm",
                   [](FakeBattleLedger &l, const std::string &) {
                       // 14.5 + 26 * 10 = 274.5 seconds, more than the 188 of a 1x1 battle. With
                       // the rounds out, the player's 100 damage from Figures decides.
                       l.Advance(14.5 + 26 * 10);
                       l.SetRoom("Turns", int32_t(0));
                   },
                   "win"},
        TrueResult{"a loss", "1x1", [](FakeBattleLedger &l, const std::string &) { l.Advance(30); }, "loss"}),
    [](const ::testing::TestParamInfo<TrueResult> &info) { return "Case" + std::to_string(info.index); });

// Damage and kills may arrive as text. The unknown gun name "x" does not stop the result from
// being saved either.
TEST_F(BattleFunctionsTest, NumericTextsAreAcceptedLikeNumbers) {
    StartBattle();
    Lost(42, 2);
    json reply =
        Function("FinishRound", {{"RoundDmg", "42"}, {"RoundKills", "2"}, {"RoundRslt", "loss"}, {"RoundGun", "x"}});
    EXPECT_EQ(Message(reply), "GOOD");
    EXPECT_EQ(Stats()["AmountDamage"], 42);
}

TEST_F(BattleFunctionsTest, DamageAndKillsArePaidAtMostAsTheRoomRecordsThem) {
    StartBattle();
    Won(120, 2);
    // A claim above the record is not refused but cut down: 1000000 damage and 99 kills are saved
    // as 120 and 2.
    json answer = Finish("win", 1000000, 99);
    EXPECT_EQ(Message(answer), "GOOD");
    EXPECT_EQ(answer["data"]["result"]["RoundDmg"], 120);
    EXPECT_EQ(answer["data"]["result"]["RoundKills"], 2);
    EXPECT_EQ(Stats()["AmountDamage"], 120);
    EXPECT_EQ(Stats()["Kills"], 2);
    // A record no battle can reach is held to seven enemies twice over (seed: 280 points the heaviest tank).
    ledger->OpenBattle("1x1", {player});
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    Won(2147483647, 2);
    EXPECT_EQ(Message(Finish("win", 2147483647, 1)), "GOOD");
    // Even the record has a ceiling: 7 * 2 * 280 = 3920 points for one battle, which with the
    // earlier 120 makes 4040.
    EXPECT_EQ(Stats()["AmountDamage"], 120 + 7 * 2 * 280);
    ledger->OpenBattle("1x1", {player});
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    Lost(0, 0);
    // A negative claim counts as no damage; the total stays at 4040 and is not reduced by 500.
    EXPECT_EQ(Message(Finish("loss", -500)), "GOOD");
    EXPECT_EQ(Stats()["AmountDamage"], 120 + 7 * 2 * 280);
}

TEST_F(BattleFunctionsTest, StoredStatisticsNeverWrapAround) {
    // The damage stands 47 below the largest 32-bit value, and the kills and wins are at it.
    // Adding 500 has to stop at 2147483647 and not turn negative.
    Set({{"statistics", {{"AmountDamage", 2147483600}, {"Kills", 2147483647}, {"Wins", 2147483647}}}});
    StartBattle();
    Won(500, 2);
    EXPECT_EQ(Message(Finish("win", 500, 2)), "GOOD");
    auto stats = Stats();
    EXPECT_EQ(stats["AmountDamage"], 2147483647);
    EXPECT_EQ(stats["Kills"], 2147483647);
    EXPECT_EQ(stats["Wins"], 2147483647);
}

TEST_F(BattleFunctionsTest, BadOutcomeIsAnArgumentErrorAndKeepsTheBattleOpen) {
    StartBattle();
    Won(10, 0);
    // An unknown outcome is an error of the request, not a refused result, so the battle stays
    // open and the correct claim on the next line is still paid.
    EXPECT_NE(ErrorCode(Finish("draw", 10)), 0);
    EXPECT_EQ(Message(Finish("win", 10)), "GOOD");
}

TEST_F(BattleFunctionsTest, NewLevelIsFlaggedWhenDamageReachesTheNextLevel) {
    // Seed table: level 2 at 300 damage. A fresh account is level 1.
    StartBattle();
    // 299 is one point short of level 2. The second battle adds 1, so the flag follows the stored
    // total of 300, not the damage of one battle.
    Lost(299, 0);
    Finish("loss", 299);
    EXPECT_NE(UserData("newLevel"), "true");
    StartBattle();
    Lost(1, 0);
    Finish("loss", 1);
    EXPECT_EQ(UserData("newLevel"), "true");
}

// A player who dies in a team battle saves "none" at once, while the team may still win. The later
// update adds the win to that saved result, once, and has nothing to work on before the save.
TEST_F(BattleFunctionsTest, UpdateFinishRoundFollowsADeathSaveOnceTheRoomShowsTheOutcome) {
    StartBattle("team");
    EXPECT_EQ(Message(Function("UpdateFinishRound", {{"RoundRslt", "win"}})), "NOTHING_TO_UPDATE");
    ledger->Advance(30);
    ledger->SetMember(player, "DamageAmount", int32_t(30));
    ledger->SetMember(player, "Alive", int32_t(0));
    EXPECT_EQ(Message(Finish("none", 30)), "GOOD");
    EXPECT_EQ(Stats()["Wins"], 0);
    // The player's side has not won yet.
    EXPECT_EQ(Message(Function("UpdateFinishRound", {{"RoundRslt", "win"}})), "NOT_VERIFIED");
    // From here the record shows the other side wiped out, so the same request that was refused
    // above is accepted. The refusal has not used up the update.
    ledger->SetRoom("RedTeamPlayers", int32_t(0));
    EXPECT_EQ(Message(Function("UpdateFinishRound", {{"RoundRslt", "win"}})), "GOOD");
    EXPECT_EQ(Message(Function("UpdateFinishRound", {{"RoundRslt", "win"}})), "NOTHING_TO_UPDATE");
    EXPECT_EQ(Stats()["Wins"], 1);
    // The death saved 20 + 30 / 4 paper; the win adds its bonus and the drawing once.
    json reward = json::parse(UserData("pendingBattleReward"));
    // 30 / 4 is cut to 7, so the death saved 27 paper, and the win's 30 brings it to 57.
    EXPECT_EQ(reward["PA"], 57);
    EXPECT_EQ(reward["GL"], 10);
    EXPECT_EQ(reward["B1"], 1);
}

// Without the relay's record nothing of a battle is paid: a backend started without a relay.
class UnverifiedBattleTest : public BattleFunctionsTest {
protected:
    // Builds the fixture without the ledger, so the helpers that go through it, such as
    // StartBattle and Won, do not fit these tests.
    UnverifiedBattleTest() : BattleFunctionsTest(false) {}
};

TEST_F(UnverifiedBattleTest, ABackendWithoutTheRelaysRecordPaysNoResultAndNoCrate) {
    std::string gun = GrantGun(5);
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", gun}})), "GOOD");
    // The gun wears even though the battle cannot be checked. Starting a battle works without the
    // record; being paid for it does not.
    EXPECT_EQ(Durability(gun), 4);
    EXPECT_EQ(Message(Finish("win", 100, 1)), "NOT_VERIFIED");
    EXPECT_EQ(Message(Function("GetGoldsInBattle", {{"Golds", 1}})), "NOT_VERIFIED");
    EXPECT_EQ(Stats()["AmountDamage"], 0);
    EXPECT_EQ(UserData("hasReward"), "false");
}

TEST_F(BattleFunctionsTest, CrateGoldIsPaidOnlyForCratesTheRoomDroppedAtTheirPaceAndOnce) {
    std::string second = Login("device-2");
    // An empty name stands for the fixture's own player. The 500 claimed has no bearing on the
    // payment, which is 1 gold a crate.
    auto crate = [&](const std::string &who) { return Message(Function("GetGoldsInBattle", {{"Golds", 500}}, who)); };
    int before = Balances()["GO"];
    EXPECT_EQ(crate(""), "NO_BATTLE");
    // Both players share one room, and both have to take its start with "BreakWeapon" before they
    // can claim a crate.
    ledger->OpenBattle("team", {player, PlayerOf(second)});
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5, "PaperGun", second)}}, second);
    // No crate has fallen yet.
    EXPECT_EQ(crate(""), "NOT_VERIFIED");
    // 26 gold crates written into the room at once, 30 s after it opened: one airplane's worth is paid.
    ledger->Advance(30);
    ledger->Edit([](BattleRoomRecord &room) { room.created["DroppedObject_Golds"] = 26; });
    EXPECT_EQ(crate(""), "GOOD");
    EXPECT_EQ(crate(""), "NOT_VERIFIED");
    // The paid crate counts for the room, not for the player: once one player has taken it, the
    // other is refused as well.
    EXPECT_EQ(crate(second), "NOT_VERIFIED");
    EXPECT_EQ(Balances()["GO"], before + 1); // droppedObjsPrefs.goldsAmount of the seed
    // A second crate, an airplane interval later, goes to whichever player takes it first.
    ledger->Advance(20);
    EXPECT_EQ(crate(second), "GOOD");
    EXPECT_EQ(crate(""), "NOT_VERIFIED");
    // The battle's result closes it.
    ledger->Advance(200);
    ledger->SetRoom("RedTeamPlayers", int32_t(0));
    EXPECT_EQ(Message(Finish("win", 0)), "GOOD");
    // The saved result shuts out later claims, although the room still records 26 crates. The
    // first player ends with one gold from this battle.
    EXPECT_EQ(crate(""), "NO_BATTLE");
    EXPECT_EQ(Balances()["GO"], before + 1);
}
} // namespace

// The battle's reward reaches the player through the account's reward functions, once, and a client that
// multiplies it without a spun roulette is paid the plain amount.
TEST_F(BattleFunctionsTest, TheBattleRewardIsShownThenPaidOnce) {
    StartBattle();
    Won(100, 1);
    Finish("win", 100, 1);
    json shown = Function("GetReward", {{"ChanceToGetBP", "50"}});
    EXPECT_EQ(Message(shown), "GOOD");
    std::string logs = shown["data"]["logs"].dump();
    EXPECT_NE(logs.find("paperReward"), std::string::npos) << logs;
    EXPECT_NE(logs.find("75"), std::string::npos) << logs;
    // Read before the credit, so the checks below measure the change and do not depend on what a
    // new account starts with.
    int paper = Balances()["PA"];
    // Four times the stored 15 glue, 75 paper and 1 drawing, as a client would send after a
    // multiplier that the server has not drawn.
    json paid = Function("AppendReward", {{"GlueReward", 60},
                                          {"PaperReward", 300},
                                          {"B1Reward", 4},
                                          {"B2Reward", 0},
                                          {"B3Reward", 0},
                                          {"B4Reward", 0},
                                          {"B5Reward", 0},
                                          {"B6Reward", 0}});
    EXPECT_EQ(Message(paid), "ADJUSTED");
    EXPECT_EQ(paid["data"]["result"]["PaperReward"], 75);
    // The answer carries the new balance, and the next line reads it again from the inventory, so
    // answer and store have to agree.
    EXPECT_EQ(paid["data"]["result"]["Currencies"]["PA"], paper + 75);
    EXPECT_EQ(Balances()["PA"], paper + 75);
    // Even the exact amount is refused now, because the first credit has removed the waiting
    // reward.
    EXPECT_EQ(Message(Function("AppendReward", {{"PaperReward", 75}})), "NO_REWARD");
    EXPECT_EQ(Balances()["PA"], paper + 75);
}
