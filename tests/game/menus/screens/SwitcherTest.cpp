/*
 * Checks the switching logic of the menu: which screens, panels, overlays and buttons are active
 * after a call. Unlike a test that plays by touch, most of these call GeneralMenu and EditMenu
 * methods directly and read the active flags straight afterwards, often without running a frame.
 * Several methods toggle or depend on what is already open, so the state set up before a call is
 * part of the case. The last tests cover smaller menu components: the sound switch, the spinning
 * model and the chat avatar.
 */
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "MenuFixture.h"
#include "audio/AudioListener.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/ChatAva.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/PencilAndTankEdit.h"
#include "game/menus/RotateTankUI.h"
#include "game/menus/SettingsMenu.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"
#include "ui/Text.h"

namespace {
struct Switcher : MenuFixture {
    Switcher() {
        general = FindObjectOfType<GeneralMenu>();
        edit = FindObjectOfType<EditMenu>();
    }
    // In the order of general->screens, so position i is the screen that SwitchUI(i) shows.
    std::vector<bool> ScreensShown() const {
        std::vector<bool> shown;
        for (const Ref<GameObject> &screen : general->screens)
            shown.push_back(screen->activeSelf());
        return shown;
    }
    // Reads each panel's own flag and not its visibility: the flags outlive the closing of the
    // window, which the notification test relies on.
    std::vector<bool> PanelsShown() const {
        std::vector<bool> shown;
        for (const Ref<GameObject> &panel : edit->chieldWin)
            shown.push_back(panel->activeSelf());
        return shown;
    }
    GeneralMenu *general = nullptr;
    EditMenu *edit = nullptr;
};

TEST_F(Switcher, SwitchUIShowsExactlyTheScreenOfItsIndexAndNoneOutside) {
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->ShopUI->name, "ShopUI");
    EXPECT_EQ(general->ProfilUI->name, "ProfilUI");
    // Both ends of the valid range (0 and 7), one index inside it, and the nearest ones outside
    // (-1 and 8). For 3 only shown[3] may be true; for -1 and 8 the comparison is false for all
    // eight screens.
    for (int index : {-1, 0, 3, 7, 8}) {
        general->SwitchUI(index);
        std::vector<bool> shown = ScreensShown();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(shown[i], i == index) << "index " << index << ", screen " << i;
    }
}

TEST_F(Switcher, NotificationPanelsAndWindow) {
    // Closed first because ChoseBasaOpen acts as a toggle: with the window already open, the call
    // below would close it and leave the panels alone.
    edit->WinNotif->SetActive(false);
    edit->ChoseBasaOpen(4);
    EXPECT_TRUE(edit->WinNotif->activeSelf());
    EXPECT_EQ(PanelsShown(), (std::vector<bool>{false, false, false, false, true, false, false, false}));

    // An open window closes whatever the number, its panels as they were.
    edit->ChoseBasaOpen(2);
    EXPECT_FALSE(edit->WinNotif->activeSelf());
    EXPECT_EQ(PanelsShown(), (std::vector<bool>{false, false, false, false, true, false, false, false}));

    // A number no panel has hides them all and leaves the window closed.
    edit->MassageNotifocationArray(42);
    // Panel 4 was still flagged on from the first call, so eight times false shows that the call
    // really cleared it.
    EXPECT_EQ(PanelsShown(), std::vector<bool>(8, false));
    EXPECT_FALSE(edit->WinNotif->activeSelf());
}

TEST_F(Switcher, HidingTheOverlayEmptiesItsLineAlsoWhenAlreadyHidden) {
    // The menu scene gives the overlay its line; a bare overlay gets one here.
    Transform *found = edit->blankWindow->transform()->Find("Text");
    // Uses the overlay's own text if it has one and otherwise creates a child of the name looked
    // up above, so the line exists in both cases.
    Text *line =
        found ? found->gameObject()->GetComponent<Text>()
              : RectTransform::Create("Text", edit->blankWindow->transform())->gameObject()->AddComponent<Text>();
    ASSERT_NE(line, nullptr);
    edit->StartSuccessful();
    EXPECT_TRUE(edit->blankWindow->activeSelf());
    edit->SendingSuccessful();
    // Written after the overlay was hidden, so the second call finds it hidden but with text. A
    // version of SendingSuccessful that returned early for a hidden overlay would leave the text
    // and fail here.
    line->text = "name taken";
    edit->SendingSuccessful();
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    EXPECT_EQ(line->text, "");
}

