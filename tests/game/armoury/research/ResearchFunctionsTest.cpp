/*
 * Runs the backend service in the test process and sends it the operations a client would send, to
 * check base gun research and gun creation. A client starts a research by writing InvestigateGun
 * and TimeBasaGun together. OpenBaseGun later ends it and raises OpenBasaGun, the index of the
 * last researched gun, while ReduceInvestigateTime moves the start back. Time passes only through
 * Wait(), and the ad service has a clock of its own. Game refusals arrive as a messageValue,
 * rejected requests as an error code.
 */
#include <gtest/gtest.h>

#include "server/ads/AdService.h"

#include "BackendTestSupport.h"

using nlohmann::json;

namespace {
// The research and creation functions against the real service with the shipped seed data; each base gun
// researches in 60 s so that the clock moves in small steps.
class ResearchFunctionsTest : public ::testing::Test {
protected:
    // Options() already reads store, clock and ads here, which works because they are declared
    // ahead of the service.
    ResearchFunctionsTest() : service(Options()) {
        AddTestFunctions(service);
        // Writes any user data key from inside the service. Tests use it to set progress directly
        // instead of playing through earlier researches.
        service.AddFunction("TestSetOpen", [](ServerFunctionContext &context, const FunctionArgs &args) {
            context.SetUserData(args.Text("key"), args.Text("value"));
            return json{{"messageValue", "GOOD"}};
        });
        // LaserGun is the exception at 600 s: the 300 s video bonus would finish a 60 s research
        // at once and leave nothing to measure.
        service.Inspect([](BackendStore &s) {
            s.SetTitleData("createBasaGunTime", R"({"PaperGun": 60, "BulletGun": 60, "LaserGun": 600,
                "ElectricityGun": 60, "GrenadeGun": 60, "RocketGun": 60})");
        });
        ticket = Login("device-1");
    }

    json Call(std::string_view op, const json &body) { return CallService(service, op, ticket, body); }
    std::string Login(const std::string &device) {
        // at() throws if the login failed, so a broken setup stops here and not in a later check.
        json reply = CallService(service, "LoginWithDeviceId", "", json{{"deviceId", device}, {"createAccount", true}});
        return reply.at("data").at("sessionTicket").get<std::string>();
    }
    json Function(const std::string &name, const json &arguments = nullptr) {
        return Call("ExecuteFunction", json{{"name", name}, {"arguments", arguments}});
    }
    // Needs a reply that carries data.result, because a const json does not create missing keys.
    // Use ErrorCode for calls that may be rejected.
    static std::string Message(const json &reply) {
        return reply["data"]["result"].value("messageValue", std::string());
    }
    // Gives 0 for a reply without an error.
    static int ErrorCode(const json &reply) { return reply.contains("error") ? reply["error"]["code"].get<int>() : 0; }
    // A direct client write of user data, as the research start and end send it.
    json Write(const json &data) { return Call("UpdateUserData", json{{"data", data}}); }
    json Start(const std::string &gun, long long start) {
        return Write({{"TimeBasaGun", std::to_string(start)}, {"InvestigateGun", gun}});
    }
    // 999999 and none are the idle values of the two keys. The server stores the same pair once a
    // research has ended.
    json Clear() { return Write({{"TimeBasaGun", "999999"}, {"InvestigateGun", "none"}}); }
    std::string UserData(const std::string &key) {
        json reply = Call("GetUserData", json{{"keys", json::array({key})}});
        const json &data = reply["data"]["data"];
        // A key the account does not have reads as an empty string.
        return data.contains(key) ? data[key]["value"].get<std::string>() : "";
    }
    // The level is the server's own statistic, which no client writes: set on the store.
    void SetLevel(int level) {
        service.Inspect([level](BackendStore &s) { s.SetStatistic(s.FindAccountByDevice("device-1")->seq, "Level", level); });
    }
    void SetBalance(const std::string &code, int amount) {
        // TestChange takes a difference, so the present balance is subtracted: going from 25 to 10
        // sends -15. A currency not listed counts as 0.
        Function("TestChange", {{"code", code}, {"amount", amount - Balances()[code]}});
    }
    std::map<std::string, int> Balances() {
        std::map<std::string, int> out;
        json reply = Call("GetUserInventory", json::object());
        for (const json &b : reply["data"]["virtualCurrency"])
            out[b["code"]] = b["amount"];
        return out;
    }
    json Items() { return Call("GetUserInventory", json::object())["data"]["items"]; }
    int Stat(const std::string &name) {
        json reply = Call("GetStatistics", json{{"names", json::array({name})}});
        for (const json &s : reply["data"]["statistics"])
            return s["value"];
        // Tells a statistic that is absent from one whose value is 0.
        return -1;
    }
    int64_t Now() const { return clock.now->load(); }
    // Moves the service clock without sleeping.
    void Wait(int seconds) { *clock.now += seconds; }

