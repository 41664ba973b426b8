/*
 * Plays upgrades through the screen and compares the server's item data and balances, the client's
 * static copies and what is drawn. A test gives currency or grants a gun, loads its slot, presses
 * a node or a speed-up, then runs frames so that the replies arrive. Loading comes first because
 * it sets GunUpgrade::ID_GUN, the gun the requests act on. Looks() prints one group per row and
 * one digit per branch: 0 locked, 1 open, 2 running, 3 done, 4 plain.
 */
#include <gtest/gtest.h>

#include "../VideoAds.h"
#include "UpgradeTestSupport.h"
#include "backend/Backend.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/InAppManager.h"
#include "game/armoury/ShopInfoPanel.h"
#include "game/foundation/SaveManager.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Text.h"

namespace {
// Starting, running, finishing and speeding up an upgrade against the in-process backend.
struct UpgradeFlow : UpgradeFixture {
    // Notifications are keyed by the gun's instance id, so two guns of the same kind are told
    // apart.
    bool Notified(const std::string &gun) {
        for (const LocalNotification &n : MobileNotificationManager::instance->localNotifications)
            if (n.uniqueID == "gunUpgrade" + gun)
                return true;
        return false;
    }
    // Rows count from 0 and branches from 1. Selecting the node sets the row and branch that the
    // start request uses, so it has to come first; the ten frames let the request and the
    // refreshes after it finish.
    void Start(int row, int branch) {
        Node(row, branch)->SelectedItem();
        facade->StartStugybUpgrade();
        Engine::RunFrames(10);
    }
    AttributesOfChanges *Hub() { return FindObjectOfType<AttributesOfChanges>(); }
    // at(0) throws when no label is wired up, where plain indexing would read past an empty list.
    static std::string Label(const std::vector<Ref<Text>> &labels) { return labels.at(0)->text; }
    std::string UserData(const std::string &key) { return ServerUserData(key).value_or(""); }
    // Returns a copy of what the server holds. An unknown gun gives an empty map, so a key looked
    // up on the result reads as an empty string and fails the comparison instead of crashing.
    std::map<std::string, std::string> ServerData(const std::string &gun) {
        for (const ItemInstance &item : ServerInventory().items)
            if (item.instanceId == gun)
                return item.customData;
        return {};
    }
};

TEST_F(UpgradeFlow, StartChargesRefreshesTheBalancesAndRunsTheCountdownToTheApply) {
    Give("PA", 500);
    Give("GL", 50);
    Give("B1", 3);
    LoadGun(0);
    // Copied because ID_GUN is static and later steps can rewrite it; a paid speed-up sets it to
    // "none".
    std::string gun = GunUpgrade::ID_GUN;
    Start(0, 2);
    EXPECT_EQ(ServerData(gun)["itemTimeUpgrade"], "towerUpgrade1");
    // Row 0 of a PaperGun costs 100 paper, 20 glue and 1 drawing: 500 - 100, 50 - 20 and 3 - 1.
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::PA], 400);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GL], 30);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::B1], 2);
    EXPECT_TRUE(Notified(gun));
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    EXPECT_FALSE(Armed());
    EXPECT_EQ(Label(Hub()->paper_section.arrayPaperTextNow), "400");
    EXPECT_EQ(Label(Hub()->glue_section.arrayGlueTextNow), "30");
    EXPECT_EQ(Label(Hub()->drawing_section.B1_arrayDrawingTextNow), "2");
    // The gun's cell read the started upgrade back and drew it.
    EXPECT_EQ(GunUpgrade::resultItemNameUp, "towerUpgrade1");
    EXPECT_EQ(GunUpgrade::valueItemUp, 2);
    EXPECT_EQ(Looks(), "424 000 000 000");

    // The cell loads the gun again: its node counts down and nothing else can start.
    Wait(10);
    LoadGun(0);
    EXPECT_EQ(Looks(), "424 000 000 000");
    EXPECT_EQ(facade->LoadDataUpgradeClass.IndexItem(), 1);
    EXPECT_FALSE(UpgradeButtonsInteractable());
    // 300 s in total less the 10 s waited leaves 290 s, which is 4 min 50 s.
    EXPECT_EQ(Node(0, 2)->timeText->text, "00:04:50");

    // The end is near; the countdown's step that reaches it applies the upgrade.
    Wait(288);
    // The waits add up to 10 + 288 = 298 s. The screen's elapsed time is set to match, leaving 2
    // of the 300 s, and the 3.5 s of frames run past the end.
    facade->LoadDataUpgradeClass.result_time_up = 298;
    Engine::RunFor(3.5f);
    Redraw();
    EXPECT_EQ(ServerData(gun)["towerUpgrade1"], "2");
    EXPECT_EQ(StaticVariables::upTower1[0], 2);
    EXPECT_EQ(Looks(), "434 111 000 000");
    EXPECT_TRUE(UpgradeButtonsInteractable());
    // With row 0 done, the duration held is that of the next row.
    EXPECT_EQ(facade->LoadDataUpgradeClass.timeOpen, 900);
    // The cells are drawn again and the header takes the gun's new picture from its cell.
    EXPECT_EQ(Cell(0)->icon->sprite, edit->SlotControllerClass.paperGunIcon[2]);
    EXPECT_EQ(facade->LoadDataUpgradeClass.iconGunSprite->sprite, Cell(0)->icon->sprite);
    EXPECT_FALSE(Notified(gun));
    EXPECT_FALSE(Armed());
    EXPECT_FALSE(edit->blankWindow->activeSelf());
}