TEST_F(Switcher, TheSharedErrorCallbackLogsHidesTheOverlayShowsPanelFiveAndKeepsTheWatchdog) {
    edit->StartSuccessful();
    // Started beforehand so that the last check means something: the error callback hides the
    // overlay but must leave this listening on.
    StableConnectionSecure::instance->StartTimeOutListening();
    LogCapture log;
    edit->OnLoginFailure(BackendError{1, "Failed", "the report"});
    std::vector<LogLine> lines = log.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].message, "Something went wrong with your first API call.  :(");
    EXPECT_EQ(lines[1].message, "Here's some debug information:");
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(lines[2].message, "the report");
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    EXPECT_TRUE(edit->chieldWin[5]->activeSelf());
    EXPECT_TRUE(StableConnectionSecure::instance->isTimeOutListening);
}

TEST_F(Switcher, TheFirstEditScreenStaysTheInstanceUntilItIsGone) {
    EXPECT_EQ(EditMenu::instance, edit);
    // A second component in the same scene must not take over the instance while the first one
    // lives.
    GameObject *second = GameObject::Create("second edit");
    second->AddComponent<EditMenu>();
    Engine::RunFrames(1);
    EXPECT_EQ(EditMenu::instance, edit);

    OpenMenu();
    EditMenu *reloaded = FindObjectOfType<EditMenu>();
    ASSERT_NE(reloaded, nullptr);
    // After the reload edit belongs to the scene that was left, so only its address is compared
    // and it is not followed.
    EXPECT_NE(reloaded, edit);
    EXPECT_EQ(EditMenu::instance, reloaded);
}

TEST_F(Switcher, ClosingTheShopKeepsAnOpenMarketOnItsChooserAndResetsAnOpenEditScreen) {
    general->StateMarketUI(true);
    EXPECT_TRUE(general->MarketUI->activeSelf());
    EXPECT_FALSE(general->GeneralUI->activeSelf());
    // The test's own grid and chooser take the place of the scene's, so the checks below can
    // follow exactly these two objects.
    GameObject *grid = GameObject::Create("market grid", general->MarketUI->transform());
    GameObject *chooser = GameObject::Create("chose grid", general->MarketUI->transform());
    general->market_grid = grid;
    general->chose_grid = chooser;
    // The editor, two of its parts and the overlay are put up by hand on top of the open market,
    // so that a single closing of the shop has to deal with all of them at once.
    general->EditUI->SetActive(true);
    edit->inventorySlots->SetActive(true);
    edit->EditPencilUI->SetActive(true);
    edit->StartSuccessful();

    general->StateShopUI(false);
    EXPECT_FALSE(general->ShopUI->activeSelf());
    EXPECT_TRUE(general->GeneralUI->activeSelf());
    EXPECT_TRUE(general->MarketUI->activeSelf());
    EXPECT_FALSE(grid->activeSelf());
    EXPECT_TRUE(chooser->activeSelf());
    EXPECT_TRUE(general->EditUI->activeSelf());
    // Only the editor's inner parts are closed; EditUI itself stays active, with its back button
    // on.
    EXPECT_FALSE(edit->inventorySlots->activeSelf());
    EXPECT_FALSE(edit->EditPencilUI->activeSelf());
    EXPECT_TRUE(edit->backFooterBtn->activeSelf());
    EXPECT_TRUE(edit->blankWindow->activeSelf()) << "closing the shop leaves the overlay to the watchdog";

    // With the chooser up, the market button only swaps the grid and the chooser.
    general->StateMarketUI(false);
    EXPECT_TRUE(grid->activeSelf());
    EXPECT_FALSE(chooser->activeSelf());
    EXPECT_TRUE(general->MarketUI->activeSelf());
}

TEST_F(Switcher, ClosingTheLeaderboardAlwaysHidesTheOverlay) {
    general->StateLiderorddUI(true);
    EXPECT_TRUE(edit->blankWindow->activeSelf());
    // No frame runs between opening and closing, so the overlay is still up from the opening and
    // it is the closing that must hide it.
    general->StateLiderorddUI(false);
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    EXPECT_FALSE(general->LiderbordUI->activeSelf());
    EXPECT_TRUE(general->GeneralUI->activeSelf());
}

