/*
 * Checks two rules that turn account values into what the profile screen shows: which modes a
 * level opens, and when a worn-out gun warns. The components are plain local objects with only the
 * needed fields wired, so no menu or server takes part. Their input is the static StaticVariables,
 * which outlive a test, so the fixture resets them before and after.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "game/account/PlayerDataAll.h"
#include "game/account/Statistic.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Button.h"

namespace {
struct Sections : ::testing::Test {
    Sections() { StaticVariables::ResetToInitialValues(); }
    ~Sections() override { StaticVariables::ResetToInitialValues(); }
    EngineContext engine;
};

TEST_F(Sections, ModeButtonsOpenWithTheLevelAndStayOpen) {
    // The rows build on each other: team opens at level 2 and dm at 4. The last row drops back to
    // level 1 and both stay open, so LoadModeGame may open a button but not close it.
    struct Case {
        int level;
        bool team, dm;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, false}, {4, true, true}, {1, true, true}};
    Statistic stats;
    stats.teamBtn = GameObject::Create("team")->AddComponent<Button>();
    stats.dmBtn = GameObject::Create("dm")->AddComponent<Button>();
    stats.teamBtn->interactable = stats.dmBtn->interactable = false;
    stats.iconLock = {GameObject::Create("lock team"), GameObject::Create("lock dm")};
    for (const Case &c : cases) {
        StaticVariables::Level = c.level;
        stats.LoadModeGame();
        EXPECT_EQ(stats.teamBtn->interactable, c.team) << c.level;
        EXPECT_EQ(stats.dmBtn->interactable, c.dm) << c.level;
        EXPECT_EQ(stats.iconLock[1]->activeSelf(), !c.dm) << c.level;
    }
}

TEST_F(Sections, OnlyAnEquippedGunWithoutDurabilityWarns) {
    // The flag is text and is compared exactly, so "True" does not count as equipped.
    struct Case {
        const char *equipped;
        int durability;
        bool warns;
    } cases[] = {{"true", 0, true}, {"true", 1, false}, {"false", 0, false}, {"True", 0, false}};
    PlayerDataAll profile;
    profile.warningIcon = GameObject::Create("warning");
    for (const Case &c : cases) {
        StaticVariables::UsedGun[3] = c.equipped;
        StaticVariables::currentDurability[3] = c.durability;
        profile.DurabilityWarning();
        EXPECT_EQ(profile.warningIcon->activeSelf(), c.warns) << c.equipped << " " << c.durability;
        EXPECT_EQ(profile.CheckAllBool(), !c.warns);
    }
    // The index of the slot used above is still held, although the last two rows equip nothing.
    EXPECT_EQ(profile.ctnUsedGun, 3);
}
} // namespace
