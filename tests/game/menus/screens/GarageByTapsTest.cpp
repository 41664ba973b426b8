#include <gtest/gtest.h>

#include "../../armoury/VideoAds.h"
#include "MenuScenario.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/GunUpgrade.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
const std::string Garage = "EditUI/EditGunsUI/";
const std::string Tree = Garage + "upgrade/tree/";
const std::string Popup = "EditUI/node popup";
const std::string Notice = "Windows over/WinNotif/";

// A level-3 player with balances to spend, in the garage by touch; researches take a minute.
struct GarageByTaps : MenuScenario {
    GarageByTaps() {
        savedTimes = GunCreateManager::timeOpen;
        GunCreateManager::timeOpen.fill(60);
        game.service->Inspect([](BackendStore &s) {
            s.SetTitleData("createBasaGunTime", R"({"PaperGun": 60, "BulletGun": 60, "LaserGun": 60,
                "ElectricityGun": 60, "GrenadeGun": 60, "RocketGun": 60})");
            s.SetStatistic(s.FindAccountByDevice("device-A")->seq, "Level", 3);
        });
        StaticVariables::Level = 3;
        // {"itemId", "name", "durability"}: a gun as the creation gives it, with every key of a weapon item.
        game.service->AddFunction("TestGrantGun", [](ServerFunctionContext &context, const FunctionArgs &args) {
            std::string durability = std::to_string(args.Int("durability"));
            ItemRecord item = context.GrantItem(
                args.Text("itemId"),
                {{"GunName", args.Text("name")}, {"equiped", "false"}, {"currentDurability", durability},
                 {"maxDurability", durability}, {"towerUpgrade1", "0"}, {"towerUpgrade2", "0"},
                 {"bulletUpgrade1", "0"}, {"bulletUpgrade2", "0"}, {"premiumDamage", "0"}, {"premiumRange", "0"},
                 {"premiumRateOfFire", "0"}, {"timeUpgrade", "0"}, {"itemTimeUpgrade", "none"},
                 {"valueTimeUpgrade", "0"}});
            return nlohmann::json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
        });
        GiveServer("PA", 5000);
        GiveServer("GL", 5000);
        GiveServer("GO", 100);
        GiveServer("B1", 20);
        // What a login's profile load would read: the balances by position, which is the slots' order.
        std::vector<CurrencyBalance> balances = ServerInventory().virtualCurrency;
        for (size_t i = 0; i < balances.size() && i < StaticVariables::currency_virtual.size(); ++i)
            StaticVariables::currency_virtual[i] = balances[i].amount;
        hub->RedrawCounters();
    }
    ~GarageByTaps() override { GunCreateManager::timeOpen = savedTimes; }

    void Tap(const std::string &path, int frames = 30) { ASSERT_TRUE(tap::On(path, frames)) << path; }
    std::map<std::string, std::string> ServerData(const std::string &gun) {
        for (const ItemInstance &item : ServerInventory().items)
            if (item.instanceId == gun)
                return item.customData;
        return {};
    }
    std::string Label(const std::string &path) {
        GameObject *go = tap::Find(path);
        Text *text = go ? go->GetComponent<Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    std::array<int, 6> savedTimes{};
};

