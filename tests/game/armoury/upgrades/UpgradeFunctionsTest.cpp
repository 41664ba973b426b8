/*
 * Calls the cloud functions behind an upgrade and checks that the server decides price, row order
 * and time by itself. ModifyWeapon charges the currencies and records row, branch and start time
 * on the item, ReduceUpgradeTime shortens the wait for gold or a watched video, and
 * ApplyModifyWeapon writes the branch into its row once the time is over. Each test reads the
 * result back from the player's inventory. Wait moves the service's clock by hand, so the limits
 * can be hit to the second.
 */
#include <gtest/gtest.h>

#include "server/ads/AdService.h"

#include "BackendTestSupport.h"
#include "UpgradeTestSupport.h"

using nlohmann::json;

namespace {
// The upgrade functions against the real service on a temporary store with the shipped seed data
// (PaperGun row 0: 100 paper, 20 glue, 1 drawing, 300 s; LaserGun row 1: 900 paper, 180 glue, 2 drawings,
// 2700 s).
class UpgradeFunctions : public ::testing::Test {
protected:
    // Grant and Give call functions added here, so they are in place before a test body runs. The
    // login makes device-1 the player that the other helpers use by default.
    UpgradeFunctions() : service(Options()) {
        AddTestFunctions(service);
        service.AddFunction("TestGrantGun", GrantTestGun);
        ticket = Login("device-1");
    }

    json Call(std::string_view op, const std::string &t, const json &body) { return CallService(service, op, t, body); }
    std::string Login(const std::string &device) {
        // createAccount lets a device id that is new to the store log in, which is how a test gets
        // a second player.
        json reply = Call("LoginWithDeviceId", "", json{{"deviceId", device}, {"createAccount", true}});
        return reply.at("data").at("sessionTicket").get<std::string>();
    }
    json Function(const std::string &name, const json &arguments, const std::string &who = "") {
        return Call("ExecuteFunction", who.empty() ? ticket : who, json{{"name", name}, {"arguments", arguments}});
    }
    // A result without a messageValue reads as an empty string, so the comparison fails with a
    // readable message instead of an exception.
    std::string Status(const json &reply) { return reply["data"]["result"].value("messageValue", std::string()); }
    std::string Grant(const json &rows, const std::string &who = "") {
        return Function("TestGrantGun", rows, who)["data"]["result"]["instanceId"];
    }
    void Give(const std::string &code, int amount) {
        // ASSERT_EQ needs a function that returns void, and a failure leaves only this helper, not
        // the test that called it.
        ASSERT_EQ(Status(Function("TestChange", {{"code", code}, {"amount", amount}})), "GOOD");
    }
    std::map<std::string, int> Balances() {
        // Holds just the codes the reply lists; reading another one with [] gives 0.
        std::map<std::string, int> out;
        json inventory = Call("GetUserInventory", ticket, json::object());
        for (const json &b : inventory["data"]["virtualCurrency"])
            out[b["code"]] = b["amount"];
        return out;
    }
    std::map<std::string, std::string> Data(const std::string &gun) {
        // Searches the first player's inventory only, so another player's gun gives an empty map.
        json inventory = Call("GetUserInventory", ticket, json::object());
        for (const json &item : inventory["data"]["items"])
            if (item["instanceId"] == gun)
                return item["customData"].get<std::map<std::string, std::string>>();
        return {};
    }
    // What the client sends, prices as its own copy of the title data has them.
    json Modify(const std::string &gun, const std::string &row, const json &branch, int paper = 100, int glue = 20,
                int drawings = 1, int gold = 0) {
        // The default prices are those of PaperGun row 0. DraftID stays B1 and TimeUpgrade stays 1
        // for every gun, yet a LaserGun is charged in B3 and runs for 2700 s, because the server
        // takes neither from the request. The branch is json so that both "1" and 1 can be sent.
        return Function("ModifyWeapon", {{"InstanceItemID", gun},
                                         {"UpgradeName", row},
                                         {"UpgradeValue", branch},
                                         {"GluePrice", glue},
                                         {"PaperPrice", paper},
                                         {"DraftID", "B1"},
                                         {"DraftAmount", drawings},
                                         {"GoldPrice", gold},
                                         {"TimeUpgrade", "1"}});
    }
    void Wait(int seconds) { *clock.now += seconds; }
    int64_t Now() { return clock.now->load(); }
    BackendServiceOptions Options() {
        BackendServiceOptions options = SeededOptions(store, clock);
        options.adService = ads;
        return options;
    }
    // A rewarded video of the placement watched to its end, as the ad service sees it.
    void WatchVideo(const std::string &placement) {
        // The view that was opened is the one finished, with three seconds of the ad clock in
        // between. The upgrade clock does not move, so watching takes no time off the upgrade by
        // itself and the start times below can be compared exactly.
        json view = Call("OpenAdView", ticket, {{"placement", placement}});
        adClock += 3;
        ASSERT_TRUE(
            Call("FinishAdView", ticket, {{"viewId", view["data"]["viewId"]}, {"watched", true}})["data"]["completed"]);
    }