TEST_F(Switcher, ScreenButtonsOfTheMainScreen) {
    Press("GeneralUI/menu buttons/clans BTN");
    EXPECT_TRUE(general->ClanUI->activeSelf());
    EXPECT_FALSE(general->GeneralUI->activeSelf());
    // Closed through the method and not by a button: what is under test is that the main screen's
    // buttons open the right screens.
    general->StateClandUI(false);
    Press("GeneralUI/menu buttons/profile BTN");
    EXPECT_TRUE(general->ProfilUI->activeSelf());
    general->StateProfilUI(false);
    EXPECT_TRUE(general->GeneralUI->activeSelf());
    EXPECT_FALSE(general->ProfilUI->activeSelf());
}

TEST_F(Switcher, TheBackButtonStepsOutOneLevelAtATime) {
    // The scene offers no catalogue of its own; one stands in for it here.
    edit->gunBasaKatalog = GameObject::Create("catalogue", edit->EditGunsUI->transform());
    edit->StateEditGunsUI(true);
    EXPECT_TRUE(general->EditUI->activeSelf());
    EXPECT_TRUE(edit->EditGunsUI->activeSelf());
    EXPECT_TRUE(edit->inventorySlots->activeSelf());

    edit->NewGun(true);
    EXPECT_TRUE(edit->gunBasaKatalog->activeSelf());
    EXPECT_FALSE(edit->inventorySlots->activeSelf());
    // The back button looks at what is open: with the catalogue up it returns to the inventory and
    // does not leave the editor.
    edit->SelectedBackBtn();
    EXPECT_TRUE(edit->inventorySlots->activeSelf());
    EXPECT_FALSE(edit->gunBasaKatalog->activeSelf());
    EXPECT_TRUE(general->EditUI->activeSelf()) << "one level per press";

    edit->UpgradeWin(true);
    EXPECT_TRUE(edit->upgrade->activeSelf());
    EXPECT_FALSE(edit->inventorySlots->activeSelf());
    edit->SelectedBackBtn();
    EXPECT_FALSE(edit->upgrade->activeSelf());
    EXPECT_TRUE(edit->inventorySlots->activeSelf());

    // Neither the catalogue nor the upgrade window is open now, so the same call leaves the editor
    // for the main screen.
    edit->SelectedBackBtn();
    EXPECT_FALSE(general->EditUI->activeSelf());
    EXPECT_FALSE(edit->EditGunsUI->activeSelf());
    EXPECT_TRUE(general->GeneralUI->activeSelf());
}

// The pen unlock button (entry 0) follows the video only while pen 1 is displayed; the others follow it
// unless the pen editor is open.
TEST_F(Switcher, VideoButtonsFollowTheLoadedVideo) {
    auto button = [](GameObject *go) { return go->GetComponent<Button>(); };
    std::vector<GameObject *> buttons, spinners;
    // The scene's own offers: pen 1, the research and upgrade speed-ups and the x4 reward.
    size_t offers = general->adsBTN.size();
    EXPECT_EQ(offers, 4u);
    // Two more offers are appended with a matching spinner each. Their buttons start interactable
    // and their spinners hidden, which is the state that the first case expects to be kept.
    for (int i = 1; i < 3; ++i) {
        buttons.push_back(GameObject::Create("video " + std::to_string(i)));
        buttons.back()->AddComponent<Button>();
        spinners.push_back(GameObject::Create("spinner " + std::to_string(i)));
        spinners.back()->SetActive(false);
        general->adsBTN.emplace_back(buttons.back());
        general->spinerAdsBtn.emplace_back(spinners.back());
    }
    ASSERT_EQ(general->adsBTN.size(), offers + 2);
    GameObject *penButton = general->adsBTN[0].get();
    GameObject *penSpinner = general->spinerAdsBtn[0].get();
    PencilAndTankEdit *pens = general->PencilAndTankEditClass.get();
    ASSERT_NE(pens, nullptr);

    // The first three fields are set before the pass, the last four are what must be seen after
    // it.
    struct Case {
        int displayed;
        bool penEditorOpen, loaded;
        bool penInteractable, penSpinner, othersInteractable, othersSpinner;
    };
    // The order of the rows matters, because a value that is kept comes from the row before. In
    // the third row the pen button is still interactable from the second although no video is
    // loaded. The fourth turns the other offers off, and the fifth expects them still off with a
    // video loaded, because the pen editor is open again.
    const Case cases[] = {
        {1, true, false, false, true, true, false},  // pen 1, no video: the unlock waits; others kept
        {1, true, true, true, false, true, false},   // pen 1, video: the unlock is offered
        {3, true, false, true, false, true, false},  // another pen: the spinner goes, the button is kept
        {3, false, false, true, false, false, true}, // editor closed: the others follow the video
        {3, false, true, true, false, true, false},
    };
    for (const Case &c : cases) {
        pens->currentDisplayItem = c.displayed;
        edit->EditPencilUI->SetActive(c.penEditorOpen);
        general->IsLoadetADS(c.loaded);
        SCOPED_TRACE("displayed " + std::to_string(c.displayed) + (c.loaded ? ", loaded" : ", not loaded"));
        EXPECT_EQ(button(penButton)->interactable, c.penInteractable);
        EXPECT_EQ(penSpinner->activeSelf(), c.penSpinner);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(button(buttons[i])->interactable, c.othersInteractable);
            EXPECT_EQ(spinners[i]->activeSelf(), c.othersSpinner);
        }
    }

    // With only the pen button the pass changes nothing.
    general->adsBTN.resize(1);
    // Pen 1 without a video is the state that disabled the button in the first case. That it stays
    // interactable here shows that the pass does nothing for a list of one.
    pens->currentDisplayItem = 1;
    button(penButton)->interactable = true;
    general->IsLoadetADS(false);
    EXPECT_TRUE(button(penButton)->interactable);
}

