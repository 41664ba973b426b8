#include <gtest/gtest.h>

#include "../BackendTestSupport.h"

using nlohmann::json;

namespace {
// The battle functions against the real service on a temporary store with the shipped seed data.
class BattleFunctionsTest : public ::testing::Test {
protected:
    BattleFunctionsTest() : service(Options()) {
        AddTestFunctions(service);
        service.AddFunction("TestGrantGun", [](ServerFunctionContext &context, const FunctionArgs &args) {
            ItemRecord item = context.GrantItem(
                "PaperGun", {{"equiped", "true"}, {"currentDurability", std::to_string(args.Int("durability"))}});
            return json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
        });
        ticket = Login("device-1");
    }

    BackendServiceOptions Options() { return SeededOptions(store, clock); }
    json Call(std::string_view op, const std::string &t, const json &body) { return CallService(service, op, t, body); }
    std::string Login(const std::string &device) {
        json reply = Call("LoginWithDeviceId", "", json{{"deviceId", device}, {"createAccount", true}});
        return reply.at("data").at("sessionTicket").get<std::string>();
    }
    json Function(const std::string &name, const json &arguments, const std::string &who = "") {
        return Call("ExecuteFunction", who.empty() ? ticket : who, json{{"name", name}, {"arguments", arguments}});
    }
    std::string Message(const json &reply) { return reply["data"]["result"].value("messageValue", std::string()); }
    int ErrorCode(const json &reply) { return reply.contains("error") ? reply["error"]["code"].get<int>() : 0; }

    std::string GrantGun(int durability, const std::string &who = "") {
        json reply = Function("TestGrantGun", {{"durability", durability}}, who);
        return reply["data"]["result"]["instanceId"];
    }
    int Durability(const std::string &instanceId) {
        json inventory = Call("GetUserInventory", ticket, json::object());
        for (const json &item : inventory["data"]["items"])
            if (item["instanceId"] == instanceId)
                return std::stoi(item["customData"]["currentDurability"].get<std::string>());
        return -100;
    }
    std::map<std::string, int> Stats() {
        json reply = Call("GetStatistics", ticket, json{{"names", json::array()}});
        std::map<std::string, int> out;
        for (const json &s : reply["data"]["statistics"])
            out[s["name"]] = s["value"];
        return out;
    }
    std::string UserData(const std::string &key) {
        json reply = Call("GetUserData", ticket, json{{"keys", json::array({key})}});
        const json &data = reply["data"]["data"];
        return data.contains(key) ? data[key]["value"].get<std::string>() : "";
    }
    json Finish(const std::string &outcome, int damage, int kills = 0) {
        return Function(
            "FinishRound",
            {{"RoundDmg", damage}, {"RoundKills", kills}, {"RoundRslt", outcome}, {"RoundGun", "PaperGun"}});
    }