TEST_F(UpgradeFlow, TheTutorialsUpgradeStepEndsWithTheFirstStartedUpgrade) {
    Give("PA", 500);
    Give("GL", 50);
    Give("B1", 3);
    // The flag has to be up before the load, because the load already moves the popup counter to 1
    // and the started upgrade moves it on to 2.
    SaveManager::globals.TUTORIAL_STEP_1 = true;
    edit->Check->SetActive(true);
    LoadGun(0);
    EXPECT_EQ(Hub()->ctn_poupap_upgrade, 1) << "the loaded screen advances the tutorial's popup";
    Start(0, 3);
    EXPECT_FALSE(SaveManager::globals.TUTORIAL_STEP_1);
    EXPECT_EQ(Hub()->ctn_poupap_upgrade, 2);
    EXPECT_FALSE(edit->Check->activeSelf());
    EXPECT_EQ(UserData("tutorialMenu"), "1,1,1,0");
    // The upgrade started above is still counting down, so its timer is stopped before the test
    // ends.
    facade->LoadDataUpgradeClass.StopLockTime();
}

TEST_F(UpgradeFlow, ChoosingAGunOpensTheUpgradePanel) {
    edit->inventorySlots->SetActive(true);
    LoadGun(0);
    EXPECT_TRUE(edit->upgrade->activeSelf());
    EXPECT_FALSE(edit->inventorySlots->activeSelf());
}

TEST_F(UpgradeFlow, AShortBalanceShowsTheMoneyPanelAndUnlocksTheButtonsForAnotherTry) {
    LoadGun(0);
    // No currency was given, so the start is refused for money and no row is recorded. Child
    // window 4 is the money message; window 5 is the one for a failed request.
    Start(0, 1);
    EXPECT_EQ(ServerData(GunUpgrade::ID_GUN)["itemTimeUpgrade"], "none");
    EXPECT_TRUE(edit->WinNotif->activeSelf()) << "the message is shown, not only chosen";
    EXPECT_TRUE(edit->chieldWin[4]->activeSelf());
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    EXPECT_TRUE(UpgradeButtonsInteractable());
    EXPECT_FALSE(Armed());
}

TEST_F(UpgradeFlow, AnOutOfOrderRowIsAFailedRequest) {
    // Ample balances rule out a refusal for money: row 2 is turned down because rows 0 and 1 are
    // still undone, and nothing is charged.
    Give("PA", 5000);
    Give("GL", 5000);
    Give("B1", 30);
    LoadGun(0);
    Start(2, 1);
    EXPECT_TRUE(edit->chieldWin[5]->activeSelf());
    EXPECT_EQ(ServerData(GunUpgrade::ID_GUN)["itemTimeUpgrade"], "none");
    EXPECT_EQ(ServerBalances()["PA"], 5000);
}

TEST_F(UpgradeFlow, AnUpgradeThatEndedWhileAwayIsAppliedWhenTheGunLoads) {
    // Row 0 of a BulletGun takes 600 s, so a start 5000 s ago is long over and the load alone has
    // to lead to the apply.
    std::string gun = Grant({{"itemId", "BulletGun"},
                             {"running", "towerUpgrade1"},
                             {"branch", "3"},
                             {"start", std::to_string(ServerNow() - 5000)}});
    // Registered by hand so that there is a notification for the apply to remove.
    MobileNotificationManager::instance->RegisterNotification("gunUpgrade" + gun, 100, "t", "m");
    LoadGun(1);
    Engine::RunFrames(10);
    Redraw();
    EXPECT_EQ(ServerData(gun)["towerUpgrade1"], "3");
    EXPECT_EQ(StaticVariables::upTower1[1], 3);
    EXPECT_EQ(Looks(), "443 111 000 000");
    EXPECT_FALSE(Notified(gun));
    EXPECT_FALSE(Armed());
}