TEST_F(Switcher, TheSoundSwitchTwiceReturnsVolumePictureAndStoredFlag) {
    Press("GeneralUI/sound BTN");
    SettingsMenu *settings = Part("GeneralUI/sound BTN")->GetComponent<SettingsMenu>();
    Image *icon = settings->m_icon_sound.get();
    // The first press mutes: volume 0, flag false and the second sprite. The next press must bring
    // back volume 1, flag true and the first sprite.
    EXPECT_EQ(AudioListener::volume, 0.0f);
    EXPECT_FALSE(SaveManager::globals.SOUND);
    EXPECT_EQ(icon->sprite, settings->m_icon_sound_sprite[1]);
    // Searches the stored text for just this field, so the other saved settings may change freely.
    // The match is literal, with no space after the colon, and it shows that the press itself
    // stores the flag.
    EXPECT_NE(PlayerPrefs::GetString("DATA_TUTORIAL", "").find("\"SOUND\":false"), std::string::npos);

    Press("GeneralUI/sound BTN");
    EXPECT_EQ(AudioListener::volume, 1.0f);
    EXPECT_TRUE(SaveManager::globals.SOUND);
    EXPECT_EQ(icon->sprite, settings->m_icon_sound_sprite[0]);
    EXPECT_NE(PlayerPrefs::GetString("DATA_TUTORIAL", "").find("\"SOUND\":true"), std::string::npos);
}

TEST_F(Switcher, TheSpinningModelTurnsByItsRatePerStep) {
    GameObject *model = GameObject::Create("model");
    RotateTankUI *rotate = model->AddComponent<RotateTankUI>();
    rotate->rotVector = {0, 90, 0};
    // The vector's 90 times the speed 2 gives 180 degrees a second about y, so half a second turns
    // the model by 90. The tolerance is 180 * 0.02 + 0.01 = 3.61 degrees, which lets 86.39 to
    // 93.61 pass.
    rotate->speed = 2.0f;
    Engine::RunFor(0.5f);
    float y = model->transform()->localEulerAngles().y;
    // 0.5 s at 180 degrees a second, give or take a physics step.
    EXPECT_NEAR(y, 90.0f, 180.0f * 0.02f + 0.01f);
}
} // namespace

namespace {
TEST_F(Switcher, TheChatAvatarShowsThePlayersAvatar) {
    AssetManager *assets = GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    assets->avatarSprites = {SpriteRegistry::Get("white"), SpriteRegistry::Get("bubble")};
    // Picks the second of the two sprites, so a component that took the first one whatever the id
    // would fail.
    StaticVariables::avatar_id = 1;
    GameObject *avatar = GameObject::Create("chat avatar");
    Image *image = avatar->AddComponent<Image>();
    avatar->AddComponent<ChatAva>();
    // ChatAva gets one frame to put the sprite on the Image beside it.
    Engine::RunFrames(1);
    EXPECT_EQ(image->sprite, assets->avatarSprites[1]);
}
} // namespace
