/*
 * Runs the account functions through the service's request interface and reads the outcome back as
 * a client would: login and account creation, battle and level rewards, the daily gold, equipping
 * and balance visibility. The fixture owns a temporary store, a clock the tests move and one
 * service over both. Login returns a ticket that the helpers pass on to name the caller. A reward
 * must first be put in place by "TestEarn", then shown, then credited, and the tests check the
 * status text and the stored balances together, because a refusal has to leave the store
 * unchanged.
 */
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "server/backend/functions/PendingReward.h"

using nlohmann::json;

namespace {
// One service per test, on a store of its own. The helpers return sentinels such as "<absent>" and
// -1 where nothing is found, so a missing value fails a comparison and does not pass as an empty
// or zero one.
class AccountFunctions : public ::testing::Test {
protected:
    AccountFunctions() : service(Options()) {
        AddTestFunctions(service);
        // Stands in for the battle result, which stores the rewards it earns.
        service.AddFunction("TestEarn", [](ServerFunctionContext &context, const FunctionArgs &args) {
            // Value-initialised, so a currency that the test does not name stays at zero.
            PendingReward::Amounts amounts{};
            amounts[PendingReward::Glue] = args.Int("glue", 0);
            amounts[PendingReward::Paper] = args.Int("paper", 0);
            amounts[PendingReward::Gold] = args.Int("gold", 0);
            // This slot is addressed by its bare index.
            // "BattleRewardIsShownFromTheStoreAndCreditedOnce" finds its 4 again as the balance of
            // "B2".
            amounts[1] = args.Int("b2", 0);
            // The presence of the argument chooses the path, not its value: "battle" stores a
            // reward, "damage" moves the statistic, and a call may do both.
            if (args.Has("battle"))
                PendingReward::AddBattleReward(context, amounts);
            if (args.Has("damage")) {
                // Set before the level check, which has to see the new damage. The value replaces
                // the old total, so {"damage", 300} means 300 in all.
                context.SetStatistic("AmountDamage", args.Int("damage"));
                PendingReward::CheckLevelUp(context);
            }
            return json{{"messageValue", "GOOD"}};
        });
    }

    BackendServiceOptions Options() { return SeededOptions(store, clock); }

    json Call(std::string_view op, const std::string &ticket, const json &body) {
        return CallService(service, op, ticket, body);
    }
    // Logging the same device in again returns its existing account. The player id is kept under
    // the ticket, so that tests can name this player to another one through PlayerOf.
    std::string Login(const std::string &device) {
        json reply = Call("LoginWithDeviceId", "", {{"deviceId", device}, {"createAccount", true}});
        players[reply["data"]["sessionTicket"]] = reply["data"]["playerId"];
        return reply["data"]["sessionTicket"];
    }
    // A ticket that Login did not hand out gives an empty id, because the map's operator[] inserts
    // a default entry.
    std::string PlayerOf(const std::string &ticket) { return players[ticket]; }
    // The function's result object, its logs under "logs".
    json Function(const std::string &ticket, const std::string &name, const json &arguments = nullptr) {
        // Arguments left out travel as JSON null, not as an empty object.
        json reply = Call("ExecuteFunction", ticket, {{"name", name}, {"arguments", arguments}});
        EXPECT_TRUE(reply.contains("data")) << reply.dump();
        json result = reply["data"]["result"];
        // Adding a key works on an object or on null, which becomes an object. A function whose
        // result is a plain number or text would make this line throw.
        result["logs"] = reply["data"]["logs"];
        return result;
    }
    std::string Data(const std::string &ticket, const std::string &key) {
        json data = Call("GetUserData", ticket, {{"keys", {key}}})["data"]["data"];
        return data.contains(key) ? data[key]["value"].get<std::string>() : "<absent>";
    }
    int Balance(const std::string &ticket, const std::string &code) {
        json inventory = Call("GetUserInventory", ticket, json::object());
        for (const json &c : inventory["data"]["virtualCurrency"])
            if (c["code"] == code)
                return c["amount"];
        return -1;
    }
    json Items(const std::string &ticket) { return Call("GetUserInventory", ticket, json::object())["data"]["items"]; }
    // Asks for one name, so the first entry of the answer is the value; an empty list gives -1.
    int Stat(const std::string &ticket, const std::string &name) {
        json statistics = Call("GetStatistics", ticket, {{"names", {name}}});
        for (const json &s : statistics["data"]["statistics"])
            return s["value"];
        return -1;
    }

