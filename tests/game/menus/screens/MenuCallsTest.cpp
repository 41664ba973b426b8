/*
 * Drives the menu by button presses and direct calls, then checks which objects are active, what
 * the ad network was asked for and what the garage holds. The fixture finds the two menu
 * controllers and adds an ads manager to the scene. Loads answer over later frames, so a check
 * right after a press sees its immediate effect, and a check after the frames have run sees the
 * outcome. Several tests first set a field to the opposite of the expected value, so that a pass
 * proves the call changed it.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "ads/RewardedVideoNetwork.h"
#include "engine/Engine.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/ItemInveroryCells.h"
#include "game/armoury/upgrade_gun_item.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/PencilAndTankEdit.h"
#include "game/services/AdNetworkHelper.h"
#include "game/services/AdsManager.h"
#include "ui/Button.h"
#include "ui/CircularScroll.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
// The menu scene with the ads service on a fresh ad network that has no video loaded.
struct MenuCalls : MenuFixture {
    // The network is reset before AdsManager is added, so no loaded video or count from an earlier
    // test reaches it. The single frame comes last, once both components are on the object; the
    // tests then use AdsManager::instance.
    MenuCalls() {
        general = FindObjectOfType<GeneralMenu>();
        edit = FindObjectOfType<EditMenu>();
        RewardedVideoNetwork::Reset();
        GameObject *ads = GameObject::Create("AdsManager");
        ads->AddComponent<AdNetworkHelper>();
        ads->AddComponent<AdsManager>();
        Engine::RunFrames(1);
    }
    // The network's state is static and outlives the fixture, so it is reset again for whichever
    // test runs next.
    ~MenuCalls() override { RewardedVideoNetwork::Reset(); }

    // blankWindow is the cover shown while a screen loads; its own active flag is read, whatever
    // its parents' state.
    bool Overlay() const { return edit->blankWindow->activeSelf(); }
    static bool Interactable(const Ref<GameObject> &go) { return go->GetComponent<Button>()->interactable; }
    // Opens the garage from the main screen and waits for the slot reload.
    void OpenGarage() {
        Press("GeneralUI/menu buttons/guns BTN");
        Engine::RunFrames(20);
    }

    GeneralMenu *general = nullptr;
    EditMenu *edit = nullptr;
};

TEST_F(MenuCalls, ScreensThatLoadFirstOpenOnceTheirLoadHasAnswered) {
    // screen is the index into general->screens of the screen that the button opens.
    struct Case {
        const char *button;
        int screen;
    };
    const Case cases[] = {{"shop BTN", 1}, {"leaders BTN", 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // The previous case leaves its own screen open and GeneralUI hidden, so each case starts
        // again from the main screen.
        general->SwitchUI(0);
        Press(std::string("GeneralUI/menu buttons/") + c.button);
        // No frame has run since the press, so the overlay must go up within the press itself,
        // while the screen still waits for its answer.
        EXPECT_TRUE(Overlay()) << "the load runs behind the overlay";
        EXPECT_FALSE(general->screens[c.screen]->activeSelf());
        Engine::RunFrames(20);
        EXPECT_TRUE(general->screens[c.screen]->activeSelf());
        EXPECT_FALSE(general->GeneralUI->activeSelf());
        EXPECT_FALSE(Overlay());
    }
}

TEST_F(MenuCalls, TheLeaderboardsBackButtonReturnsToTheMainScreen) {
    Press("GeneralUI/menu buttons/leaders BTN");
    Engine::RunFrames(20);
    ASSERT_TRUE(general->LiderbordUI->activeSelf());
    Press("LiderbordUI/btn back");
    EXPECT_FALSE(general->LiderbordUI->activeSelf());
    EXPECT_TRUE(general->GeneralUI->activeSelf());
    EXPECT_FALSE(Overlay());
}

TEST_F(MenuCalls, ThePenUnlockButtonWaitsEachPhysicsStepForALoadedVideo) {
    PencilAndTankEdit *pens = general->PencilAndTankEditClass.get();
    ASSERT_NE(pens, nullptr);
    ASSERT_NE(AdsManager::instance, nullptr);
    Ref<GameObject> button = general->adsBTN[0], spinner = general->spinerAdsBtn[0];
    // A second video button, so that the pass runs.
    GameObject *other = GameObject::Create("video 1");
    other->AddComponent<Button>();
    // adsBTN and spinerAdsBtn are matched by index, so the two lists grow together.
    general->adsBTN.emplace_back(other);
    general->spinerAdsBtn.emplace_back(GameObject::Create("spinner 1"));
    pens->currentDisplayItem = 1;

    // The button follows the ad state by polling, so frames must pass before it shows a change.
    // With no video loaded it is locked and its spinner turns; once a video is loaded the two
    // swap.
    Engine::RunFrames(2);
    EXPECT_FALSE(Interactable(button));
    EXPECT_TRUE(spinner->activeSelf());

    AdsManager::instance->CacheRewardedVideo();
    EXPECT_TRUE(Engine::RunUntil([&] { return AdsManager::instance->IsLoaded(); }, 5.0f));
    Engine::RunFrames(2);
    EXPECT_TRUE(Interactable(button));
    EXPECT_FALSE(spinner->activeSelf());
}

TEST_F(MenuCalls, OpeningThePenEditorAsksForAVideoAndItsPenOneAsksToShowIt) {
    // LoadRequests is a running count, so the test compares it with the value read just before the
    // call. It is checked before any frame runs, which means the request is made as the editor
    // opens.
    int loads = RewardedVideoNetwork::LoadRequests();
    edit->StatePenciLEditlUI();
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), loads + 1);
    Engine::RunFrames(10);
    PencilAndTankEdit *pens = edit->EditPencilUI->GetComponent<PencilAndTankEdit>();
    ASSERT_TRUE(edit->EditPencilUI->activeSelf());
    // BuyButton takes no argument and acts on the pen in the centre of the carousel. Pen 1
    // therefore has to be centred first, with a frame for the editor to follow, or another pen
    // would be bought.
    ASSERT_TRUE(pens->listBank->GetComponent<CircularScroll>()->CentreOn(1));
    Engine::RunFrames(1);
    ASSERT_TRUE(Engine::RunUntil([&] { return AdsManager::instance->IsLoaded(); }, 5.0f));

    int shows = RewardedVideoNetwork::Shows();
    pens->BuyButton();
    EXPECT_EQ(AdsManager::instance->currentAdId, AdsManager::OpenPen_1);
    EXPECT_EQ(AdsManager::instance->gunID, "none");
    EXPECT_EQ(RewardedVideoNetwork::Shows(), shows + 1);
    // A pen offered for a video goes straight to the ad, without the confirmation window.
    EXPECT_FALSE(pens->vereficationMenu->activeSelf());

    // The tank editor has no video to offer.
    loads = RewardedVideoNetwork::LoadRequests();
    edit->StateTankEditlUI();
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), loads);
}

TEST_F(MenuCalls, TheGarageGathersItsPartsOnTheGunPanel) {
    OpenGarage();
    ASSERT_TRUE(general->EditUI->activeSelf());
    EXPECT_TRUE(edit->EditGunsUI->activeSelf());
    EXPECT_FALSE(Overlay());
    // Compares the objects themselves: the field must refer to the very object found at that path
    // in the scene, not to another of the same name.
    ASSERT_EQ(edit->inventorySlots.get(), Part("EditUI/EditGunsUI/inventory"));
    EXPECT_TRUE(edit->inventorySlots->activeSelf()) << "the slot reload ends on the inventory";
    EXPECT_EQ(edit->upgrade.get(), Part("EditUI/EditGunsUI/upgrade"));
    EXPECT_EQ(edit->itemArrayUpgrade.size(), 12u);
    EXPECT_NE(Part("EditUI/base guns/base gun 0"), nullptr);

    // Out to the main screen and into the pen editor: nothing of the garage shows through.
    edit->SelectedBackBtn();
    ASSERT_TRUE(general->GeneralUI->activeSelf());
    edit->StatePenciLEditlUI();
    Engine::RunFrames(10);
    EXPECT_TRUE(edit->EditPencilUI->activeInHierarchy());
    // activeInHierarchy is also false when a parent is inactive, so a part may keep its own active
    // flag as long as a hidden parent keeps it off the screen.
    for (const char *part : {"inventory", "upgrade", "drawings"})
        EXPECT_FALSE(Part(std::string("EditUI/EditGunsUI/") + part)->activeInHierarchy()) << part;
}

TEST_F(MenuCalls, ACellsUpgradeButtonSelectsItsGunForTheUpgradeScreen) {
    OpenGarage();
    // The loop has no break, so the last cell holding a gun is taken. Empty cells have an empty ID
    // and are skipped.
    ItemInveroryCells *filled = nullptr;
    for (const Ref<ItemInveroryCells> &cell : edit->SlotControllerClass.ItemInveroryCellsCS)
        if (cell && !cell->ID.empty())
            filled = cell.get();
    ASSERT_NE(filled, nullptr) << "a new account owns its starter gun";
    // IDSlots is static and may still hold a slot from earlier. No cell has the index -1, so a
    // match afterwards can come only from the press.
    GunUpgrade::IDSlots = -1;
    filled->transform()->Find("upgrade btn")->gameObject()->GetComponent<Button>()->Press();
    EXPECT_EQ(GunUpgrade::IDSlots, filled->indexCellsPosition);
    EXPECT_EQ(edit->GunUpgradeCS->LoadDataUpgradeClass.id_gun, filled->ID);
    Engine::RunFrames(20);
}

TEST_F(MenuCalls, ANodesSpeedUpOpensTheSharedPopupWithTheGoldPrice) {
    ASSERT_NE(edit->GunUpgradeCS, nullptr);
    GunUpgrade *upgrade = edit->GunUpgradeCS.get();
    // The time left is timeOpen minus result_time_up, here 1900 - 0 = 1900 s, or 31 min 40 s.
    upgrade->LoadDataUpgradeClass.timeOpen = 1900; // 31 minutes and more left: four gold
    upgrade->LoadDataUpgradeClass.result_time_up = 0;
    edit->StateEditGunsUI(true);
    edit->UpgradeWin(true);
    // Hidden first, so that finding it active later proves that the press opened it.
    edit->WinNotif->SetActive(false);
    // A running node shows its countdown with the speed-up.
    Transform *time = edit->itemArrayUpgrade[0]->transform()->Find("time");
    // No upgrade is really running here, so the countdown is switched on by hand to reach its
    // button.
    time->gameObject()->SetActive(true);
    time->Find("speed up")->gameObject()->GetComponent<Button>()->Press();
    EXPECT_TRUE(edit->WinNotif->activeSelf());
    EXPECT_TRUE(edit->chieldWin[EditMenu::SpeedUpPanel]->activeSelf());
    ASSERT_NE(upgrade->priceTextAdsTime, nullptr);
    EXPECT_EQ(upgrade->priceTextAdsTime->text, "4");
    // The popup is shared, so the parent's name is checked too: the price must stand on the
    // upgrade's page, content 1, and not on another page.
    EXPECT_EQ(upgrade->priceTextAdsTime->transform()->parent()->name, "content 1");
}

TEST_F(MenuCalls, BackFromTheCatalogueClosesTheGunCreation) {
    // The test supplies its own catalogue object, placed under the gun panel so that it is shown
    // and hidden with it.
    GameObject *catalogue = GameObject::Create("catalogue", edit->EditGunsUI->transform());
    edit->gunBasaKatalog = catalogue;
    edit->StateEditGunsUI(true);
    edit->NewGun(true);
    GunCreateManager *research = edit->GunCreateManagerCS.get();
    ASSERT_NE(research, nullptr);
    // Cleared after NewGun, so nothing that opening the creation does to b_time can satisfy the
    // check. No frame runs before that check, so SelectedBackBtn itself must set it.
    research->b_time = false;
    edit->SelectedBackBtn();
    EXPECT_TRUE(research->b_time);
    EXPECT_TRUE(edit->inventorySlots->activeSelf());
    EXPECT_FALSE(catalogue->activeSelf());
}

TEST_F(MenuCalls, StateGridRedrawsEveryUpgradeLine) {
    ASSERT_EQ(edit->itemArrayUpgrade.size(), 12u);
    std::vector<upgrade_gun_item *> firstRow;
    // Of the 12 items, the three marked startLine form the first row, and the check is made on
    // their lines.
    for (const Ref<upgrade_gun_item> &item : edit->itemArrayUpgrade)
        if (item->startLine)
            firstRow.push_back(item.get());
    ASSERT_EQ(firstRow.size(), 3u);
    for (upgrade_gun_item *item : firstRow) {
        // Both flags are set and the line is hidden by hand, so the state and the picture disagree
        // until StateGrid brings the line back.
        item->state_item = item->state_study = true;
        item->line->gameObject()->SetActive(false);
    }
    edit->StateGrid();
    for (upgrade_gun_item *item : firstRow)
        EXPECT_TRUE(item->line->gameObject()->activeSelf()) << item->gameObject()->name;
}
} // namespace