    BackendServiceOptions Options() {
        BackendServiceOptions options = SeededOptions(store, clock);
        options.adService = ads;
        return options;
    }
    // A rewarded video of the placement watched to its end, as the ad service sees it.
    void WatchVideo(const std::string &placement) {
        json view = Call("OpenAdView", {{"placement", placement}});
        // The ad service reads this number as its time, so the video lasts three seconds between
        // opening and finishing.
        adClock += 3;
        ASSERT_TRUE(Call("FinishAdView", {{"viewId", view["data"]["viewId"]}, {"watched", true}})["data"]["completed"]);
    }

    // Keep this order. Members are built from top to bottom and destroyed in reverse, so store,
    // clock and ads exist before the service uses them and outlive it.
    TempStore store;
    TestClock clock;
    double adClock = 0;
    std::shared_ptr<AdService> ads = std::make_shared<AdService>(AdServiceOptions{[this] { return adClock; }});
    BackendService service;
    std::string ticket;
};

TEST_F(ResearchFunctionsTest, ResearchStartsOnlyForTheNextBaseGunFromItsOpenLevel) {
    struct Case {
        const char *gun;
        int level;
        bool accepted;
    };
    // The accepted case has to stay last: a running research would leave InvestigateGun set, and
    // the refused cases expect none.
    const Case cases[] = {
        {"LaserGun", 20, false}, // out of order
        {"BulletGun", 2, false}, // below its open level 3
        {"Bazooka", 20, false},  // no base gun
        {"PaperGun", 20, false}, // researched from the start
        {"BulletGun", 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gun + std::string(" at level ") + std::to_string(c.level));
        SetLevel(c.level);
        json reply = Start(c.gun, Now());
        EXPECT_EQ(ErrorCode(reply) == 0, c.accepted);
        EXPECT_EQ(UserData("InvestigateGun"), c.accepted ? c.gun : "none");
    }
    EXPECT_NE(ErrorCode(Write({{"TimeBasaGun", "1"}})), 0) << "a start time alone is refused";
}

TEST_F(ResearchFunctionsTest, AStartTimeTheServerCannotCheckIsReplacedByItsOwnClock) {
    SetLevel(3);
    // The clock stands still during this test, so the Now() values taken here still hold when each
    // case is compared.
    const std::pair<long long, long long> cases[] = {
        {Now() - 5, Now() - 5},  // the server time the client read just before
        {Now() - 100000, Now()}, // backdated to skip the research
        {Now() + 50, Now()},     // in the future
    };
    for (const auto &[sent, stored] : cases) {
        Clear();
        // Clear() resets only the two keys the client writes. The server remembers a research
        // under ResearchGun too, and this makes each case a first start and not a repeated one.
        Function("TestSetOpen", {{"key", "ResearchGun"}, {"value", "none"}});
        ASSERT_EQ(ErrorCode(Start("BulletGun", sent)), 0);
        EXPECT_EQ(UserData("TimeBasaGun"), std::to_string(stored)) << sent;
    }
}

// The server keeps its own record of the research, so the cleared client keys do not lose it. At
// 30 of 60 s the end is refused and both keys are restored. After 30 more it succeeds, because the
// time counts from the first start.
TEST_F(ResearchFunctionsTest, OpenBaseGunAdvancesOnlyOnceTheServerTimeHasRun) {
    SetLevel(3);
    long long started = Now();
    ASSERT_EQ(ErrorCode(Start("BulletGun", started)), 0);
    Wait(30);
    Clear(); // the client clears its keys before it asks
    EXPECT_EQ(Message(Function("OpenBaseGun")), "NOT_READY");
    EXPECT_EQ(UserData("OpenBasaGun"), "0");
    EXPECT_EQ(UserData("InvestigateGun"), "BulletGun") << "the running research is put back for the next reload";
    EXPECT_EQ(UserData("TimeBasaGun"), std::to_string(started));

    Wait(30);
    Clear();
    EXPECT_EQ(Message(Function("OpenBaseGun")), "GOOD");
    EXPECT_EQ(UserData("OpenBasaGun"), "1");
    EXPECT_EQ(UserData("InvestigateGun"), "none");
    EXPECT_EQ(UserData("TimeBasaGun"), "999999");
    EXPECT_EQ(Message(Function("OpenBaseGun")), "NO_RESEARCH") << "a repeated end changes nothing";
    EXPECT_EQ(UserData("OpenBasaGun"), "1");
}

