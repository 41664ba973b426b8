/*
 * Plays the hub's flows in the whole menu scene, with saved data going to a test server and coming
 * back. The fixture opens the menu, switches it to English and opens it again; tests then press
 * buttons by their path, reload the player's data and compare the windows, the flags in
 * SaveManager::globals and the record stored on the server. A request needs some frames before its
 * answer arrives, so the frame runs between an action and its checks are part of each flow.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/social/MainProfilMenu.h"
#include "game/menus/social/avaterItem.h"
#include "ui/Dropdown.h"
#include "ui/Text.h"

namespace {
// A new player on the menu scene in English, with a server function that breaks the equipped gun outright.
struct HubScene : MenuFixture {
    HubScene() {
        // Lets a test break a gun where the durability is stored, so the hub learns of it through
        // a normal data reload and not from a value set in memory.
        game.service->AddFunction("HubTestBreakGun", [](ServerFunctionContext &context, const FunctionArgs &args) {
            context.SetItemData(args.Text("InstanceItemID"), {{"currentDurability", "0"}});
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
        // The menu again, now with English texts.
        Application::SetStreamingAssetsPath(TANKS_DATA_DIR);
        // The language is stored before the manager is created, and the frames let it load its
        // texts before the menu is opened over them. The hub is looked up last, since it has to be
        // the one of the reopened menu.
        PlayerPrefs::SetString("settings_Language", "EN");
        GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        Engine::RunFrames(2);
        OpenMenu();
        hub = FindObjectOfType<AttributesOfChanges>();
    }
    std::string StoredTutorial() { return ServerUserData("tutorialMenu").value_or("absent"); }
    // Fetches the player's data again without changing the scene. The ten frames leave time for
    // the answers and for what the hub does with them.
    void Reload() {
        FindObjectOfType<EditMenu>()->LoadDataGunClass.GetPlayerData();
        Engine::RunFrames(10);
        hub = FindObjectOfType<AttributesOfChanges>();
    }
    std::string En(const std::string &key) { return LocalizationManager::instance->GetLocalizedValue(key); }
    bool Armed() { return StableConnectionSecure::instance->isTimeOutListening; }
    // Opens the profile's avatar list and tells which entries are open, by position (1 = open).
    std::string OpenAvatars() {
        FindObjectOfType<GeneralMenu>()->SwitchUI(7);
        // Show builds the entries, and they need one frame to start and be locked or opened.
        // Hiding the list, with a frame after it, lets the next call begin with newly built
        // entries.
        MainProfilMenu::instance->dropAvatar->Show();
        Engine::RunFrames(1);
        std::string open;
        for (avaterItem *entry : FindObjectsOfType<avaterItem>())
            open += entry->lockObj->activeSelf() ? '0' : '1';
        MainProfilMenu::instance->dropAvatar->Hide();
        Engine::RunFrames(1);
        return open;
    }
    AttributesOfChanges *hub = nullptr;
};

TEST_F(HubScene, TheFirstBattlePromptIsAnsweredOnceAndStored) {
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->blankWindow.get(), FindObjectOfType<EditMenu>()->blankWindow.get());
    GameObject *prompt = Part("Windows over/start battle prompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_EQ(hub->TutorialMenu_section.m_text_poupap->text, En("tutorial_menu_poupap_8"));
    // Guards the comparison above: if the key had no text, both sides could be the same fallback
    // and still match.
    EXPECT_NE(En("tutorial_menu_poupap_8"), En("no such key"));

    std::string before = PlayerPrefs::GetString("DATA_TUTORIAL");
    Press("Windows over/start battle prompt/start battle");
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_TRUE(SaveManager::globals.START_GAME_BATTLE);
    // The press sends the tutorial record to the server, so the connection watchdog is armed until
    // the answer comes and disarmed three frames later.
    EXPECT_TRUE(Armed());
    Engine::RunFrames(3);
    EXPECT_FALSE(Armed());
    EXPECT_EQ(StoredTutorial(), "1,0,1,0");
    EXPECT_EQ(PlayerPrefs::GetString("DATA_TUTORIAL"), before); // the local record is not saved here

    OpenMenu();
    EXPECT_FALSE(Part("Windows over/start battle prompt")->activeSelf());
}

TEST_F(HubScene, TheRatePromptComesAtLevelThreeAndTheRateButtonEndsIt) {
    EXPECT_FALSE(Part("Windows over/window rate us")->activeSelf()); // a new player is below level 3
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string &url) { opened.push_back(url); });
    StaticVariables::Level = 3;
    // 5 is a counter value at which the prompt shows, and it wraps round to 1 after that start.
    SaveManager::globals.ctnRATE_AS = 5;
    OpenMenu();
    ASSERT_TRUE(Part("Windows over/window rate us")->activeSelf());
    EXPECT_EQ(SaveManager::globals.ctnRATE_AS, 1);
    Press("Windows over/window rate us/rate");
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(Part("Windows over/window rate us")->activeSelf());
    // Level and counter would both allow the prompt again, so its absence comes from the rating
    // alone.
    SaveManager::globals.ctnRATE_AS = 5;
    OpenMenu();
    EXPECT_FALSE(Part("Windows over/window rate us")->activeSelf());
    // The opener refers to the local vector and must be removed before that goes out of scope.
    Application::SetUrlOpener(nullptr);
}

TEST_F(HubScene, TheSlotReloadRunsTheRepairStepAndThenStartsTheMenuTour) {
    Reload();
    EXPECT_FALSE(hub->TutorialMenu_section.m_TutorialWindowNotifiication->activeSelf()); // the gun works
    ASSERT_EQ(Call("HubTestBreakGun", {{"InstanceItemID", StaticVariables::idGun[0]}}).result["messageValue"], "GOOD");
    Reload();
    // This reference stays in use across the later calls of Reload, so the test relies on them
    // refilling the same hub and not replacing it.
    TutorialMenu &tutorial = hub->TutorialMenu_section;
    EXPECT_TRUE(tutorial.m_TutorialWindowNotifiication->activeSelf());
    EXPECT_TRUE(tutorial.m_stepsNotivication[1]->activeSelf());
    EXPECT_EQ(tutorial.m_text_poupap->text, En("tutorial_menu_poupap_0"));

    // The first battle has been played and the garage's repair dialog opened meanwhile: the next reload
    // ends the stage.
    SaveManager::globals.START_GAME_BATTLE = true;
    // With the first battle done and this flag cleared, the reload finishes the repair stage: the
    // notice closes, the three stage flags are set and the menu tour opens at its first frame,
    // with the counter at 1.
    SaveManager::globals.TUTORIAL_STEP_0_1 = false;
    Reload();
    EXPECT_TRUE(SaveManager::globals.TUTORIAL_STEP_0);
    EXPECT_TRUE(SaveManager::globals.TUTORIAL_STEP_0_1);
    EXPECT_TRUE(SaveManager::globals.TUTORIAL_STEP_1);
    EXPECT_FALSE(tutorial.m_TutorialWindowNotifiication->activeSelf());
    EXPECT_TRUE(tutorial.m_bg[0]->activeSelf());
    EXPECT_EQ(tutorial.m_text_poupap->text, En("tutorial_menu_poupap_1"));
    EXPECT_EQ(hub->ctn_poupap, 1);
    EXPECT_EQ(StoredTutorial(), "1,1,1,1");

    // From now on every reload shows the upgrade step.
    Reload();
    EXPECT_TRUE(tutorial.m_stepsNotivication[2]->activeSelf());
    EXPECT_EQ(tutorial.m_text_poupap->text, En("tutorial_menu_poupap_9"));
}

TEST_F(HubScene, TheProfilesAvatarListIsGatedByThePlayersLevelEachTimeItOpens) {
    // The level is changed in memory with no reload between the two lists. At level 5 the last
    // four entries are open and at 20 all twelve, so the gates are worked out afresh for each
    // opening.
    StaticVariables::Level = 5;
    EXPECT_EQ(OpenAvatars(), "000000001111");
    StaticVariables::Level = 20;
    EXPECT_EQ(OpenAvatars(), "111111111111");
}

TEST_F(HubScene, TheTourIsWalkedWithItsNextButtons) {
    size_t frames = hub->TutorialMenu_section.m_bg.size();
    hub->SwtichPoupapBtn();
    // The first frame is opened by the call above, and each press moves on from the frame it
    // belongs to. The press on the last frame opens the congratulation instead of another frame.
    for (size_t k = 0; k < frames; ++k)
        Press("Windows over/" + hub->TutorialMenu_section.m_bg[k]->name + "/next");
    EXPECT_TRUE(hub->m_poupap_grac_window->activeSelf());
    Press("Windows over/poupap grac/ok");
    EXPECT_FALSE(hub->m_poupap_grac_window->activeSelf());
}
} // namespace
