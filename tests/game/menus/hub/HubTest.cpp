/*
 * Tests the hub's operations one at a time, without a server: the rating prompt, the avatar gates,
 * the repair and upgrade notices, the guided tours, frame placement, the firework and the gun
 * prices. The fixture builds the hub and its tutorial parts but leaves them unstarted, so a test
 * sets the static player data and the tutorial flags first and then calls an operation directly or
 * runs a frame. Results are read from which objects are active, which text the popup holds and
 * what was written to PlayerPrefs. A last test covers the component that shows or hides its object
 * by the tutorial flags.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/EngineContext.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/enableTutorial.h"
#include "game/menus/social/avaterItem.h"
#include "game/scenes/FoundationScenes.h"
#include "game/scenes/HubMenuParts.h"
#include "ui/Image.h"
#include "ui/ParticleSystem.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace {
// The hub with the menu scene's tutorial parts, over English texts. Nothing has started: the tests call
// the operations themselves, or run a frame for the hub's start.
struct HubFixture : ::testing::Test {
    // The static player data and flags are reset first, because the hub reads them. The only frame
    // here runs before the hub exists: it starts the localization and leaves the hub's own start
    // to the tests.
    HubFixture() {
        StaticVariables::ResetToInitialValues();
        SaveManager::globals = GlobalsVar{};
        Application::SetStreamingAssetsPath(TANKS_DATA_DIR);
        PlayerPrefs::SetString("settings_Language", "EN");
        GameObject::Create("Localization")->AddComponent<LocalizationManager>();
        Engine::RunFrames(1);

        RectTransform *canvas = CreateCanvas();
        over = RectTransform::Create("Windows over", canvas->transform())->transform();
        hub = GameObject::Create("AttributesOfChanges")->AddComponent<AttributesOfChanges>();
        EditMenu *edit = GameObject::Create("Menu")->AddComponent<EditMenu>();
        edit->blankWindow = GameObject::Create("blank");
        BuildHubMenuParts(canvas->transform(), over, edit);
        // Taken after BuildHubMenuParts, which fills the hub's tutorial section. Both this pointer
        // and the window point into objects owned by the engine and become useless after a reset.
        tutorial = &hub->TutorialMenu_section;
        window = tutorial->m_TutorialWindowNotifiication->transform();
    }
    // Tears the objects down and then restores the statics for the next test. The opener goes too,
    // as the rating test installs one that refers to a local of its own.
    ~HubFixture() override {
        Engine::Reset();
        StaticVariables::ResetToInitialValues();
        SaveManager::globals = GlobalsVar{};
        Application::SetUrlOpener(nullptr);
    }
    static std::string En(const std::string &key) { return LocalizationManager::instance->GetLocalizedValue(key); }
    std::string Popup() const { return tutorial->m_text_poupap->text; }
    // The notices need both halves: a gun marked as used in slot 0 and a durability of 0 for it. A
    // fresh player's gun works.
    void BreakEquippedGun() {
        StaticVariables::UsedGun[0] = "true";
        StaticVariables::currentDurability[0] = 0;
    }
    // Which of the list are shown, as a string of 0 and 1.
    static std::string Shown(const std::vector<Ref<GameObject>> &list) {
        std::string shown;
        for (const Ref<GameObject> &go : list)
            shown += go->activeSelf() ? '1' : '0';
        return shown;
    }
    // A null transform counts as inactive, so a check for a shown part fails cleanly when the part
    // is not there.
    static bool Active(Transform *t) { return t && t->gameObject()->activeSelf(); }
    // With nothing stored yet the default "{}" parses to an empty object, so a lookup finds no
    // value instead of the parse failing.
    nlohmann::json StoredRecord() { return nlohmann::json::parse(PlayerPrefs::GetString("DATA_TUTORIAL", "{}")); }

    // Declared first, so the engine is running before the constructor body creates objects in it,
    // and it is destroyed after the destructor body.
    EngineContext engine;
    Transform *over = nullptr;
    AttributesOfChanges *hub = nullptr;
    TutorialMenu *tutorial = nullptr;
    Transform *window = nullptr;
};

TEST_F(HubFixture, RatePromptFollowsLevelRatingAndCounter) {
    struct Case {
        int level;
        bool rated;
        int counter;
        bool shown;
        int counterAfter;
    } cases[] = {{3, false, 5, true, 1},  {3, false, 1, false, 2},  {3, false, 2, false, 3}, {3, false, 3, true, 4},
                 {3, false, 4, true, 5},  {3, false, 7, false, 7},  {2, false, 5, false, 1}, {3, true, 5, false, 1},
                 {9, false, 0, false, 1}, {9, false, -2, false, -1}};
    for (const Case &c : cases) {
        StaticVariables::Level = c.level;
        SaveManager::globals.RATE_AS = c.rated;
        SaveManager::globals.ctnRATE_AS = c.counter;
        hub->windowRateAs->SetActive(false);
        // The order matters: the prompt is decided on the old counter and only then does the
        // counter move. Swapped, counter 5 would already be 1 when it is looked at.
        hub->WindowRateAs();
        hub->TimerRateAs();
        EXPECT_EQ(hub->windowRateAs->activeSelf(), c.shown) << c.level << " " << c.counter;
        EXPECT_EQ(SaveManager::globals.ctnRATE_AS, c.counterAfter) << c.counter;
        EXPECT_EQ(StoredRecord()["ctnRATE_AS"], c.counterAfter); // saved at once
    }
}

TEST_F(HubFixture, AnEligiblePlayerSeesThePromptAtTheFirstStartThenThreeOfEveryFive) {
    StaticVariables::Level = 5;
    std::string seen;
    for (int start = 0; start < 11; ++start) {
        hub->windowRateAs->SetActive(false);
        hub->WindowRateAs();
        hub->TimerRateAs();
        seen += hub->windowRateAs->activeSelf() ? 'Y' : 'n';
    }
    // The counter of a new player starts at 5, so the first start shows the prompt and wraps to 1.
    // Counters 1 and 2 give "nn", 3, 4 and 5 give "YYY", and then the round repeats.
    EXPECT_EQ(seen, "YnnYYYnnYYY");
}

TEST_F(HubFixture, RatingOpensTheStorePageAndEndsThePrompts) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string &url) { opened.push_back(url); });
    StaticVariables::Level = 10;
    hub->ApplyRateUS();
    EXPECT_EQ(opened, std::vector<std::string>{hub->linkStore});
    EXPECT_EQ(StoredRecord()["RATE_AS"], true);
    // Runs through the whole round of counters, including 3, 4 and 5, which would show the prompt
    // to a player who has not rated.
    for (int counter = 1; counter <= 5; ++counter) {
        SaveManager::globals.ctnRATE_AS = counter;
        hub->WindowRateAs();
        EXPECT_FALSE(hub->windowRateAs->activeSelf());
    }
}

TEST_F(HubFixture, AvatarGatesFollowThePlayerLevel) {
    struct Case {
        int level;
        std::string open; // by position, 1 = open
    } cases[] = {{12, "000001111111"}, {0, "000000000001"}, {20, "111111111111"}, {1, "000000000011"}};
    for (const Case &c : cases) {
        StaticVariables::Level = c.level;
        std::string open;
        for (size_t i = 0; i < 12; ++i) {
            GameObject *lock = GameObject::Create("lock");
            Toggle *toggle = GameObject::Create("toggle")->AddComponent<Toggle>();
            Image *image = GameObject::Create("image")->AddComponent<Image>();
            int index = -1;
            // The call writes the gate's level into index, which is why it starts at an impossible
            // -1. The lock, the toggle and the tint must then agree on whether the entry is open.
            ASSERT_TRUE(hub->LockAvatarEntry(i, index, lock, toggle, image));
            EXPECT_EQ(index, hub->lvlAVa[i]);
            bool isOpen = !lock->activeSelf();
            EXPECT_EQ(toggle->interactable, isOpen);
            EXPECT_EQ(image->color, isOpen ? Color::white() : Color(0.14f, 0.14f, 0.14f, 1));
            open += isOpen ? '1' : '0';
        }
        EXPECT_EQ(open, c.open) << c.level;
    }
    int index = 7;
    // Position 12 is one past the last gate. The call reports false and leaves index at 7.
    EXPECT_FALSE(hub->LockAvatarEntry(12, index, nullptr, nullptr, nullptr)); // beyond the twelve gates
    EXPECT_EQ(index, 7);
}

TEST_F(HubFixture, RepairNoticesNeedTheFirstStageAndABrokenEquippedGun) {
    // Run with a working gun first, so that the windows seen after the gun is broken can be put
    // down to the gun.
    for (int index : {0, 1}) {
        hub->PressedMenuTutorial(index); // the equipped gun works
        EXPECT_FALSE(window->gameObject()->activeSelf());
    }
    BreakEquippedGun();
    hub->PressedMenuTutorial(0);
    EXPECT_TRUE(window->gameObject()->activeSelf());
    EXPECT_TRUE(Active(window->GetChild(0)));
    EXPECT_EQ(Shown(tutorial->m_stepsNotivication), "100");

    hub->PressedMenuTutorial(1);
    // Child 1 of the window serves both the repair step and the upgrade step; its own children 1
    // and 2 tell them apart. Here child 1 is on and child 2 off.
    Transform *step = window->GetChild(1);
    EXPECT_EQ(Shown(tutorial->m_stepsNotivication), "010");
    EXPECT_EQ(window->gameObject()->GetComponent<Image>()->sprite, tutorial->m_tutBg_sperites[0]);
    EXPECT_TRUE(Active(step));
    EXPECT_TRUE(Active(step->GetChild(1)));
    EXPECT_FALSE(Active(step->GetChild(2)));
    EXPECT_TRUE(tutorial->m_poupap->activeSelf());
    EXPECT_EQ(Popup(), En("tutorial_menu_poupap_0"));

    hub->BackTutorialMenu();
    // The gun is still broken, so it is the finished first stage that keeps both notices shut now.
    SaveManager::globals.TUTORIAL_STEP_0 = true;
    hub->PressedMenuTutorial(0);
    hub->PressedMenuTutorial(1);
    EXPECT_FALSE(window->gameObject()->activeSelf());
}

TEST_F(HubFixture, UpgradeStepAndItsTour) {
    hub->PressedMenuTutorial(2);
    EXPECT_FALSE(window->gameObject()->activeSelf()); // not while the upgrade step is not pending
    SaveManager::globals.TUTORIAL_STEP_0 = true;
    SaveManager::globals.TUTORIAL_STEP_1 = true;
    hub->PressedMenuTutorial(2);
    Transform *step = window->GetChild(1);
    EXPECT_EQ(Shown(tutorial->m_stepsNotivication), "001");
    // The reverse of the repair step: the same parent is shown, with its child 2 on and child 1
    // off.
    EXPECT_FALSE(Active(step->GetChild(1)));
    EXPECT_TRUE(Active(step->GetChild(2)));
    EXPECT_EQ(Popup(), En("tutorial_menu_poupap_9"));

    for (size_t k = 0; k < tutorial->m_bg_upgrade.size(); ++k) {
        // Each press of index 3 moves one frame on, with exactly one frame visible. The texts
        // continue at number 10, so frame k = 0 shows tutorial_menu_poupap_10 and k = 1 shows
        // tutorial_menu_poupap_11.
        hub->PressedMenuTutorial(3);
        std::string expected(tutorial->m_bg_upgrade.size(), '0');
        expected[k] = '1';
        EXPECT_EQ(Shown(tutorial->m_bg_upgrade), expected);
        EXPECT_TRUE(tutorial->m_bg_tutorial_menu->activeSelf());
        EXPECT_EQ(Popup(), En("tutorial_menu_poupap_" + std::to_string(k + 10)));
    }
    // One press more than there are frames closes the tour.
    hub->PressedMenuTutorial(3);
    EXPECT_FALSE(tutorial->m_bg_tutorial_menu->activeSelf());
    EXPECT_FALSE(hub->m_poupap_grac_window->activeSelf()); // the upgrade tour ends without congratulation

    // Switches the second upgrade frame on and off by itself, apart from the tour. With
    // TUTORIAL_STEP_1 cleared, even a request to show it is ignored.
    hub->PressedSwtichStudyUpgrade(true);
    EXPECT_TRUE(tutorial->m_bg_upgrade[1]->activeSelf());
    hub->PressedSwtichStudyUpgrade(false);
    EXPECT_FALSE(tutorial->m_bg_upgrade[1]->activeSelf());
    SaveManager::globals.TUTORIAL_STEP_1 = false;
    hub->PressedSwtichStudyUpgrade(true);
    EXPECT_FALSE(tutorial->m_bg_upgrade[1]->activeSelf());

    // Neither index names a step, and the notice window stays closed.
    hub->PressedMenuTutorial(4);
    hub->PressedMenuTutorial(-1);
    EXPECT_FALSE(window->gameObject()->activeSelf());
}

TEST_F(HubFixture, TheMenuTourStepsThroughItsFramesThenCongratulates) {
    size_t frames = tutorial->m_bg.size();
    // An empty list would let the loop pass without testing anything; the empty tour has a test of
    // its own.
    ASSERT_GT(frames, 0u);
    for (size_t k = 0; k < frames; ++k) {
        // The counter moves with each frame shown, so after frame k it is k + 1. Texts start at 1
        // here, because tutorial_menu_poupap_0 belongs to the repair step.
        hub->SwtichPoupapBtn();
        std::string expected(frames, '0');
        expected[k] = '1';
        EXPECT_EQ(Shown(tutorial->m_bg), expected);
        EXPECT_EQ(Popup(), En("tutorial_menu_poupap_" + std::to_string(k + 1)));
        EXPECT_EQ(hub->ctn_poupap, static_cast<int>(k + 1));
    }
    hub->SwtichPoupapBtn();
    EXPECT_EQ(Shown(tutorial->m_bg), std::string(frames, '0'));
    EXPECT_FALSE(tutorial->m_poupap->activeSelf());
    ASSERT_TRUE(hub->m_poupap_grac_window->activeSelf());
    // The title is reached by position, as first child of the window's first child, so reordering
    // those parts breaks this lookup.
    Text *text = hub->m_poupap_grac_window->transform()->GetChild(0)->GetChild(0)->gameObject()->GetComponent<Text>();
    EXPECT_EQ(text->text, En("grac_title_poupap_menu"));
}

TEST_F(HubFixture, AnEmptyTourCongratulatesAtOnce) {
    // With no frames the very first step is already past the end. The counter stays at 0 since no
    // frame was shown.
    tutorial->m_bg.clear();
    hub->SwtichPoupapBtn();
    EXPECT_TRUE(hub->m_poupap_grac_window->activeSelf());
    EXPECT_EQ(hub->ctn_poupap, 0);
}

TEST_F(HubFixture, ClosingHidesEveryTutorialWindowAndItsPicture) {
    BreakEquippedGun();
    // Together these calls open the first battle prompt, both repair notices and the first tour
    // frame, so that closing has something to hide in each group.
    hub->CheckStateElement();
    hub->PressedMenuTutorial(0);
    hub->PressedMenuTutorial(1);
    hub->SwtichPoupapBtn();
    hub->BackTutorialMenu();
    EXPECT_FALSE(window->gameObject()->activeSelf());
    EXPECT_FALSE(Active(window->GetChild(0)));
    // Opening the repair step gave the window a picture. Closing has to clear it as well, or the
    // next notice without a picture of its own would show the old one.
    EXPECT_EQ(window->gameObject()->GetComponent<Image>()->sprite, nullptr);
    EXPECT_FALSE(tutorial->m_poupap->activeSelf());
    EXPECT_FALSE(tutorial->start_game_battle->activeSelf());
    EXPECT_FALSE(tutorial->m_bg_tutorial_menu->activeSelf());
    EXPECT_EQ(Shown(tutorial->m_stepsNotivication), "000");
    EXPECT_EQ(Shown(tutorial->m_bg), std::string(tutorial->m_bg.size(), '0'));
}

TEST_F(HubFixture, AMissingWindowPictureShowsNone) {
    // The list holds a single picture, so 1 is already past the end; -1 lies before the start.
    // Both give null, and the window below still opens, just without a picture.
    EXPECT_EQ(tutorial->bgSpriteTutorial(1), nullptr);
    EXPECT_EQ(tutorial->bgSpriteTutorial(-1), nullptr);
    tutorial->m_tutBg_sperites.clear();
    BreakEquippedGun();
    hub->PressedMenuTutorial(1);
    EXPECT_TRUE(window->gameObject()->activeSelf());
    EXPECT_EQ(window->gameObject()->GetComponent<Image>()->sprite, nullptr);
}

TEST_F(HubFixture, ANewPlayersMenuShowsTheFirstBattlePromptAndMovesTheFrames) {
    std::vector<Ref<Transform>> frames, targets;
    for (int i = 0; i < 11; ++i) {
        frames.emplace_back(GameObject::Create("frame")->transform());
        targets.emplace_back(GameObject::Create("target")->transform());
        // Each target gets its own x, so a frame's position tells which target it was moved to.
        targets.back()->SetPosition({float(i), 2, 0});
    }
    hub->m_bgRectTransform = frames;
    // Two targets for eleven frames: at the start frame i goes to target i as far as there are
    // targets. Frame 1 lands on (1, 2, 0), while frame 2 has no target and stays at the origin.
    hub->m_targetRectTansform = {targets[0], targets[1]};
    hub->m_targetStep_1_Transform = {targets[5]};
    Engine::RunFrames(1); // the hub starts
    EXPECT_TRUE(tutorial->start_game_battle->activeSelf());
    EXPECT_EQ(Popup(), En("tutorial_menu_poupap_8"));
    EXPECT_EQ(frames[1]->position(), Vector3(1, 2, 0));
    EXPECT_EQ(frames[2]->position(), Vector3(0, 0, 0));

    // This call moves frame 10 and takes its place from the second list of targets, whose entry 0
    // is targets[5]. Entry 1 does not exist, so the next call logs an error and the frame keeps
    // its place.
    hub->PostionBgUpdate(0);
    EXPECT_EQ(frames[10]->position(), Vector3(5, 2, 0));
    LogCapture log;
    hub->PostionBgUpdate(1); // no such place
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no frame place 1"));
    EXPECT_EQ(frames[10]->position(), Vector3(5, 2, 0));
}

TEST_F(HubFixture, RepairedPlayersKeepTheirFramesAndSeeTheLaterButtons) {
    GameObject *closeRepair = GameObject::Create("close repair");
    GameObject *editTank = GameObject::Create("edit tank");
    tutorial->m_btn_clossed_repair_currency = closeRepair;
    tutorial->m_edit_tank_btn = editTank;
    Ref<Transform> frame(GameObject::Create("frame")->transform());
    Ref<Transform> target(GameObject::Create("target")->transform());
    target->SetPosition({3, 3, 0});
    hub->m_bgRectTransform = {frame};
    hub->m_targetRectTansform = {target};
    // Stands for a player past the repair stage. For such a player the two buttons show, the first
    // battle prompt stays away and the frame is not moved to its target, unlike for a new player.
    SaveManager::globals = {true, true, true, false};
    hub->CheckStateElement();
    EXPECT_TRUE(closeRepair->activeSelf());
    EXPECT_TRUE(editTank->activeSelf());
    EXPECT_FALSE(tutorial->start_game_battle->activeSelf());
    EXPECT_EQ(frame->position(), Vector3(0, 0, 0));
    // Clearing this one flag hides both buttons again, so they follow TUTORIAL_STEP_0 whenever
    // CheckStateElement runs.
    SaveManager::globals.TUTORIAL_STEP_0 = false;
    hub->CheckStateElement();
    EXPECT_FALSE(closeRepair->activeSelf());
    EXPECT_FALSE(editTank->activeSelf());
}

TEST_F(HubFixture, TheFireworkShowsAndPlays) {
    // The object starts inactive, so FireWork has to switch it on as well as play it.
    ParticleSystem *firework = hub->fireWork.get();
    ASSERT_NE(firework, nullptr);
    EXPECT_FALSE(firework->gameObject()->activeSelf());
    hub->FireWork();
    EXPECT_TRUE(firework->gameObject()->activeSelf());
    EXPECT_TRUE(firework->isPlaying());
}

// The avatar list's entries, built as the drop-down builds them: each starts in the next frame.
struct AvatarList : HubFixture {
    // The parts are attached before the frame runs, because an entry is locked or opened when it
    // starts and needs them by then. The hub gets its start in that frame too.
    void Build(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            avaterItem *entry = GameObject::Create("avatar " + std::to_string(i))->AddComponent<avaterItem>();
            entry->lockObj = GameObject::Create("lock", entry->transform());
            entry->myToggle = entry->gameObject()->AddComponent<Toggle>();
            entry->arrayImg = GameObject::Create("image", entry->transform())->AddComponent<Image>();
            entries.push_back(entry);
        }
        Engine::RunFrames(1);
    }
    // By position, 1 = open; an entry whose parts disagree shows '?'.
    std::string Open() const {
        std::string open;
        for (avaterItem *e : entries) {
            bool unlocked = !e->lockObj->activeSelf();
            // The lock is taken as the truth, and the toggle and the tint are compared with it. A
            // half-updated entry thus shows up in the string instead of passing as open or locked.
            bool consistent = e->myToggle->interactable == unlocked &&
                              e->arrayImg->color == (unlocked ? Color::white() : Color(0.14f, 0.14f, 0.14f, 1.0f));
            open += consistent ? (unlocked ? '1' : '0') : '?';
        }
        return open;
    }
    std::vector<avaterItem *> entries;
};

TEST_F(AvatarList, EntriesAreGatedByLevelAsSoonAsTheyStart) {
    StaticVariables::Level = 12;
    Build(12);
    EXPECT_EQ(Open(), "000001111111");
    ASSERT_EQ(hub->avaterItemCS_array.size(), 12u);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The hub finds the entries itself, and they must come in list order, since entry i is
        // given gate i. Any other order would open the wrong avatars.
        EXPECT_EQ(hub->avaterItemCS_array[i].get(), entries[i]);
        EXPECT_EQ(entries[i]->index, hub->lvlAVa[i]);
    }
    EXPECT_FALSE(hub->onceFind);
}

TEST_F(AvatarList, APassRunsAgainOnlyAfterTheCreateButton) {
    StaticVariables::Level = 0;
    Build(12);
    EXPECT_EQ(Open(), "000000000001");
    StaticVariables::Level = 20;
    // onceFind works as a latch: a pass clears it, and while it is clear further passes return
    // without effect. So the rise to level 20 is not seen until PressedCreateAvatar sets it again.
    hub->LockAvaController();
    EXPECT_EQ(Open(), "000000000001") << "a second pass without the button does nothing";
    hub->PressedCreateAvatar();
    EXPECT_TRUE(hub->onceFind);
    hub->LockAvaController();
    EXPECT_EQ(Open(), "111111111111");
}

TEST_F(HubFixture, TheBaseGunPricesAreDrawnWhenTheHubStarts) {
    StaticVariables::Price_BasaGun_PA[2] = 321;
    StaticVariables::Price_BasaGun_GL[2] = 45;
    // One pair of labels is made per price, so the lists match in length. Entries 2 hold values
    // set by the test, while entry 0 keeps its initial price.
    for (size_t i = 0; i < StaticVariables::Price_BasaGun_PA.size(); ++i) {
        hub->pricsBasaGun_section.pricePA.emplace_back(GameObject::Create("pa")->AddComponent<Text>());
        hub->pricsBasaGun_section.priceGL.emplace_back(GameObject::Create("gl")->AddComponent<Text>());
    }
    Engine::RunFrames(1);
    EXPECT_EQ(hub->pricsBasaGun_section.pricePA[2]->text, "321");
    EXPECT_EQ(hub->pricsBasaGun_section.priceGL[2]->text, "45");
    EXPECT_EQ(hub->pricsBasaGun_section.pricePA[0]->text, std::to_string(StaticVariables::Price_BasaGun_PA[0]));
}

TEST(EnableTutorial, ShowsItsObjectByTheFlagsAndStaysHiddenOnceHidden) {
    EngineContext engine;
    struct Case {
        bool step0, state0, step1, state1;
        GlobalsVar flags;
        // Each row gives the two watches with the state each wants, then the flags; the first
        // watch reads the second flag and the second watch the fourth. With both on, the later one
        // wins: in the fifth row the first wants true and finds false, yet the object is shown
        // because the second matches.
        bool shown;
    } cases[] = {
        {true, false, false, false, {false, false, true, false}, true},
        {true, false, false, false, {false, true, true, false}, false},
        {false, false, true, true, {false, false, true, true}, true},
        {false, false, true, true, {false, false, true, false}, false},
        {true, true, true, true, {false, false, true, true}, true},  // the second test decides
        {true, true, true, false, {false, true, true, true}, false}, // the second test decides
        {false, false, false, false, {}, true},                      // watches nothing
    };
    for (const Case &c : cases) {
        SaveManager::globals = c.flags;
        GameObject *go = GameObject::Create("element");
        enableTutorial *e = go->AddComponent<enableTutorial>();
        e->STEP_0 = c.step0;
        e->m_state_step_0 = c.state0;
        e->STEP_1 = c.step1;
        e->m_state_step_1 = c.state1;
        Engine::RunFrames(3);
        EXPECT_EQ(go->activeSelf(), c.shown);
        // The flags are now set to what both watches want, which would show the object if it were
        // still being updated. An inactive object gets no updates, so it cannot bring itself back.
        if (!c.shown) {
            SaveManager::globals = GlobalsVar{true, c.state0, true, c.state1};
            Engine::RunFrames(3);
            EXPECT_FALSE(go->activeSelf()); // no longer stepped while hidden
        }
        // The extra frame lets the destruction finish before the next row changes the flags.
        Object::Destroy(go);
        Engine::RunFrames(1);
    }
    // This test has no fixture to restore the flags, so it does so itself.
    SaveManager::globals = GlobalsVar{};
}
} // namespace