// With 50 s done, clearing and starting again would cost the player that time if the new start
// were stored. The old start is kept, so 10 s more complete the 60.
TEST_F(ResearchFunctionsTest, ARepeatedStartOfTheSameGunKeepsTheTimeAlreadyResearched) {
    SetLevel(3);
    long long started = Now();
    Start("BulletGun", started);
    Wait(50);
    Clear();
    Start("BulletGun", Now());
    EXPECT_EQ(UserData("TimeBasaGun"), std::to_string(started));
    Wait(10);
    EXPECT_EQ(Message(Function("OpenBaseGun")), "GOOD");
}

TEST_F(ResearchFunctionsTest, GoldSpeedUpChargesTheServersPriceAndEndsTheResearch) {
    // Guns open in the order PaperGun, BulletGun, LaserGun. Index 1 marks BulletGun as researched
    // and makes LaserGun the next one allowed.
    Function("TestSetOpen", {{"key", "OpenBasaGun"}, {"value", "1"}});
    SetLevel(5);
    Start("LaserGun", Now()); // 600 s
    // 590 s left costs 1 gold whatever the client names.
    Wait(10);
    SetBalance("GO", 0);
    EXPECT_EQ(Message(Function("ReduceInvestigateTime", {{"GoldPrice", "50"}, {"NewTime", "-100000"}})),
              "MONEY_PROBLEM");
    EXPECT_EQ(Balances()["GO"], 0);
    // The refused payment left the start time where it was, in spite of the NewTime sent.
    EXPECT_EQ(Message(Function("OpenBaseGun")), "NOT_READY");

    SetBalance("GO", 10);
    // The price may come as a number or as text, and in both forms it does not set the charge: 10
    // gold becomes 9. The start moves to 600 s ago, exactly the length of the research, so it is
    // finished from this moment.
    EXPECT_EQ(Message(Function("ReduceInvestigateTime", {{"GoldPrice", 50}, {"NewTime", "-100000"}})), "GOOD");
    EXPECT_EQ(Balances()["GO"], 9);
    EXPECT_EQ(UserData("TimeBasaGun"), std::to_string(Now() - 600));
    EXPECT_EQ(Message(Function("ReduceInvestigateTime", {{"GoldPrice", "1"}, {"NewTime", "-100000"}})), "GOOD");
    EXPECT_EQ(Balances()["GO"], 9) << "an ended research costs nothing more";
    EXPECT_EQ(Message(Function("OpenBaseGun")), "GOOD");
    EXPECT_EQ(UserData("OpenBasaGun"), "2");
    EXPECT_EQ(Message(Function("ReduceInvestigateTime", {{"GoldPrice", "1"}, {"NewTime", "-100000"}})), "OTHER_PROBLEM")
        << "no research runs";
    // A negative price is rejected as a request and gets an error code, not a messageValue.
    EXPECT_NE(ErrorCode(Function("ReduceInvestigateTime", {{"GoldPrice", "-5"}, {"NewTime", "0"}})), 0);
}

TEST_F(ResearchFunctionsTest, VideoSpeedUpMovesTheStartByTheTitleDataBonusOnly) {
    Function("TestSetOpen", {{"key", "OpenBasaGun"}, {"value", "1"}});
    SetLevel(5);
    long long started = Now();
    Start("LaserGun", started);
    // A video speed-up needs a video the ad service saw watched.
    EXPECT_EQ(Message(Function("ReduceInvestigateTime", {{"GoldPrice", "0"}, {"NewTime", 100000}})), "NOT_VERIFIED");
    WatchVideo("ReduceInvestigateTime");
    EXPECT_EQ(Message(Function("ReduceInvestigateTime", {{"GoldPrice", "0"}, {"NewTime", 100000}})), "GOOD");
    EXPECT_EQ(UserData("TimeBasaGun"), std::to_string(started - 300)) << "the shipped bonus is 300 s";
    // The bonus of 300 s and the 290 s waited make 590 of 600, so the first try is early. Ten
    // seconds more reach the limit exactly, and that is enough.
    Wait(290);
    EXPECT_EQ(Message(Function("OpenBaseGun")), "NOT_READY");
    Wait(10);
    EXPECT_EQ(Message(Function("OpenBaseGun")), "GOOD");
}

