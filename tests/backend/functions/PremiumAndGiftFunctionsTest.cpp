#include <gtest/gtest.h>

#include "FunctionFixture.h"

using nlohmann::json;

namespace {
class PremiumAndGiftFunctionsTest : public FunctionFixture {
protected:
    // The premium shop's record, with the integer durability; the gift sends the text "2".
    json BuyPremium(const std::string &itemId, bool gift = false) {
        json record = {{"ItemId", itemId}, {"GunName", "Gun"},   {"TowerUpg1", "2"}, {"TowerUpg2", "1"},
                       {"BulletUpg1", "1"}, {"BulletUpg2", "3"}, {"PremDmg", 5},     {"PremRoF", 5},
                       {"PremRange", 5}};
        record["Durability"] = gift ? json("2") : json(15);
        return Function("BuyPremiumGun", record);
    }
    std::string LastItem() { return Items().back()["instanceId"]; }
    int Gold() { return Balances()["GO"]; }
};

// "BuyPremiumGun" put a gun into a locked cell: a new account has cells 0 to 2 open and its starter gun.
TEST_F(PremiumAndGiftFunctionsTest, PremiumGunsGoOnlyIntoFreeOpenCellsAndThreePremiumPlaces) {
    EXPECT_EQ(Message(BuyPremium("LaserGun")), "GOOD");
    EXPECT_EQ(Message(BuyPremium("LaserGun")), "GOOD");
    EXPECT_EQ(Message(BuyPremium("LaserGun")), "NO_FREE_CELL");
    EXPECT_EQ(Items().size(), 3u);
    Set({{"data", {{"OpenCells", "8"}}}});
    EXPECT_EQ(Message(BuyPremium("LaserGun")), "GOOD");
    EXPECT_EQ(Message(BuyPremium("LaserGun")), "NO_PREMIUM_SLOT");
    EXPECT_EQ(Items().size(), 4u);
    // A broken cell count opens no more than the first cell.
    Set({{"data", {{"OpenCells", "lots"}}}});
    EXPECT_EQ(Message(BuyPremium("BulletGun")), "NO_PREMIUM_SLOT");
}

// A free premium gun sold for 6,000 paper, in a loop: now it sells for what it cost.
TEST_F(PremiumAndGiftFunctionsTest, AGunThePlayerDidNotPayForSellsForNothing) {
    int paper = Balances()["PA"], glue = Balances()["GL"];
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(Message(BuyPremium("ElectricityGun")), "GOOD");
        std::string gun = LastItem();
        json quote = Function("GetWeaponPrice", {{"InstanceItemID", gun}});
        EXPECT_EQ(quote["data"]["result"]["PaperPrice"], 0);
        EXPECT_EQ(quote["data"]["result"]["GluePrice"], 0);
        EXPECT_EQ(Message(Function("SellWeapon", {{"InstanceItemID", gun}, {"PaperPrice", 6000}, {"GluePrice", 600}})),
                  "GOOD");
    }
    EXPECT_EQ(Balances()["PA"], paper);
    EXPECT_EQ(Balances()["GL"], glue);
}

TEST_F(PremiumAndGiftFunctionsTest, AGunBoughtFromTheCatalogStillSellsForHalfItsPrice) {
    Set({{"data", {{"OpenBasaGun", "1"}}}});
    ASSERT_EQ(Message(Function("TestChange", {{"code", "PA"}, {"amount", 100000}})), "GOOD");
    ASSERT_EQ(Message(Function("TestChange", {{"code", "GL"}, {"amount", 100000}})), "GOOD");
    ASSERT_EQ(Message(Function("CreateWeapon", {{"ItemId", "BulletGun"}, {"GunName", "Mine"}})), "GOOD");
    json catalog = Call("GetCatalogItems", ticket, json::object());
    int price = 0;
    for (const json &item : catalog["data"]["items"])
        if (item["itemId"] == "BulletGun")
            price = item["prices"]["PA"];
    json quote = Function("GetWeaponPrice", {{"InstanceItemID", LastItem()}});
    EXPECT_GT(price, 0);
    EXPECT_EQ(quote["data"]["result"]["PaperPrice"], price / 2);
}

// The daily gift is timed by the server: neither "GetGoldsGift" nor the gift's gun comes before the wait
// has run on the server's clock, and the client's own "TimeGiftDay" cannot move it.
TEST_F(PremiumAndGiftFunctionsTest, TheDailyGiftFollowsTheServersClockOnly) {
    int gold = Gold();
    // A new account's gift is ready; it is taken once.
    EXPECT_EQ(Message(Function("GetGoldsGift", {{"GoldGift", 1000}})), "GOOD");
    EXPECT_EQ(Gold(), gold + 5); // the seed's GoldDayGift
    EXPECT_EQ(Message(Function("GetGoldsGift", {{"GoldGift", 5}})), "NOT_READY");
    EXPECT_EQ(Message(BuyPremium("PaperGun", true)), "NOT_READY");
    // Forged gift times: the far past, the future, not a number. The server keeps its own.
    std::string kept = UserData("TimeGiftDay");
    for (const char *forged : {"0", "9999999999", "soon", "-14400"}) {
        EXPECT_EQ(ErrorCode(Call("UpdateUserData", ticket, {{"data", {{"TimeGiftDay", forged}}}})), 0);
        EXPECT_EQ(UserData("TimeGiftDay"), kept) << forged;
        EXPECT_EQ(Message(Function("GetGoldsGift", {})), "NOT_READY") << forged;
    }
    clock.now->fetch_add(14399);
    EXPECT_EQ(Message(Function("GetGoldsGift", {})), "NOT_READY");
    clock.now->fetch_add(1);
    EXPECT_EQ(Message(BuyPremium("PaperGun", true)), "GOOD");
    EXPECT_EQ(Message(Function("GetGoldsGift", {})), "NOT_READY");
    EXPECT_EQ(Gold(), gold + 5);
}

TEST_F(PremiumAndGiftFunctionsTest, TheClientsStoppedCountdownIsKeptWithinTheGiftsWindow) {
    int64_t start = clock.now->load();
    Function("GetGoldsGift", {});
    Call("UpdateUserData", ticket, {{"data", {{"TimeGiftDay", std::to_string(start)}}}});
    EXPECT_EQ(UserData("TimeGiftDay"), std::to_string(start));
    // The menu stayed open an hour after the countdown reached zero: the gift is taken then, and the
    // client records the moment it became ready, as its countdown stopped there.
    clock.now->fetch_add(14400 + 3600);
    EXPECT_EQ(Message(Function("GetGoldsGift", {})), "GOOD");
    Call("UpdateUserData", ticket, {{"data", {{"TimeGiftDay", std::to_string(start + 14400)}}}});
    EXPECT_EQ(UserData("TimeGiftDay"), std::to_string(start + 14400));
    // Written again, earlier than that: not kept.
    Call("UpdateUserData", ticket, {{"data", {{"TimeGiftDay", std::to_string(start)}}}});
    EXPECT_EQ(UserData("TimeGiftDay"), std::to_string(start + 14400));
}
} // namespace