TEST_F(UpgradeFlow, GoldSpeedUpPaysOnceAndTheNextStepApplies) {
    Give("GO", 10);
    std::string gun = Grant({{"itemId", "BulletGun"},
                             {"running", "towerUpgrade1"},
                             {"branch", "1"},
                             {"start", std::to_string(ServerNow() - 100)}});
    LoadGun(1);
    EXPECT_EQ(Looks(), "244 000 000 000");
    facade->OpenPoupapUpgradeTimeGun(); // 500 s left: 1 gold
    EXPECT_EQ(facade->priceSpeedTime, 1);
    // The flag is up only while the payment is handled, so the apply and the redraw below run
    // outside the tutorial's step.
    SaveManager::globals.TUTORIAL_STEP_1 = true;
    facade->ADSTimeUpgrade("gold");
    Engine::RunFrames(10);
    SaveManager::globals.TUTORIAL_STEP_1 = false;
    // An accepted payment resets ID_GUN, so a repeated press names no gun to pay for.
    EXPECT_EQ(GunUpgrade::ID_GUN, "none");
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GO], 9);
    EXPECT_EQ(Label(Hub()->gold_section.arrayGoldTextNow), "9");
    EXPECT_TRUE(Hub()->m_poupap_grac_window->activeSelf()) << "the tutorial congratulates";
    // A second request does nothing until the gun is loaded again.
    facade->ADSTimeUpgrade("gold");
    // About 500 s were left, yet 1.5 s of frames are enough: the payment ended the wait, and the
    // countdown's next step sends the apply.
    Engine::RunFor(1.5f);
    Redraw();
    EXPECT_EQ(ServerBalances()["GO"], 9);
    EXPECT_EQ(ServerData(gun)["towerUpgrade1"], "1");
    EXPECT_EQ(Looks(), "344 111 000 000");
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    EXPECT_FALSE(Armed());
}

TEST_F(UpgradeFlow, UnknownSpeedUpKeysDoNothing) {
    Give("GO", 10);
    Grant({{"itemId", "BulletGun"},
           {"running", "towerUpgrade1"},
           {"branch", "1"},
           {"start", std::to_string(ServerNow())}});
    LoadGun(1);
    facade->OpenPoupapUpgradeTimeGun();
    // Keys match by exact case, so "Gold" is not "gold". The untouched balance and the ID_GUN
    // still set show that no payment was made.
    facade->ADSTimeUpgrade("Gold");
    facade->ADSTimeUpgrade("");
    Engine::RunFrames(10);
    EXPECT_EQ(ServerBalances()["GO"], 10);
    EXPECT_NE(GunUpgrade::ID_GUN, "none");
    facade->LoadDataUpgradeClass.StopLockTime();
}

TEST_F(UpgradeFlow, AGoldSpeedUpShortOfGoldSendsThePlayerToTheShop) {
    std::string gun = Grant({{"itemId", "BulletGun"},
                             {"running", "towerUpgrade1"},
                             {"branch", "1"},
                             {"start", std::to_string(ServerNow())}});
    LoadGun(1);
    facade->OpenPoupapUpgradeTimeGun();
    facade->ADSTimeUpgrade("gold");
    Engine::RunFrames(10);
    // A refused payment keeps ID_GUN, unlike an accepted one, which sets it to "none".
    EXPECT_EQ(GunUpgrade::ID_GUN, gun);
    GameObject *info = FindObjectOfType<InAppManager>()->infoPanel.get();
    EXPECT_TRUE(info->activeSelf());
    EXPECT_EQ(info->transform()->Find("Text")->gameObject()->GetComponent<Text>()->text,
              ShopInfoPanel::Localized("no_many"));
    EXPECT_FALSE(Armed());
    // The extra 0.2 s leaves room for the frames in which the panel closes and the shop opens.
    Engine::RunFor(4.2f);
    EXPECT_FALSE(info->activeSelf());
    EXPECT_TRUE(Part("ShopUI")->activeSelf()) << "the shop opens 4 s later";
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    facade->LoadDataUpgradeClass.StopLockTime();
}

TEST_F(UpgradeFlow, TheVideoSpeedUpLoadsAVideoWithThePopupAndShowsItForTheGun) {
    StartVideoAds();
    std::string gun = Grant({{"itemId", "BulletGun"},
                             {"running", "towerUpgrade1"},
                             {"branch", "1"},
                             {"start", std::to_string(ServerNow())}});
    LoadGun(1);
    // Counted after the gun has loaded, so the difference below is the popup's own request.
    int loads = RewardedVideoNetwork::LoadRequests();
    facade->OpenPoupapUpgradeTimeGun();
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), loads + 1);
    const std::vector<Ref<GameObject>> &pages = GunCreateManager::instance->contentPoupapTimeADS;
    EXPECT_FALSE(pages.at(0)->activeSelf());
    EXPECT_TRUE(pages.at(1)->activeSelf()) << "the popup shows the upgrade's page";
    // The video arrives over several frames and has to be loaded before it can be shown, so this
    // polls for up to 2 s instead of running a fixed number of frames.
    ASSERT_TRUE(Engine::RunUntil([] { return AdsManager::instance->IsLoaded(); }, 2.0f));
    int shows = RewardedVideoNetwork::Shows();
    facade->ADSTimeUpgrade("ads");
    EXPECT_EQ(RewardedVideoNetwork::Shows(), shows + 1);
    // The placement and the gun id tie the video to this upgrade; the server functions use the
    // same placement name for the time cut.
    EXPECT_EQ(AdsManager::instance->currentAdId, "ReduceUpgradeTime");
    EXPECT_EQ(AdsManager::instance->gunID, gun);
    facade->LoadDataUpgradeClass.StopLockTime();
}
} // namespace