    // The order of these members matters: they are constructed as declared, and the service is
    // built from Options(), which uses the store and the clock. Moving the service above them
    // would hand it objects that do not exist yet.
    TempStore store;
    TestClock clock;
    BackendService service;
    std::map<std::string, std::string> players;
};

// Login has to leave a usable account behind even if the client stops before the creation steps.
// "CompleteData" tells the two states apart: "false" after login, "true" after the steps.
TEST_F(AccountFunctions, LoginAloneMakesACompleteAccountThatTheCreationStepsFinish) {
    std::string ticket = Login("device-1");
    // The capital С in "countСollectionGun" is a Cyrillic letter. Retyped in Latin it would name a
    // different key.
    const char *keys[] = {
        "IconID",         "Region",       "playerVersion", "Visibility",    "OpenCells",          "TimeBasaGun",
        "InvestigateGun", "CompleteData", "TimeGiftDay",   "tutorialMenu",  "countСollectionGun", "hasReward",
        "newLevel",       "currentPen",   "currentTank",   "availablePens", "availableTanks",     "OpenBasaGun"};
    for (const char *key : keys)
        EXPECT_NE(Data(ticket, key), "<absent>") << key;
    EXPECT_EQ(Data(ticket, "CompleteData"), "false");
    EXPECT_EQ(Stat(ticket, "Level"), 1);
    // An assertion that stops the test, because the next check indexes the first item.
    ASSERT_EQ(Items(ticket).size(), 1u);
    EXPECT_EQ(Items(ticket)[0]["customData"]["equiped"], "true");

    // Each step twice, as a reload between them repeats it: no second gun, no lost value.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Function(ticket, "CreateUserFirstTimePart1", {{"Region", "RU"}, {"Version", 1.1f}})["messageValue"],
                  "GOOD");
        EXPECT_EQ(Function(ticket, "CreateUserFirstTimePart2")["messageValue"], "GOOD");
    }
    EXPECT_EQ(Data(ticket, "CompleteData"), "true");
    // 1.1f widens to about 1.10000002 as a JSON number, yet the stored text must be the short
    // "1.1".
    EXPECT_EQ(Data(ticket, "playerVersion"), "1.1");
    EXPECT_EQ(Items(ticket).size(), 1u);
    // The second login of the device finds the account and makes nothing more.
    Login("device-1");
    EXPECT_EQ(Items(ticket).size(), 1u);
}

// The owner has done nothing but log in, so whatever the viewer sees was made public by account
// creation itself.
TEST_F(AccountFunctions, PublicKeysMakeTheCardOfANewPlayer) {
    std::string viewer = Login("viewer");
    std::string owner = Login("owner");
    json info = Call("GetPlayerCombinedInfo", viewer, {{"playerId", PlayerOf(owner)}})["data"];
    EXPECT_GE(info["userData"].size(), 3u);
    EXPECT_TRUE(info["userData"].contains("Visibility"));
}

TEST_F(AccountFunctions, VersionAndRegionAcceptNumbersAndNumericTexts) {
    std::string ticket = Login("d");
    // A float, a numeric text and an integer; the integer 2 is stored as "2", without a decimal
    // part.
    struct Case {
        json version;
        std::string stored;
    } cases[] = {{1.2f, "1.2"}, {"1.25", "1.25"}, {2, "2"}};
    for (const Case &c : cases) {
        Function(ticket, "UpdatePlayerVersion", {{"Version", c.version}});
        EXPECT_EQ(Data(ticket, "playerVersion"), c.stored) << c.version.dump();
    }
    // The region is free text from the client. One that is not accepted does not fail the call or
    // reach the store; the account reads "RU".
    Function(ticket, "CreateUserFirstTimePart1", {{"Region", "XX; DROP"}, {"Version", "1.0"}});
    EXPECT_EQ(Data(ticket, "Region"), "RU");
}

