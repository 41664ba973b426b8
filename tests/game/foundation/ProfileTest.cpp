/*
 * Checks the starting values of a profile and how the saved flags travel between memory and the
 * preferences. SaveManager keeps them in the static globals and stores them as JSON under
 * DATA_TUTORIAL. Both globals and StaticVariables outlive a test, so the fixture restores them
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StaticVariables.h"

namespace {
class Profile : public testing::Test {
protected:
    void SetUp() override { StaticVariables::ResetToInitialValues(); }
    void TearDown() override {
        StaticVariables::ResetToInitialValues();
        SaveManager::globals = GlobalsVar();
    }
    EngineContext ctx;
};
} // namespace

TEST_F(Profile, ANewProcessHasTheTutorialProfile) {
    EXPECT_EQ(StaticVariables::PlayerName, "");
    EXPECT_EQ(StaticVariables::region_name, "");
    EXPECT_EQ(StaticVariables::Level, 0);
    for (int slot = 0; slot < StaticVariables::SlotCount; ++slot) {
        EXPECT_EQ(StaticVariables::UsedGun[slot], "false");
        EXPECT_EQ(StaticVariables::currentDurability[slot], 1);
        EXPECT_EQ(StaticVariables::visible[slot], 1);
        EXPECT_TRUE(StaticVariables::IsSlotEmpty(slot));
    }
    // An index below the first slot counts as empty, so callers need no check of their own.
    EXPECT_TRUE(StaticVariables::IsSlotEmpty(-1));
    EXPECT_TRUE(StaticVariables::IsSlotEmpty(9));
}

TEST_F(Profile, AFirstStartLoadsTheDefaults) {
    // Set against the default, so the true read below shows that Load replaced the old value
    // although nothing was stored.
    SaveManager::globals.SOUND = false;
    SaveManager::Load();
    const GlobalsVar &g = SaveManager::globals;
    EXPECT_TRUE(g.SOUND);
    EXPECT_EQ(g.ctnRATE_AS, 5);
    EXPECT_TRUE(g.TUTORIAL_STEP_0_1);
    EXPECT_FALSE(g.START_GAME_BATTLE || g.TUTORIAL_STEP_0 || g.TUTORIAL_STEP_1 || g.RATE_AS);
}

TEST_F(Profile, StoredFlagsOverTheDefaults) {
    // Fields are judged one by one: a missing field or one of the wrong type, such as "no" for a
    // flag or 1.5 for the counter, keeps its default. Text that is not a JSON object leaves the
    // defaults as a whole.
    struct Case {
        const char *stored;
        bool sound;
        int counter;
        bool step0;
    } cases[] = {
        {R"({"SOUND":false})", false, 5, false},
        {R"({"ctnRATE_AS":2,"TUTORIAL_STEP_0":true})", true, 2, true},
        {R"({"SOUND":"no","ctnRATE_AS":1.5})", true, 5, false},
        {R"(garbage)", true, 5, false},
        {R"([1,2])", true, 5, false},
    };
    for (auto &c : cases) {
        PlayerPrefs::SetString("DATA_TUTORIAL", c.stored);
        // Each load starts from the defaults again: sound is off after the first case and on in
        // the second, which does not mention it.
        SaveManager::Load();
        EXPECT_EQ(SaveManager::globals.SOUND, c.sound) << c.stored;
        EXPECT_EQ(SaveManager::globals.ctnRATE_AS, c.counter) << c.stored;
        EXPECT_EQ(SaveManager::globals.TUTORIAL_STEP_0, c.step0) << c.stored;
    }
}

TEST_F(Profile, SaveWritesTheWholeRecordInOrder) {
    SaveManager::Load();
    SaveManager::globals.TUTORIAL_STEP_1 = true;
    SaveManager::globals.SOUND = false;
    LogCapture log;
    SaveManager::Save();
    EXPECT_EQ(PlayerPrefs::GetString("DATA_TUTORIAL"),
              R"({"START_GAME_BATTLE":false,"TUTORIAL_STEP_0":false,"TUTORIAL_STEP_0_1":true,"TUTORIAL_STEP_1":true,)"
              R"("SOUND":false,"RATE_AS":false,"ctnRATE_AS":5})");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "<color=yellow>Произведено сохранение</color>"));
    // Wipes the flags in memory, so the values checked below must come from the stored record.
    SaveManager::globals = GlobalsVar();
    SaveManager::Load();
    EXPECT_TRUE(SaveManager::globals.TUTORIAL_STEP_1);
    EXPECT_FALSE(SaveManager::globals.SOUND);
}

TEST_F(Profile, TheStartupHookLoadsBeforeAnyStart) {
    PlayerPrefs::SetString("DATA_TUTORIAL", R"({"SOUND":false})");
    struct Probe : Component {
        // Starts as the opposite of the stored flag, so it turns false only if the hook loaded the
        // record before Start ran.
        bool soundAtStart = true;
        void Start() override { soundAtStart = SaveManager::globals.SOUND; }
    };
    SceneManager::RegisterScene("probe", [] { GameObject::Create("probe")->AddComponent<Probe>(); });
    // Registered before Boot, since the hook has to be in place when the first scene starts.
    SaveManager::RegisterStartupHook();
    Engine::Boot("probe");
    Engine::RunFrames(1);
    EXPECT_FALSE(FindObjectOfType<Probe>()->soundAtStart);
}