TEST_F(GarageByTaps, AResearchAndAnUpgradeStartByTouchAndAVideoSpeedsTheUpgradeUp) {
    Tap("GeneralUI/menu buttons/guns BTN", 40);
    ASSERT_TRUE(Shown(Garage + "inventory"));

    // The next base gun: its tile, its popup, research.
    Tap("EditUI/base guns/base gun 1/investigate/investigate BTN", 10);
    ASSERT_TRUE(Visible(Notice + "message 2"));
    Tap(Notice + "message 2/investigate BTN", 30);
    EXPECT_FALSE(Shown(Notice + "message 2")) << "the popup closes when the research starts";
    EXPECT_TRUE(Shown("EditUI/base guns/base gun 1/time")) << "the tile counts down";
    EXPECT_EQ(ServerUserData("InvestigateGun"), "BulletGun");
    ExpectCountersShowTheServer();

    // The starter gun's upgrade screen, the first row's first branch, its popup, start.
    Tap(Garage + "inventory/cells/cell 0/upgrade btn", 40);
    ASSERT_TRUE(Shown(Garage + "upgrade"));
    std::string gun = GunUpgrade::ID_GUN;
    std::map<std::string, int> before = ServerBalances();
    Tap(Tree + "towerUpgrade1 1/upgrade", 10);
    ASSERT_TRUE(Visible(Popup));
    Tap(Popup + "/body/upgrade BTN", 60);
    std::map<std::string, std::string> running = ServerData(gun);
    EXPECT_EQ(running["itemTimeUpgrade"], "towerUpgrade1");
    EXPECT_EQ(running["valueTimeUpgrade"], "1");
    EXPECT_LT(ServerBalances()["PA"], before["PA"]) << "the upgrade was paid for";
    ExpectCountersShowTheServer();
    EXPECT_LT(ServerBalances()["B1"], before["B1"]) << "with drawings";
    EXPECT_EQ(Label(Garage + "upgrade/header/draft count"), std::to_string(ServerBalances()["B1"]))
        << "the header's drawings follow the payment";
    EXPECT_TRUE(Shown(Tree + "towerUpgrade1 1/time")) << "the node counts down";
    // The notification window says it went through, and closes by touch.
    ASSERT_TRUE(Visible(Notice + "message 0"));
    Tap(Notice + "message 0/ok BTN", 5);
    EXPECT_FALSE(Shown(Notice + "message 0"));

    // The node's speed-up, by a video watched to its end.
    StartVideoAds()->CacheRewardedVideo();
    ASSERT_TRUE(Engine::RunUntil([] { return AdsManager::instance->IsLoaded(); }, 3.0f));
    LoadDataUpgrade &timing = FindObjectOfType<EditMenu>()->GunUpgradeCS->LoadDataUpgradeClass;
    int elapsed = timing.result_time_up;
    int duration = timing.timeOpen;
    Tap(Tree + "towerUpgrade1 1/time/speed up", 10);
    ASSERT_TRUE(Visible(Notice + "message 1/content 1")) << "the upgrade's page of the speed-up popup";
    EXPECT_FALSE(Label(Notice + "message 1/content 1/price time").empty());
    Tap(Notice + "message 1/content 1/ads BTN", 5);
    EXPECT_EQ(AdsManager::instance->currentAdId, "ReduceUpgradeTime");
    // The video plays for 3 s to its end; the reward's answer follows.
    Engine::RunFor(3.5f);
    Engine::RunFrames(20);
    EXPECT_EQ(AdsManager::instance->currentAdId, "none");
    // The video's bonus (300 s) covers the first row's five minutes: the countdown ends and the upgrade is applied.
    int bonus = GameCloudPreference::instance->timeRewardByWatchVideo;
    ASSERT_GE(bonus, duration);
    EXPECT_GE(timing.result_time_up, elapsed + bonus);
    EXPECT_FALSE(Shown(Notice + "message 1")) << "the popup closes with the reward";
    Engine::RunFor(2.0f);
    Engine::RunFrames(30);
    std::map<std::string, std::string> done = ServerData(gun);
    EXPECT_EQ(done["towerUpgrade1"], "1") << "the server applied the sped-up upgrade";
    EXPECT_EQ(done["itemTimeUpgrade"], "none");
    EXPECT_FALSE(Shown(Tree + "towerUpgrade1 1/time")) << "the node no longer counts down";
    ExpectCountersShowTheServer();
}

// A gun of a bought kind, equipped by touch and worn down by its battles, one point each.
TEST_F(GarageByTaps, AGunWornDownInBattlesIsRepairedByTouchAndTheCountersFollow) {
    std::string gun = Call("TestGrantGun", {{"itemId", "BulletGun"}, {"name", "Old Faithful"}, {"durability", 2}})
                          .result.value("instanceId", "");
    ASSERT_FALSE(gun.empty());
    Tap("GeneralUI/menu buttons/guns BTN", 40);
    Tap(Garage + "inventory/cells/cell 1/equip btn", 40);
    ASSERT_EQ(ServerData(gun)["equiped"], "true");
    Tap("EditUI/backFooterBtn", 20);
    PlayBattle("loss", 10, 0, gun);
    PlayBattle("loss", 10, 0, gun);
    ASSERT_EQ(ServerData(gun)["currentDurability"], "0");

    // Back in the menu the battles' reward comes first; then the garage shows the gun broken.
    Reopen();
    Settle();
    ASSERT_TRUE(Visible("Windows over/reward battle"));
    Tap("Windows over/reward battle/take BTN", 30);
    Tap("GeneralUI/menu buttons/guns BTN", 40);
    std::string cell = Garage + "inventory/cells/cell 1/";
    EXPECT_EQ(Label(cell + "durability"), "0/2");
    ASSERT_TRUE(Shown(cell + "repair btn"));
    EXPECT_FALSE(Shown(cell + "upgrade btn"));

    std::map<std::string, int> before = ServerBalances();
    const std::string window = "Windows over/verification gun repair/";
    Tap(cell + "repair btn", 20);
    ASSERT_TRUE(Visible(window + "shop APPLY"));
    EXPECT_NE(Label(window + "shop APPLY/item paper/PaperText"), "0") << "a bought gun's repair has its price";
    Tap(window + "shop APPLY/apply BTN", 30);
    EXPECT_TRUE(Visible(window + "notification APPLY"));
    EXPECT_EQ(ServerData(gun)["currentDurability"], "2");
    EXPECT_LT(ServerBalances()["PA"], before["PA"]);
    ExpectCountersShowTheServer();
    Tap(window + "notification APPLY/apply BTN", 40);
    EXPECT_FALSE(Shown("Windows over/verification gun repair"));
    EXPECT_EQ(Label(cell + "durability"), "2/2") << "the slot reload shows the repaired gun";
    EXPECT_TRUE(tap::Find(cell + "upgrade btn")->activeSelf());
    EXPECT_FALSE(tap::Find(cell + "repair btn")->activeSelf());
    // A new player's first repair ends the tutorial's repair stage: back on the main screen, the menu tour.
    EXPECT_TRUE(Shown("GeneralUI"));
    EXPECT_TRUE(Visible("Windows over/tour play"));
    ExpectCountersShowTheServer();
}