    TempStore store;
    TestClock clock;
    BackendService service;
    std::string ticket;
};

TEST_F(BattleFunctionsTest, DurabilityDropsOncePerBattleAndNeverBelowZero) {
    std::string gun = GrantGun(1);
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", gun}})), "GOOD");
    EXPECT_EQ(Durability(gun), 0);
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", gun}})), "BROKEN_GUN");
    EXPECT_EQ(Durability(gun), 0);
}

TEST_F(BattleFunctionsTest, BreakWeaponRefusesAGunTheCallerDoesNotOwn) {
    std::string other = Login("device-2");
    std::string theirs = GrantGun(5, other);
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", theirs}})), "NO_GUN");
    EXPECT_EQ(Message(Function("BreakWeapon", {{"InstanceItemID", "no-such-item"}})), "NO_GUN");
}

TEST_F(BattleFunctionsTest, ResultIsAcceptedOncePerBattle) {
    EXPECT_EQ(Message(Finish("win", 100)), "NO_BATTLE");
    std::string gun = GrantGun(5);
    Function("BreakWeapon", {{"InstanceItemID", gun}});
    EXPECT_EQ(Message(Finish("win", 100, 1)), "GOOD");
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
    EXPECT_EQ(reward["GO"], 0);
    // The next battle opens a new result.
    Function("BreakWeapon", {{"InstanceItemID", gun}});
    EXPECT_EQ(Message(Finish("loss", 50)), "GOOD");
    EXPECT_EQ(Stats()["Losses"], 1);
    EXPECT_EQ(Stats()["AmountDamage"], 150);
}

TEST_F(BattleFunctionsTest, NumericTextsAreAcceptedLikeNumbers) {
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    json reply =
        Function("FinishRound", {{"RoundDmg", "42"}, {"RoundKills", "2"}, {"RoundRslt", "loss"}, {"RoundGun", "x"}});
    EXPECT_EQ(Message(reply), "GOOD");
    EXPECT_EQ(Stats()["AmountDamage"], 42);
}

TEST_F(BattleFunctionsTest, ReportedDamageAndKillsAreBounded) {
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    // Seed data: the heaviest tank has 280 points; seven enemies, twice over.
    EXPECT_EQ(Message(Finish("win", 1000000, 99)), "GOOD");
    EXPECT_EQ(Stats()["AmountDamage"], 7 * 2 * 280);
    EXPECT_EQ(Stats()["Kills"], 7);
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    EXPECT_EQ(Message(Finish("loss", -500)), "GOOD");
    EXPECT_EQ(Stats()["AmountDamage"], 7 * 2 * 280);
}

TEST_F(BattleFunctionsTest, BadOutcomeIsAnArgumentErrorAndKeepsTheBattleOpen) {
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    EXPECT_NE(ErrorCode(Finish("draw", 10)), 0);
    EXPECT_EQ(Message(Finish("win", 10)), "GOOD");
}

TEST_F(BattleFunctionsTest, NewLevelIsFlaggedWhenDamageReachesTheNextLevel) {
    // Seed table: level 2 at 300 damage. A fresh account is level 1 (no statistic yet).
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    Finish("loss", 299);
    EXPECT_NE(UserData("newLevel"), "true");
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    Finish("loss", 1);
    EXPECT_EQ(UserData("newLevel"), "true");
}

TEST_F(BattleFunctionsTest, UpdateFinishRoundFollowsADeathSaveOnce) {
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    EXPECT_EQ(Message(Function("UpdateFinishRound", {{"RoundRslt", "win"}})), "NOTHING_TO_UPDATE");
    Finish("none", 30);
    EXPECT_EQ(Stats()["Wins"], 0);
    EXPECT_EQ(Message(Function("UpdateFinishRound", {{"RoundRslt", "win"}})), "GOOD");
    EXPECT_EQ(Message(Function("UpdateFinishRound", {{"RoundRslt", "win"}})), "NOTHING_TO_UPDATE");
    EXPECT_EQ(Stats()["Wins"], 1);
    // The death saved 20 + 30 / 4 paper; the win adds its bonus and the drawing once.
    json reward = json::parse(UserData("pendingBattleReward"));
    EXPECT_EQ(reward["PA"], 57);
    EXPECT_EQ(reward["GL"], 10);
    EXPECT_EQ(reward["B1"], 1);
}

TEST_F(BattleFunctionsTest, CrateGoldIsTheServersAmountAndOnlyInAnOpenBattle) {
    auto gold = [&] {
        json inventory = Call("GetUserInventory", ticket, json::object());
        for (const json &entry : inventory["data"]["virtualCurrency"])
            if (entry["code"] == "GO")
                return entry["amount"].get<int>();
        return -1;
    };
    int before = gold();
    EXPECT_EQ(Message(Function("GetGoldsInBattle", {{"Golds", 1}})), "NO_BATTLE");
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    EXPECT_EQ(Message(Function("GetGoldsInBattle", {{"Golds", 500}})), "GOOD");
    EXPECT_EQ(gold(), before + 1); // droppedObjsPrefs.goldsAmount of the seed
    Finish("win", 1);
    EXPECT_EQ(Message(Function("GetGoldsInBattle", {{"Golds", 1}})), "NO_BATTLE");
    EXPECT_EQ(gold(), before + 1);
}
} // namespace

// The battle's reward reaches the player through the account's reward functions, once.
TEST_F(BattleFunctionsTest, TheBattleRewardIsShownThenPaidOnce) {
    auto balance = [&](const char *code) {
        json inventory = Call("GetUserInventory", ticket, json::object());
        for (const json &b : inventory["data"]["virtualCurrency"])
            if (b["code"] == code)
                return b["amount"].get<int>();
        return -1;
    };
    Function("BreakWeapon", {{"InstanceItemID", GrantGun(5)}});
    Finish("win", 100, 1);
    json shown = Function("GetReward", {{"ChanceToGetBP", "50"}});
    EXPECT_EQ(Message(shown), "GOOD");
    std::string logs = shown["data"]["logs"].dump();
    EXPECT_NE(logs.find("paperReward"), std::string::npos) << logs;
    EXPECT_NE(logs.find("75"), std::string::npos) << logs;
    int paper = balance("PA");
    json paid = Function("AppendReward", {{"GlueReward", 15},
                                          {"PaperReward", 75},
                                          {"B1Reward", 1},
                                          {"B2Reward", 0},
                                          {"B3Reward", 0},
                                          {"B4Reward", 0},
                                          {"B5Reward", 0},
                                          {"B6Reward", 0}});
    EXPECT_EQ(Message(paid), "GOOD");
    EXPECT_EQ(balance("PA"), paper + 75);
    EXPECT_EQ(Message(Function("AppendReward", {{"PaperReward", 75}})), "NO_REWARD");
    EXPECT_EQ(balance("PA"), paper + 75);
}