TEST_F(AccountFunctions, BattleRewardIsShownFromTheStoreAndCreditedOnce) {
    std::string ticket = Login("d");
    // Nothing has been earned yet, so there is no reward to show, whatever the client sends along.
    EXPECT_EQ(Function(ticket, "GetReward", {{"ChanceToGetBP", "5"}})["messageValue"], "NO_REWARD");
    Function(ticket, "TestEarn", {{"battle", 1}, {"glue", 10}, {"paper", 7}, {"b2", 4}, {"gold", 9}});
    EXPECT_EQ(Data(ticket, "hasReward"), "true");

    json shown = Function(ticket, "GetReward", {{"ChanceToGetBP", "99"}});
    std::vector<std::string> logs = shown["logs"];
    // The logs are a flat list in which a name is followed by its amount, so the entry after
    // "glueReward" is the glue. The assertion below it must come before the iterator is read.
    auto at = std::find(logs.begin(), logs.end(), "glueReward");
    ASSERT_NE(at, logs.end());
    EXPECT_EQ(*(at + 1), "10");
    // The 9 gold handed to "TestEarn" is not part of a battle reward: it is not listed here, and
    // the gold balance stays 0 in the attempts below.
    EXPECT_EQ(std::find(logs.begin(), logs.end(), "goldReward"), logs.end());

    struct Attempt {
        const char *what;
        json amounts;
        std::string status;
        int glue, paper, b2;
    } attempts[] = {
        // The multiplier is the server's roulette draw: a client's x3 without a spin is paid plain.
        {"x3 claimed with no roulette drawn", {{"GlueReward", 30}, {"PaperReward", "21"}, {"B2Reward", 12}}, "ADJUSTED",
         10, 7, 4},
        {"a second credit", {{"GlueReward", 30}, {"PaperReward", 21}, {"B2Reward", 12}}, "NO_REWARD", 10, 7, 4},
    };
    // The attempts run in order on one account. The first claims 30, 21 and 12 against a stored
    // 10, 7 and 4 and is paid the stored amounts; the second finds the reward gone, so the same
    // balances are expected again.
    for (const Attempt &a : attempts) {
        json args = a.amounts;
        for (const char *name : {"B1Reward", "B3Reward", "B4Reward", "B5Reward", "B6Reward"})
            args[name] = 0;
        EXPECT_EQ(Function(ticket, "AppendReward", args)["messageValue"], a.status) << a.what;
        EXPECT_EQ(Balance(ticket, "GL"), a.glue) << a.what;
        EXPECT_EQ(Balance(ticket, "PA"), a.paper) << a.what;
        EXPECT_EQ(Balance(ticket, "B2"), a.b2) << a.what;
        EXPECT_EQ(Balance(ticket, "GO"), 0) << a.what;
    }
    EXPECT_EQ(Data(ticket, "hasReward"), "false");
}

// One inflated amount is enough for "ADJUSTED", although the paper claim of 7 is exact. Both
// currencies are paid as stored.
TEST_F(AccountFunctions, InflatedRewardIsPaidPlain) {
    std::string ticket = Login("d");
    Function(ticket, "TestEarn", {{"battle", 1}, {"glue", 10}, {"paper", 7}});
    json args = {{"GlueReward", 1000000}, {"PaperReward", 7}};
    EXPECT_EQ(Function(ticket, "AppendReward", args)["messageValue"], "ADJUSTED");
    EXPECT_EQ(Balance(ticket, "GL"), 10);
    EXPECT_EQ(Balance(ticket, "PA"), 7);
}

TEST_F(AccountFunctions, ClientCannotWriteTheKeysTheServerKeeps) {
    std::string ticket = Login("d");
    for (const char *key : {"hasReward", "newLevel", PendingReward::BattleKey, "giftClaimedAt", "CompleteData"}) {
        json reply = Call("UpdateUserData", ticket, {{"data", {{key, "true"}}}});
        EXPECT_TRUE(reply.contains("error")) << key;
    }
    // Still the value from login, so the refused write did not change the key.
    EXPECT_EQ(Data(ticket, "hasReward"), "false");
    // "TimeGiftDay" stays writable by the client while "giftClaimedAt" is refused above, so a
    // change to the refused keys has to keep the two apart.
    json allowed = Call("UpdateUserData", ticket, {{"data", {{"TimeGiftDay", "5"}, {"IconID", "2"}}}});
    EXPECT_TRUE(allowed.contains("data")) << allowed.dump();
}

TEST_F(AccountFunctions, LevelUpPaysTheServersRewardOnceAndAnswersTheLevel) {
    std::string ticket = Login("d");
    EXPECT_EQ(Function(ticket, "GetLevelReward")["messageValue"], "NO_LEVEL");
    // Without a level waiting, "LevelUp" answers the current level and pays nothing; the client's
    // 999 gold is ignored.
    EXPECT_EQ(Function(ticket, "LevelUp", {{"GoldReward", 999}})["messageValue"], "1");
    EXPECT_EQ(Balance(ticket, "GO"), 0);

    Function(ticket, "TestEarn", {{"damage", 300}}); // level 2 needs 300
    EXPECT_EQ(Data(ticket, "newLevel"), "true");
    json shown = Function(ticket, "GetLevelReward");
    std::vector<std::string> logs = shown["logs"];
    EXPECT_EQ(logs.size(), 18u); // all nine names with their amounts
    // Taken from the server's own table, so the test follows a change of the rewards. The claimed
    // 999 and 99999 must not show up in the balances.
    PendingReward::Amounts expected = PendingReward::LevelReward(2);
    EXPECT_EQ(Function(ticket, "LevelUp", {{"GoldReward", 999}, {"PaperReward", "99999"}})["messageValue"], "2");
    EXPECT_EQ(Balance(ticket, "GO"), expected[PendingReward::Gold]);
    EXPECT_EQ(Balance(ticket, "PA"), expected[PendingReward::Paper]);
    EXPECT_EQ(Data(ticket, "newLevel"), "false");
    // The repeated call still answers level 2, but the flag is cleared and the paper balance does
    // not move.
    EXPECT_EQ(Function(ticket, "LevelUp")["messageValue"], "2");
    EXPECT_EQ(Balance(ticket, "PA"), expected[PendingReward::Paper]);
}