// The upgrade panel's two windows, a node's offer and the collection, are each left by their own buttons: while
// one is up neither the back button nor the collection button under it takes a touch, so none stays open behind
// the back button and meets the player again over the inventory or the next gun's tree.
TEST_F(GarageByTaps, TheUpgradePanelsWindowsAreLeftByTheirOwnButtons) {
    const std::string collection = "EditUI/collection";
    Tap("GeneralUI/menu buttons/guns BTN", 40);
    Tap(Garage + "inventory/cells/cell 0/upgrade btn", 40);
    ASSERT_TRUE(Shown(Garage + "upgrade"));

    Tap(Tree + "towerUpgrade1 1/upgrade", 10);
    ASSERT_TRUE(Visible(Popup));
    Tap(Garage + "upgrade/collection BTN", 5);
    EXPECT_FALSE(Shown(collection)) << "the collection button lies under the offer";
    Tap("EditUI/backFooterBtn", 10);
    EXPECT_TRUE(Shown(Garage + "upgrade")) << "the back button lies under the offer";
    Tap(Popup + "/body/close BTN", 5);
    EXPECT_FALSE(Shown(Popup));

    Tap(Garage + "upgrade/collection BTN", 5);
    ASSERT_TRUE(Visible(collection));
    Tap("EditUI/backFooterBtn", 10);
    EXPECT_TRUE(Shown(Garage + "upgrade")) << "the back button lies under the collection";
    Tap(collection + "/close BTN", 5);
    EXPECT_FALSE(Shown(collection));

    Tap("EditUI/backFooterBtn", 10);
    EXPECT_TRUE(Shown(Garage + "inventory"));
    EXPECT_FALSE(Shown(Garage + "upgrade"));
    Tap("EditUI/backFooterBtn", 10);
    EXPECT_TRUE(Shown("GeneralUI"));
    Tap("GeneralUI/menu buttons/guns BTN", 40);
    EXPECT_TRUE(Shown(Garage + "inventory"));
    EXPECT_FALSE(Shown(collection));
    EXPECT_FALSE(Shown(Popup));
}

// The tank editor's buy button: each price shown lies on the button, its amount beside its picture, not on it.
TEST_F(GarageByTaps, TheEditorsPricesLieOnTheBuyButtonBesideTheirPictures) {
    const std::string panel = "EditUI/EditTankUI/";
    Tap("GeneralUI/menu buttons/tanks BTN", 40);
    ASSERT_TRUE(Shown("EditUI/EditTankUI"));
    Tap(panel + "carousel/arrow next", 60);
    ASSERT_TRUE(Shown(panel + "buy BTN"));
    auto rect = [](const std::string &path) { return RectTransform::Of(tap::Find(path))->ScreenRect(); };
    Rect button = rect(panel + "buy BTN");
    int shown = 0;
    for (const char *price : {"paper", "glue", "gold"}) {
        std::string box = panel + "buy BTN/container/" + price;
        if (!Shown(box))
            continue;
        ++shown;
        SCOPED_TRACE(price);
        Rect icon = rect(box + "/icon"), amount = rect(box + "/Text");
        EXPECT_LE(icon.xMax(), amount.xMin()) << "the amount begins after its picture";
        for (const Rect &r : {icon, amount}) {
            EXPECT_GE(r.xMin(), button.xMin());
            EXPECT_LE(r.xMax(), button.xMax());
        }
    }
    EXPECT_EQ(shown, 2) << "a tank costs paper and glue";
}
} // namespace
