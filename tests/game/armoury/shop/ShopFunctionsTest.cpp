/*
 * Calls the shop's server functions by name on a real service instance and checks both the status
 * text in the answer and what the call leaves on the account. The fixture logs a device in once,
 * and the ticket it gets goes with each later call, so all steps of one test act on the same
 * account. Balances and Items read the inventory back from the service instead of relying on the
 * reply. Changes pile up within a loop of cases, which is why the loops compare with a reading
 * taken just before the call.
 */
#include <gtest/gtest.h>

#include "BackendTestSupport.h"

using nlohmann::json;

namespace {
// The shop's functions against the real service with the shipped title data: paper 1000/3000 for 10/28
// gold, glue 100/300 for 10/28, the pack 1000 paper + 3000 glue for 18; gold packs 100, 300, 700, 1500,
// 4000; premium bonuses damage 10, range 5, rate of fire 5, durability 15.
class ShopFunctionsTest : public ::testing::Test {
protected:
    // The login goes out with an empty ticket because it is the call that yields one. at() throws
    // when the reply holds no ticket, so a failed login ends the test before a shop function is
    // tried.
    ShopFunctionsTest() : service(SeededOptions(store, clock)) {
        AddTestFunctions(service);
        json reply = Call("LoginWithDeviceId", "", json{{"deviceId", "device-1"}, {"createAccount", true}});
        ticket = reply.at("data").at("sessionTicket").get<std::string>();
    }

    json Call(std::string_view op, const std::string &t, const json &body) { return CallService(service, op, t, body); }
    json Function(const std::string &name, const json &arguments) {
        return Call("ExecuteFunction", ticket, json{{"name", name}, {"arguments", arguments}});
    }
    // A result without messageValue reads as an empty string, which equals none of the statuses
    // the tests expect. The result must be an object, since value() throws on other types; a reply
    // that may be an error is therefore checked for "error" first.
    std::string Message(const json &reply) { return reply["data"]["result"].value("messageValue", std::string()); }
    // A failed ASSERT leaves this helper and not the calling test, which then goes on without the
    // currency.
    void Give(const std::string &code, int amount) {
        ASSERT_EQ(Message(Function("TestChange", {{"code", code}, {"amount", amount}})), "GOOD");
    }
    // A currency the inventory does not list is absent from the map, and reading it with [] gives
    // 0, so differences can be taken without checking for the code.
    std::map<std::string, int> Balances() {
        std::map<std::string, int> out;
        json inventory = Call("GetUserInventory", ticket, json::object());
        for (const json &c : inventory["data"]["virtualCurrency"])
            out[c["code"].get<std::string>()] = c["amount"].get<int>();
        return out;
    }
    json Items() { return Call("GetUserInventory", ticket, json::object())["data"]["items"]; }
    // Sends the bonuses and upgrades of the title data, so a refusal in a test comes from the item
    // kind or from the room left. The durability is json because it can arrive as a number or as
    // text.
    json PremiumGun(const std::string &itemId, json durability = 15) {
        return Function("BuyPremiumGun", {{"ItemId", itemId},
                                          {"GunName", "Super"},
                                          {"Durability", durability},
                                          {"TowerUpg1", "2"},
                                          {"TowerUpg2", "1"},
                                          {"BulletUpg1", "1"},
                                          {"BulletUpg2", "3"},
                                          {"PremDmg", 10},
                                          {"PremRoF", 5},
                                          {"PremRange", 5}});
    }