// The gun costs 1500 paper and 150 glue. The prices of 0 and the durability of 100 in the request
// are ignored.
TEST_F(ResearchFunctionsTest, CreateWeaponChargesTheCatalogPricesForAResearchedGunInAFreeCell) {
    Function("TestSetOpen", {{"key", "OpenBasaGun"}, {"value", "1"}});
    SetBalance("PA", 1500);
    // One glue short. The paper would be enough, so its unchanged balance shows that nothing is
    // taken when one currency is missing.
    SetBalance("GL", 149);
    json sent = {
        {"ItemId", "BulletGun"}, {"GunName", "Mine"}, {"Durability", "100"}, {"GluePrice", "0"}, {"PaperPrice", "0"}};
    EXPECT_EQ(Message(Function("CreateWeapon", sent)), "MONEY_PROBLEM");
    EXPECT_EQ(Balances()["PA"], 1500);
    EXPECT_EQ(Items().size(), 1u);

    SetBalance("GL", 200);
    int made = Stat("GunsMade");
    EXPECT_EQ(Message(Function("CreateWeapon", sent)), "GOOD");
    EXPECT_EQ(Balances()["PA"], 0);
    EXPECT_EQ(Balances()["GL"], 50);
    EXPECT_EQ(Stat("GunsMade"), made + 1);
    // The newest item stands last in the inventory.
    json gun = Items().back();
    EXPECT_EQ(gun["itemId"], "BulletGun");
    const json &data = gun["customData"];
    EXPECT_EQ(data["GunName"], "Mine");
    EXPECT_EQ(data["currentDurability"], "8");
    EXPECT_EQ(data["maxDurability"], "8");
    EXPECT_EQ(data["equiped"], "false");
    EXPECT_EQ(data["itemTimeUpgrade"], "none");
    // Upgrade and premium values start as the text 0, since these custom data values are strings.
    for (const char *key : {"towerUpgrade1", "towerUpgrade2", "bulletUpgrade1", "bulletUpgrade2", "premiumDamage",
                            "premiumRange", "premiumRateOfFire", "timeUpgrade", "valueTimeUpgrade"})
        EXPECT_EQ(data[key], "0") << key;
}

TEST_F(ResearchFunctionsTest, CreateWeaponRefusesWhatTheAccountCannotHave) {
    // Ample balances exclude MONEY_PROBLEM, so each refusal below comes from the gun or the cells.
    SetBalance("PA", 100000);
    SetBalance("GL", 100000);
    // In turn: a gun not researched yet, an id that is no base gun, and an empty id.
    const char *refused[] = {"LaserGun", "Bazooka", ""};
    for (const char *id : refused)
        EXPECT_EQ(Message(Function("CreateWeapon", {{"ItemId", id}, {"GunName", "x"}})), "OTHER_PROBLEM") << id;
    // Three open cells, one of them holds the starter gun.
    EXPECT_EQ(Message(Function("CreateWeapon", {{"ItemId", "PaperGun"}, {"GunName", ""}})), "GOOD");
    EXPECT_EQ(Message(Function("CreateWeapon", {{"ItemId", "PaperGun"}, {"GunName", ""}})), "GOOD");
    // The starter gun and the two just made fill the three cells, so the third creation fails even
    // with enough money.
    EXPECT_EQ(Message(Function("CreateWeapon", {{"ItemId", "PaperGun"}, {"GunName", ""}})), "OTHER_PROBLEM");
    EXPECT_EQ(Items().size(), 3u);
    EXPECT_EQ(Items().back()["customData"]["GunName"], "") << "an empty name is kept empty";
}

// The letter takes two bytes in UTF-8, so 40 of them make 80 bytes. The name is cut to 64 bytes,
// which is 32 whole letters.
TEST_F(ResearchFunctionsTest, ALongGunNameIsCutOnACharacterBoundary) {
    std::string name;
    for (int i = 0; i < 40; ++i)
        name += "Ж";
    ASSERT_EQ(Message(Function("CreateWeapon", {{"ItemId", "PaperGun"}, {"GunName", name}})), "GOOD");
    EXPECT_EQ(Items().back()["customData"]["GunName"], name.substr(0, 64));
}
} // namespace
