/*
 * Calls the server functions behind the cells directly, without a client, to pin down their rules:
 * prices come from the server's own data whatever the client sends, and a gun is sold once. Calls
 * go through CallService with a session ticket, by default that of device-1. Balances, items and
 * user data are read back with new requests, so the checks see what was stored and not what a
 * function claimed. A refusal arrives as a messageValue in a normal reply, whereas an error reply
 * fails the test in Function.
 */
#include <gtest/gtest.h>

#include "BackendTestSupport.h"

using nlohmann::json;

namespace {
// The inventory cells' server functions against the real service with the shipped seed data. The
// catalog prices a BulletGun at 1500 paper and 150 glue; the title data prices cells 3..8 at 50, 100,
// 150, 250, 400 and 600 gold.
class InventoryFunctionsTest : public ::testing::Test {
protected:
    InventoryFunctionsTest() : service(SeededOptions(store, clock)) {
        AddTestFunctions(service);
        // The durability is stored as given, so a test can grant values out of range, such as 12
        // of 8 or -3 of 8.
        service.AddFunction("TestGun", [](ServerFunctionContext &context, const FunctionArgs &args) {
            ItemRecord item = context.GrantItem(args.Text("itemId"), {{"GunName", "test"},
                                                                      {"equiped", "false"},
                                                                      {"currentDurability", args.Text("current")},
                                                                      {"maxDurability", args.Text("max")}});
            return json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
        });
        // Stores the text unchecked, which lets a test plant values such as x or -4.
        service.AddFunction("TestSetCells", [](ServerFunctionContext &context, const FunctionArgs &args) {
            context.SetUserData("OpenCells", args.Text("cells"));
            return json{{"messageValue", "GOOD"}};
        });
        ticket = Login("device-1");
    }

    // Creates the account on first use and returns the ticket that identifies the player in later
    // calls.
    std::string Login(const std::string &device) {
        json reply = CallService(service, "LoginWithDeviceId", "", json{{"deviceId", device}, {"createAccount", true}});
        return reply.at("data").at("sessionTicket").get<std::string>();
    }
    // An empty who stands for the first player. An error reply fails the test here but does not
    // stop it: the result is then null, so a comparison with an expected messageValue fails too.
    json Function(const std::string &name, const json &arguments, const std::string &who = "") {
        json reply = CallService(service, "ExecuteFunction", who.empty() ? ticket : who,
                                 json{{"name", name}, {"arguments", arguments}});
        EXPECT_FALSE(reply.contains("error")) << name << ": " << reply.dump();
        return reply["data"]["result"];
    }
    std::string Gun(const std::string &itemId, int current, int max, const std::string &who = "") {
        return Function("TestGun", {{"itemId", itemId}, {"current", current}, {"max", max}}, who)["instanceId"];
    }
    void Give(const std::string &code, int amount) { Function("TestChange", {{"code", code}, {"amount", amount}}); }
    // A currency that the server does not list reads as 0, because the map's operator[] adds it
    // with that value.
    std::map<std::string, int> Balances() {
        std::map<std::string, int> out;
        // The reply needs a name: before C++23, a range-for over an element of a temporary would
        // run on a destroyed object.
        json inventory = Inventory();
        for (const json &b : inventory["virtualCurrency"])
            out[b["code"].get<std::string>()] = b["amount"].get<int>();
        return out;
    }
    json Inventory(const std::string &who = "") {
        return CallService(service, "GetUserInventory", who.empty() ? ticket : who, json::object())["data"];
    }
    // Empty when the player does not own the item, which is how the tests see a sale or a removal.
    std::optional<json> Item(const std::string &id, const std::string &who = "") {
        json inventory = Inventory(who);
        for (const json &item : inventory["items"])
            if (item["instanceId"] == id)
                return item;
        return std::nullopt;
    }
    std::string UserData(const std::string &key) {
        json reply = CallService(service, "GetUserData", ticket, json{{"keys", json::array({key})}});
        return reply["data"]["data"][key]["value"];
    }
    // -1 marks a missing statistic and keeps it apart from a count of 0.
    int GunsSold() {
        json reply = CallService(service, "GetStatistics", ticket, json{{"names", json::array({"GunsSold"})}});
        for (const json &s : reply["data"]["statistics"])
            if (s["name"] == "GunsSold")
                return s["value"];
        return -1;
    }