TEST_F(AccountFunctions, DailyGoldOnlyWhenItsTimeHasCome) {
    std::string ticket = Login("d");
    int gift = 5; // monetizationPrefs.GoldDayGift of the seed
    // The advances add up on one clock. The gift is paid at 0, refused at once, refused 14399
    // seconds later and paid again at 14400, which brings the gold from 5 to 10. The claimed
    // 100000 has no effect in any step.
    struct Step {
        int64_t advance;
        std::string status;
        int gold;
    } steps[] = {{0, "GOOD", gift}, {0, "NOT_READY", gift}, {14399, "NOT_READY", gift}, {1, "GOOD", 2 * gift}};
    for (const Step &s : steps) {
        *clock.now += s.advance;
        EXPECT_EQ(Function(ticket, "GetGoldsGift", {{"GoldGift", 100000}})["messageValue"], s.status);
        EXPECT_EQ(Balance(ticket, "GO"), s.gold);
    }
}

TEST_F(AccountFunctions, EquipOnlyOwnGuns) {
    std::string mine = Login("mine");
    std::string theirs = Login("theirs");
    std::string myGun = Items(mine)[0]["instanceId"];
    std::string theirGun = Items(theirs)[0]["instanceId"];
    std::string second = Function(mine, "TestGrant", {{"itemId", "BulletGun"}, {"name", "B"}})["instanceId"];
    (void)second;

    // Each case starts from the gun the previous one left equipped, so their order matters. The
    // fourth names a stale gun to remove, and the second gun must come off all the same; the fifth
    // removes and equips the same gun, which has to stay on.
    struct Case {
        std::string remove, equip, status, myEquipped;
    } cases[] = {
        {myGun, theirGun, "NOT_OWNER", myGun}, {"none", "no-such-id", "NOT_OWNER", myGun},
        {myGun, second, "GOOD", second},       {"stale-id", myGun, "GOOD", myGun},
        {myGun, myGun, "GOOD", myGun},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Function(mine, "EquipeWeapon",
                           {{"InstanceItemIDRemove", c.remove}, {"InstanceItemIDEquipe", c.equip}})["messageValue"],
                  c.status)
            << c.equip;
        // Counting catches both ways a swap can go wrong: two guns equipped at once, or none after
        // a refusal.
        int equipped = 0;
        for (const json &item : Items(mine))
            if (item["customData"]["equiped"] == "true") {
                ++equipped;
                EXPECT_EQ(item["instanceId"], c.myEquipped);
            }
        EXPECT_EQ(equipped, 1);
        // The other player's gun keeps its mark, even after the case that tried to equip it from
        // this account.
        EXPECT_EQ(Items(theirs)[0]["customData"]["equiped"], "true");
    }
}

TEST_F(AccountFunctions, OtherPlayersBalancesFollowTheirVisibility) {
    std::string viewer = Login("viewer");
    std::string owner = Login("owner");
    Function(owner, "TestChange", {{"code", "PA"}, {"amount", 50}});
    Function(owner, "TestChange", {{"code", "B3"}, {"amount", 2}});
    json shown = Function(viewer, "GetUserVirtualCurrency", {{"OtherPlayerId", PlayerOf(owner)}});
    EXPECT_EQ(shown["paperCurrency"], 50);
    EXPECT_EQ(shown["b3"], 2);
    // The same two balances are read before and after this write. Hidden ones are answered as 0,
    // not left out, so a viewer cannot tell them from empty ones.
    Call("UpdateUserData", owner, {{"data", {{"Visibility", "1,1,1,1,1,0,1,1,0"}}}, {"permission", "Public"}});
    json hidden = Function(viewer, "GetUserVirtualCurrency", {{"OtherPlayerId", PlayerOf(owner)}});
    EXPECT_EQ(hidden["paperCurrency"], 0);
    EXPECT_EQ(hidden["b3"], 0);
    EXPECT_EQ(Function(viewer, "GetUserVirtualCurrency", {{"OtherPlayerId", "nobody"}})["messageValue"], "NO_PLAYER");
}
} // namespace