    // Members are built in this order, and the service is made from options that take the store
    // and the clock, so both must stay declared above it.
    TempStore store;
    TestClock clock;
    BackendService service;
    std::string ticket;
};

TEST_F(ShopFunctionsTest, EachOfferOfTheTitleDataIsSoldForItsGold) {
    // The sent values are json so that a case can mix numbers and text: 28 gold and "28" must buy
    // the same offer, and "0" stands for the material that is not bought.
    struct Case {
        json gold, paper, glue;
        int paid, paperGained, glueGained;
    };
    const Case cases[] = {{10, 1000, "0", 10, 1000, 0},
                          {28, 3000, "0", 28, 3000, 0},
                          {10, "0", 100, 10, 0, 100},
                          {"28", "0", "300", 28, 0, 300},
                          {18, 1000, 3000, 18, 1000, 3000}};
    // The five offers cost 10 + 28 + 10 + 28 + 18 = 94 gold, so none of them can fail for lack of
    // money.
    Give("GO", 1000);
    for (const Case &c : cases) {
        std::map<std::string, int> before = Balances();
        EXPECT_EQ(Message(Function("BuyPaperGlue",
                                   {{"GoldPrice", c.gold}, {"PaperAmount", c.paper}, {"GlueAmount", c.glue}})),
                  "GOOD")
            << c.gold << " " << c.paper << " " << c.glue;
        std::map<std::string, int> after = Balances();
        EXPECT_EQ(before["GO"] - after["GO"], c.paid);
        EXPECT_EQ(after["PA"] - before["PA"], c.paperGained);
        EXPECT_EQ(after["GL"] - before["GL"], c.glueGained);
    }
}

TEST_F(ShopFunctionsTest, AnOfferTheTitleDataDoesNotHoldIsRefusedAndChangesNothing) {
    const json forged[] = {
        {{"GoldPrice", 1}, {"PaperAmount", 1000}, {"GlueAmount", "0"}},   // cheaper
        {{"GoldPrice", 10}, {"PaperAmount", 40000}, {"GlueAmount", "0"}}, // more paper
        {{"GoldPrice", 10}, {"PaperAmount", 1000}, {"GlueAmount", 100}},  // two offers for one price
        {{"GoldPrice", 18}, {"PaperAmount", 3000}, {"GlueAmount", 1000}}, // the pack's amounts swapped
        {{"GoldPrice", -10}, {"PaperAmount", "0"}, {"GlueAmount", "0"}},  // paid to the buyer
        {{"GoldPrice", 0}, {"PaperAmount", "0"}, {"GlueAmount", "0"}},    // nothing for nothing
        {{"GoldPrice", 10}, {"PaperAmount", 1000}},                       // a member missing
    };
    // With 100 gold each price in the list could be paid, so a refusal comes from the offer itself
    // and not from the balance.
    Give("GO", 100);
    std::map<std::string, int> before = Balances();
    for (const json &args : forged) {
        json reply = Function("BuyPaperGlue", args);
        // A missing member is an argument error; every other forgery a refusal.
        EXPECT_EQ(reply.contains("error"), !args.contains("GlueAmount")) << args;
        if (!reply.contains("error")) {
            EXPECT_EQ(Message(reply), "OTHER_PROBLEM") << args;
        }
    }
    EXPECT_EQ(Balances(), before);
}

TEST_F(ShopFunctionsTest, ShortGoldIsAMoneyProblemAndNoBalanceGoesBelowZero) {
    // One gold short of the price of 10, the nearest amount that must still be refused.
    Give("GO", 9);
    std::map<std::string, int> before = Balances();
    EXPECT_EQ(Message(Function("BuyPaperGlue", {{"GoldPrice", 10}, {"PaperAmount", 1000}, {"GlueAmount", "0"}})),
              "MONEY_PROBLEM");
    EXPECT_EQ(Balances(), before);
    EXPECT_EQ(Balances()["GO"], 9);
}

TEST_F(ShopFunctionsTest, GoldPacksAreCreditedOnlyInTheTitleDataAmounts) {
    struct Case {
        json golds;
        const char *status;
        int credited;
    };
    // Text is accepted like a number ("4000" credits 4000), while 99 misses the smallest pack by
    // one and is not rounded to it.
    const Case cases[] = {{100, "GOOD", 100},         {"4000", "GOOD", 4000},
                          {99, "OTHER_PROBLEM", 0},   {1000000, "OTHER_PROBLEM", 0},
                          {-100, "OTHER_PROBLEM", 0}, {0, "OTHER_PROBLEM", 0}};
    for (const Case &c : cases) {
        int before = Balances()["GO"];
        EXPECT_EQ(Message(Function("BuyGolds", {{"Golds", c.golds}})), c.status) << c.golds;
        EXPECT_EQ(Balances()["GO"] - before, c.credited) << c.golds;
    }
}

TEST_F(ShopFunctionsTest, APremiumGunTakesTheTitleBonusesWhateverTheClientSends) {
    // Every number and upgrade here differs from the title data: durability 900 must end as 15,
    // damage 5000 as 10, and upgrades 3, 3, 3, 1 as 2, 1, 1, 3. Only the name is kept as sent.
    json reply = Function("BuyPremiumGun", {{"ItemId", "PaperGun"},
                                            {"GunName", "Super"},
                                            {"Durability", 900},
                                            {"TowerUpg1", "3"},
                                            {"TowerUpg2", "3"},
                                            {"BulletUpg1", "3"},
                                            {"BulletUpg2", "1"},
                                            {"PremDmg", 5000},
                                            {"PremRoF", "99"},
                                            {"PremRange", 99}});
    ASSERT_EQ(Message(reply), "GOOD");
    json items = Items();
    // A new account already holds one item, so the gun bought is the second, at index 1.
    ASSERT_EQ(items.size(), 2u);
    const json &gun = items[1]["customData"];
    const std::pair<const char *, const char *> expected[] = {
        {"GunName", "Super"},        {"equiped", "false"},     {"currentDurability", "15"}, {"maxDurability", "15"},
        {"towerUpgrade1", "2"},      {"towerUpgrade2", "1"},   {"bulletUpgrade1", "1"},     {"bulletUpgrade2", "3"},
        {"premiumDamage", "10"},     {"premiumRange", "5"},    {"premiumRateOfFire", "5"},  {"timeUpgrade", "0"},
        {"itemTimeUpgrade", "none"}, {"valueTimeUpgrade", "0"}};
    // The default text makes an absent key fail as a mismatch that names the key, where at() would
    // throw and end the loop.
    for (const auto &[key, value] : expected)
        EXPECT_EQ(gun.value(key, "<missing>"), value) << key;
    EXPECT_EQ(items[1]["itemId"], "PaperGun");
}

// The daily gift sends the durability "2" as text: a lower durability is kept, a higher one is not.
TEST_F(ShopFunctionsTest, TheGiftsLowerDurabilityIsKept) {
    ASSERT_EQ(Message(PremiumGun("BulletGun", "2")), "GOOD");
    EXPECT_EQ(Items()[1]["customData"]["currentDurability"], "2");
}

TEST_F(ShopFunctionsTest, AtMostThreePremiumGunsAreHeld) {
    // Every cell open, so that only the premium places limit the guns (a gun never goes into a locked cell).
    service.Inspect([](BackendStore &s) { s.SetUserData(s.FindAccountByDevice("device-1")->seq, "OpenCells", "8", false, 0); });
    for (const char *kind : {"PaperGun", "LaserGun", "RocketsGun"})
        EXPECT_EQ(Message(PremiumGun(kind)), "GOOD") << kind;
    EXPECT_EQ(Message(PremiumGun("BulletGun")), "NO_PREMIUM_SLOT");
    // The item the account started with plus three premium guns; the refused fourth adds nothing.
    EXPECT_EQ(Items().size(), 4u);
}

// A premium gun is granted below its kind's opening level too (the daily gift does so); only an unknown
// kind is refused.
TEST_F(ShopFunctionsTest, OnlyTheSixGunKindsAreGranted) {
    struct Case {
        const char *itemId;
        const char *status;
    };
    // GrenadeGun is one letter away from the GrenadesGun id used in the screen tests, so a near
    // match of an id is not enough.
    const Case cases[] = {
        {"RocketsGun", "GOOD"}, {"Pen", "OTHER_PROBLEM"}, {"", "OTHER_PROBLEM"}, {"GrenadeGun", "OTHER_PROBLEM"}};
    for (const Case &c : cases)
        EXPECT_EQ(Message(PremiumGun(c.itemId)), c.status) << c.itemId;
    EXPECT_EQ(Items().size(), 2u);
}

TEST_F(ShopFunctionsTest, NoPremiumGunBeyondNineItems) {
    // Eight plain guns and the item of a new account make nine. No premium gun is held yet, so the
    // answer must name the cells and not the premium places.
    for (int i = 0; i < 8; ++i)
        Function("TestGrant", {{"itemId", "BulletGun"}, {"name", "plain"}});
    ASSERT_EQ(Items().size(), 9u);
    EXPECT_EQ(Message(PremiumGun("PaperGun")), "NO_FREE_CELL");
    EXPECT_EQ(Items().size(), 9u);
}
} // namespace