    // The service is built from the store and the clock, so they have to be declared before it;
    // that order also destroys them after it.
    TempStore store;
    TestClock clock;
    BackendService service;
    std::string ticket;
};

TEST_F(InventoryFunctionsTest, SaleQuotesAndPaysHalfTheCatalogPriceOnceWhateverTheClientSends) {
    std::string gun = Gun("BulletGun", 3, 8);
    json quote = Function("GetWeaponPrice", {{"InstanceItemID", gun}});
    EXPECT_EQ(quote["messageValue"], "GOOD");
    EXPECT_EQ(quote["GluePrice"], 75);
    EXPECT_EQ(quote["PaperPrice"], 750);
    auto before = Balances();

    // Neither the inflated glue price nor the paper price sent as text counts: 150 / 2 = 75 glue
    // and 1500 / 2 = 750 paper are paid.
    json sold = Function("SellWeapon", {{"InstanceItemID", gun}, {"GluePrice", 99999}, {"PaperPrice", "99999"}});
    EXPECT_EQ(sold["messageValue"], "GOOD");
    EXPECT_EQ(Balances()["GL"], before["GL"] + 75);
    EXPECT_EQ(Balances()["PA"], before["PA"] + 750);
    EXPECT_FALSE(Item(gun));
    EXPECT_EQ(GunsSold(), 1);

    EXPECT_EQ(Function("SellWeapon", {{"InstanceItemID", gun}, {"GluePrice", 75}, {"PaperPrice", 750}})["messageValue"],
              "NO_GUN");
    EXPECT_EQ(Balances()["GL"], before["GL"] + 75) << "a gun is paid for once";
    EXPECT_EQ(GunsSold(), 1);
}

TEST_F(InventoryFunctionsTest, NoFunctionActsOnAnotherPlayersGunOrOnAnItemThatIsNoGun) {
    std::string other = Login("device-2");
    std::string theirs = Gun("LaserGun", 0, 8, other);
    std::string notAGun = Gun("SomethingElse", 0, 8);
    // Another player's gun, an own item that is no gun and an unknown id get the same answer, so
    // the reply does not tell whether a foreign id exists.
    for (const std::string &id : {theirs, notAGun, std::string("no-such-item")}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Function("GetWeaponPrice", {{"InstanceItemID", id}})["messageValue"], "NO_GUN");
        EXPECT_EQ(Function("GetRepairPrice", {{"InstanceItemID", id}})["messageValue"], "NO_GUN");
        EXPECT_EQ(Function("SellWeapon", {{"InstanceItemID", id}, {"GluePrice", 1}, {"PaperPrice", 1}})["messageValue"],
                  "NO_GUN");
        EXPECT_EQ(
            Function("RepairWeapon", {{"InstanceItemID", id}, {"GluePrice", 0}, {"PaperPrice", 0}})["messageValue"],
            "NO_GUN");
    }
    ASSERT_TRUE(Item(theirs, other));
    // Granted at 0 of 8, so that a repair that went through would show here as 8.
    EXPECT_EQ((*Item(theirs, other))["customData"]["currentDurability"], "0");
    EXPECT_TRUE(Item(notAGun));
    EXPECT_EQ(GunsSold(), 0);
}

TEST_F(InventoryFunctionsTest, RepairCostsTheMissingShareOfHalfTheCatalogPrice) {
    struct Case {
        // The price is half the catalog price times (max - current) / max, rounded down. For 7 of
        // 8 that is 75 / 8 = 9.375, so 9 glue, and 750 / 8 = 93.75, so 93 paper. The share stays
        // between none and all: 12 of 8 costs nothing, and -3 of 8 costs no more than 0 of 8.
        int current, max, glue, paper;
    } cases[] = {{0, 8, 75, 750}, {2, 8, 56, 562}, {7, 8, 9, 93}, {8, 8, 0, 0}, {12, 8, 0, 0}, {-3, 8, 75, 750}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.max));
        json quote = Function("GetRepairPrice", {{"InstanceItemID", Gun("BulletGun", c.current, c.max)}});
        EXPECT_EQ(quote["messageValue"], "GOOD");
        EXPECT_EQ(quote["GluePrice"], c.glue);
        EXPECT_EQ(quote["PaperPrice"], c.paper);
    }
}

TEST_F(InventoryFunctionsTest, RepairChargesTheServerPriceAndRestoresTheDurability) {
    std::string gun = Gun("BulletGun", 2, 8);
    Give("GL", 60);
    Give("PA", 600);
    // The client's quote is not what is charged.
    json repaired = Function("RepairWeapon", {{"InstanceItemID", gun}, {"GluePrice", 0}, {"PaperPrice", "0"}});
    EXPECT_EQ(repaired["messageValue"], "GOOD");
    // Both amounts are the quote for 2 of 8, which leaves 4 glue and 38 paper.
    EXPECT_EQ(Balances()["GL"], 60 - 56);
    EXPECT_EQ(Balances()["PA"], 600 - 562);
    EXPECT_EQ((*Item(gun))["customData"]["currentDurability"], "8");
}