    // The order of these members matters: Options() reads store, clock and ads while service is
    // being built, so they have to be declared before it. Destruction runs the other way, so the
    // service goes before the store it works on.
    TempStore store;
    TestClock clock;
    double adClock = 0;
    std::shared_ptr<AdService> ads = std::make_shared<AdService>(AdServiceOptions{[this] { return adClock; }});
    BackendService service;
    std::string ticket;
};

TEST_F(UpgradeFunctions, StartChargesTheTitleDataPricesOfTheGunsKindAndRowWhateverTheClientSends) {
    // t1 = 2 marks row 0 as done, which makes towerUpgrade2 the next row to start.
    std::string gun = Grant({{"itemId", "LaserGun"}, {"t1", "2"}});
    Give("PA", 1000);
    Give("GL", 200);
    Give("B3", 5);
    // The client claims row 1 costs one paper and nothing else, and backdates the start.
    json reply = Modify(gun, "towerUpgrade2", "3", 1, 0, 0, 0);
    ASSERT_EQ(Status(reply), "GOOD");
    std::map<std::string, int> after = Balances();
    // The row 1 prices are charged, not the single paper that was sent: 1000 - 900, 200 - 180 and
    // 5 - 2.
    EXPECT_EQ(after["PA"], 100);
    EXPECT_EQ(after["GL"], 20);
    EXPECT_EQ(after["B3"], 3);
    EXPECT_EQ(after["GO"], 0);
    std::map<std::string, std::string> data = Data(gun);
    EXPECT_EQ(data["itemTimeUpgrade"], "towerUpgrade2");
    EXPECT_EQ(data["valueTimeUpgrade"], "3");
    EXPECT_EQ(data["timeUpgrade"], std::to_string(Now()));
    // The chosen branch waits in valueTimeUpgrade, and the row itself stays 0 until the apply.
    EXPECT_EQ(data["towerUpgrade2"], "0");
}

TEST_F(UpgradeFunctions, StartRefusals) {
    // The balances are far above the prices involved, so a refusal below has to come from the gun,
    // row or branch and not from money.
    Give("PA", 100000);
    Give("GL", 100000);
    Give("B1", 100);
    std::string other = Login("device-2");
    std::string theirs = Grant({{"itemId", "PaperGun"}}, other);
    std::string done = Grant({{"itemId", "PaperGun"}, {"t1", "1"}, {"t2", "1"}, {"b1", "1"}, {"b2", "1"}});
    std::string fresh = Grant({{"itemId", "PaperGun"}});
    struct Case {
        const char *what;
        std::string gun, row;
        json branch;
    } cases[] = {
        {"another player's gun", theirs, "towerUpgrade1", "1"},
        {"no such gun", "no-such-item", "towerUpgrade1", "1"},
        {"a later row first", fresh, "towerUpgrade2", "1"},
        {"branch 0", fresh, "towerUpgrade1", "0"},
        {"branch 4", fresh, "towerUpgrade1", 4},
        {"an unknown row", fresh, "wheels", "1"},
        {"all rows done", done, "bulletUpgrade2", "2"},
    };
    std::map<std::string, int> before = Balances();
    for (const Case &c : cases) {
        EXPECT_EQ(Status(Modify(c.gun, c.row, c.branch)), "OTHER_PROBLEM") << c.what;
        // Comparing the whole map catches a charge in any currency, not just paper.
        EXPECT_EQ(Balances(), before) << c.what;
    }
    // The fresh gun went through four refused starts, and none may leave a running row behind.
    EXPECT_EQ(Data(fresh)["itemTimeUpgrade"], "none");
}

TEST_F(UpgradeFunctions, OneRunningUpgradePerGun) {
    Give("PA", 1000);
    Give("GL", 1000);
    Give("B1", 10);
    std::string gun = Grant({{"itemId", "PaperGun"}});
    ASSERT_EQ(Status(Modify(gun, "towerUpgrade1", "1")), "GOOD");
    // The second start names another branch of the same row. It may neither replace the first
    // branch nor charge again: 1000 - 100 = 900.
    EXPECT_EQ(Status(Modify(gun, "towerUpgrade1", "2")), "OTHER_PROBLEM");
    EXPECT_EQ(Data(gun)["valueTimeUpgrade"], "1");
    EXPECT_EQ(Balances()["PA"], 900);
}

TEST_F(UpgradeFunctions, AShortBalanceChargesNothingAndStartsNothing) {
    Give("PA", 1000);
    Give("GL", 1000);
    // No drawings at all.
    std::string gun = Grant({{"itemId", "PaperGun"}});
    // Paper and glue would cover their prices and only the drawing is lacking. The charge is all
    // or nothing, so neither of the two may be taken before the drawings are found short.
    EXPECT_EQ(Status(Modify(gun, "towerUpgrade1", 1)), "MONEY_PROBLEM");
    EXPECT_EQ(Balances()["PA"], 1000);
    EXPECT_EQ(Balances()["GL"], 1000);
    EXPECT_EQ(Data(gun)["itemTimeUpgrade"], "none");
}

TEST_F(UpgradeFunctions, ApplyWaitsForTheServersClockThenWritesTheBranchOnce) {
    Give("PA", 1000);
    Give("GL", 1000);
    Give("B1", 10);
    std::string gun = Grant({{"itemId", "PaperGun"}});
    EXPECT_EQ(Status(Function("ApplyModifyWeapon", {{"InstanceItemID", gun}})), "NO_UPGRADE");
    ASSERT_EQ(Status(Modify(gun, "towerUpgrade1", "2")), "GOOD");
    // 200 of the 300 s is too early. The next wait brings it to exactly 300, which already counts
    // as finished.
    Wait(200);
    EXPECT_EQ(Status(Function("ApplyModifyWeapon", {{"InstanceItemID", gun}})), "NOT_READY");
    EXPECT_EQ(Data(gun)["towerUpgrade1"], "0");
    Wait(100);
    EXPECT_EQ(Status(Function("ApplyModifyWeapon", {{"InstanceItemID", gun}})), "GOOD");
    std::map<std::string, std::string> data = Data(gun);
    EXPECT_EQ(data["towerUpgrade1"], "2");
    EXPECT_EQ(data["itemTimeUpgrade"], "none");
    EXPECT_EQ(data["valueTimeUpgrade"], "0");
    // The first apply reset the running row, so a repeat finds nothing to do and the statistic
    // stays at 1.
    EXPECT_EQ(Status(Function("ApplyModifyWeapon", {{"InstanceItemID", gun}})), "NO_UPGRADE");
    json stats = Call("GetStatistics", ticket, json{{"names", json::array({"UpgradeProgress"})}});
    EXPECT_EQ(stats["data"]["statistics"][0]["value"], 1);
    EXPECT_EQ(Status(Function("ApplyModifyWeapon", {{"InstanceItemID", "no-such-item"}})), "NO_GUN");
    // The next row is open now.
    EXPECT_EQ(Status(Modify(gun, "towerUpgrade2", "1", 300, 60, 2)), "GOOD");
}

TEST_F(UpgradeFunctions, GoldSpeedUpChargesTheServersPriceAndFinishes) {
    Give("PA", 1000);
    Give("GL", 1000);
    Give("B3", 10);
    Give("PA", 1000);
    Give("GO", 10);
    std::string gun = Grant({{"itemId", "LaserGun"}, {"t1", "1"}});
    ASSERT_EQ(Status(Modify(gun, "towerUpgrade2", "1")), "GOOD");
    Wait(1500); // 1200 s of 2700 left: 3 gold
    // The client offers 1 gold but the server charges 3, leaving 10 - 3 = 7. The payment covers
    // all of the 1200 s left: the apply succeeds with no further wait, which a cut of 300 s would
    // not allow.
    json reply = Function("ReduceUpgradeTime", {{"InstanceItemID", gun}, {"GoldPrice", "1"}, {"NewTime", 300}});
    ASSERT_EQ(Status(reply), "GOOD");
    EXPECT_EQ(Balances()["GO"], 7);
    EXPECT_EQ(Status(Function("ApplyModifyWeapon", {{"InstanceItemID", gun}})), "GOOD");
    EXPECT_EQ(Data(gun)["towerUpgrade2"], "1");
}

TEST_F(UpgradeFunctions, GoldSpeedUpShortOfGoldChangesNothing) {
    Give("PA", 1000);
    Give("GL", 1000);
    Give("B1", 10);
    std::string gun = Grant({{"itemId", "PaperGun"}});
    ASSERT_EQ(Status(Modify(gun, "towerUpgrade1", "1")), "GOOD");
    std::string start = Data(gun)["timeUpgrade"];
    // No gold was given, so even the lowest price of 1 is out of reach. The start time has to stay
    // as it was, or the refused request would still have shortened the wait.
    EXPECT_EQ(Status(Function("ReduceUpgradeTime", {{"InstanceItemID", gun}, {"GoldPrice", "1"}, {"NewTime", 300}})),
              "MONEY_PROBLEM");
    EXPECT_EQ(Data(gun)["timeUpgrade"], start);
    EXPECT_EQ(Status(Function("ApplyModifyWeapon", {{"InstanceItemID", gun}})), "NOT_READY");
}

TEST_F(UpgradeFunctions, VideoSpeedUpTakesAtMostTheTitleDataBonusOff) {
    Give("PA", 1000);
    Give("GL", 1000);
    Give("B3", 10);
    std::string gun = Grant({{"itemId", "LaserGun"}, {"t1", "1"}});
    ASSERT_EQ(Status(Modify(gun, "towerUpgrade2", "2")), "GOOD");
    int64_t start = Now();
    // The seed's video bonus is 300 s; a client asking for a day gets 300, once per watched video.
    WatchVideo("ReduceUpgradeTime");
    // A GoldPrice of 0, as text or number, asks for the video's cut instead of a payment. The cut
    // is stored by moving the start back, so 300 s off gives start - 300.
    ASSERT_EQ(Status(Function("ReduceUpgradeTime", {{"InstanceItemID", gun}, {"GoldPrice", "0"}, {"NewTime", 86400}})),
              "GOOD");
    EXPECT_EQ(Data(gun)["timeUpgrade"], std::to_string(start - 300));
    WatchVideo("ReduceUpgradeTime");
    // A negative NewTime takes nothing off: the start stays at start - 300 and is not moved
    // forward, which would lengthen the upgrade.
    ASSERT_EQ(Status(Function("ReduceUpgradeTime", {{"InstanceItemID", gun}, {"GoldPrice", 0}, {"NewTime", "-5000"}})),
              "GOOD");
    EXPECT_EQ(Data(gun)["timeUpgrade"], std::to_string(start - 300));
    EXPECT_EQ(Balances()["GO"], 0);
}

TEST_F(UpgradeFunctions, SpeedUpWithoutARunningUpgradeOrOfAnotherPlayersGunIsRefused) {
    std::string other = Login("device-2");
    std::string theirs = Grant({{"itemId", "PaperGun"}}, other);
    std::string idle = Grant({{"itemId", "PaperGun"}});
    Give("GO", 10);
    // One gun is in another inventory and the other has nothing running. Both get the same answer,
    // and the 10 gold stay because the refusal comes before any charge.
    for (const std::string &gun : {theirs, idle})
        EXPECT_EQ(Status(Function("ReduceUpgradeTime", {{"InstanceItemID", gun}, {"GoldPrice", "1"}, {"NewTime", 1}})),
                  "OTHER_PROBLEM");
    EXPECT_EQ(Balances()["GO"], 10);
}
} // namespace