TEST_F(InventoryFunctionsTest, RepairShortOfEitherCurrencyChangesNothing) {
    std::string gun = Gun("BulletGun", 0, 8);
    Give("GL", 500); // enough glue, no paper
    json refused = Function("RepairWeapon", {{"InstanceItemID", gun}, {"GluePrice", 75}, {"PaperPrice", 750}});
    EXPECT_EQ(refused["messageValue"], "MONEY_PROBLEM");
    // Glue alone would have covered its 75, yet it stays at 500: both balances have to suffice
    // before either is charged.
    EXPECT_EQ(Balances()["GL"], 500);
    EXPECT_EQ(Balances()["PA"], 0);
    EXPECT_EQ((*Item(gun))["customData"]["currentDurability"], "0");
}

TEST_F(InventoryFunctionsTest, AGunWithoutMaximumDurabilityIsRemovedByItsRepair) {
    std::string gun = Gun("LaserGun", 0, 0);
    // With a maximum of 0 there is no missing share to price. Quote and repair give the same
    // answer, but the gun goes with the repair alone.
    EXPECT_EQ(Function("GetRepairPrice", {{"InstanceItemID", gun}})["messageValue"], "DURABILITY_PROBLEM");
    ASSERT_TRUE(Item(gun)) << "the quote removes nothing";
    EXPECT_EQ(Function("RepairWeapon", {{"InstanceItemID", gun}, {"GluePrice", 0}, {"PaperPrice", 0}})["messageValue"],
              "DURABILITY_PROBLEM");
    EXPECT_FALSE(Item(gun));
}

TEST_F(InventoryFunctionsTest, UnreadableDurabilityIsRefusedAndTheGunKept) {
    // The gun from TestGrant has no durability that the server can read. This must not be taken
    // for a maximum of 0, which would delete the gun.
    std::string gun = Function("TestGrant", {{"itemId", "LaserGun"}, {"name", "half"}})["instanceId"];
    EXPECT_EQ(Function("GetRepairPrice", {{"InstanceItemID", gun}})["messageValue"], "OTHER_PROBLEM");
    EXPECT_EQ(Function("RepairWeapon", {{"InstanceItemID", gun}, {"GluePrice", 0}, {"PaperPrice", 0}})["messageValue"],
              "OTHER_PROBLEM");
    EXPECT_TRUE(Item(gun));
}

TEST_F(InventoryFunctionsTest, CellsArePricedFromTheTitleDataAndOpenedOneByOne) {
    // The value is the index of the last open cell: 2 means cells 0 to 2 are open, so the next one
    // sold is cell 3, at 50 gold.
    EXPECT_EQ(UserData("OpenCells"), "2");
    Give("GO", 160);
    // The client's price is ignored; a numeric text is read as well.
    EXPECT_EQ(Function("OpenBaseSlot", {{"GoldPrice", "0"}})["messageValue"], "GOOD");
    // 160 - 50 = 110, and 110 - 100 = 10 after the next purchase, too little for the 150 of cell
    // 5.
    EXPECT_EQ(Balances()["GO"], 110);
    EXPECT_EQ(UserData("OpenCells"), "3");
    EXPECT_EQ(Function("OpenBaseSlot", {{"GoldPrice", 100}})["messageValue"], "GOOD");
    EXPECT_EQ(Balances()["GO"], 10);
    EXPECT_EQ(UserData("OpenCells"), "4");
    EXPECT_EQ(Function("OpenBaseSlot", {{"GoldPrice", 150}})["messageValue"], "MONEY_PROBLEM");
    EXPECT_EQ(Balances()["GO"], 10);
    EXPECT_EQ(UserData("OpenCells"), "4");
}

TEST_F(InventoryFunctionsTest, NoCellIsSoldPastTheLastOrFromAnUnreadableCount) {
    // Enough gold for any cell, so the refusals below come from the stored value and not from a
    // lack of money.
    Give("GO", 5000);
    // 8 is the last index and 9 lies past it; 1 and -4 lie below the 2 that a new account starts
    // with, and x is no number. The stored text must stay as it was, not be corrected.
    for (const char *cells : {"8", "9", "1", "-4", "x"}) {
        SCOPED_TRACE(cells);
        Function("TestSetCells", {{"cells", cells}});
        EXPECT_EQ(Function("OpenBaseSlot", {{"GoldPrice", 600}})["messageValue"], "OTHER_PROBLEM");
        EXPECT_EQ(Balances()["GO"], 5000);
        EXPECT_EQ(UserData("OpenCells"), cells);
    }
    // The highest value that still sells: from 7, the last cell costs 600, which leaves 5000 - 600
    // = 4400 gold, and the value ends at 8.
    Function("TestSetCells", {{"cells", "7"}});
    EXPECT_EQ(Function("OpenBaseSlot", {{"GoldPrice", 600}})["messageValue"], "GOOD");
    EXPECT_EQ(Balances()["GO"], 4400);
    EXPECT_EQ(UserData("OpenCells"), "8");
}
} // namespace
