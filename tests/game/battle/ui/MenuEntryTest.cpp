/*
 * Presses the buttons of the menu as a player would and checks what they do to matchmaking.
 * OpenMenu sets the level and name, loads the scene and finds its NetworkManager; Tap then sends a
 * press through the event system. One test follows the 1x1 button and Play into a running battle
 * with a bot, and a parameterised one compares the team and dm buttons with the player's level.
 * Both read the chosen mode from nameMatch, so OpenMenu has to run before a tap.
 */
#include <gtest/gtest.h>

#include "BattleHarness.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/NetworkManager.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/scenes/InterfaceMenuScene.h"
#include "relay/Relay.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace {
class MenuEntryTest : public ::testing::Test {
protected:
    void OpenMenu(int level) {
        StaticVariables::Level = level;
        StaticVariables::PlayerName = "Pencil";
        // A player past the menu tutorial who has rated the game: their prompts would cover the mode buttons.
        GlobalsVar &flags = SaveManager::globals;
        flags.START_GAME_BATTLE = flags.TUTORIAL_STEP_0 = flags.TUTORIAL_STEP_0_1 = flags.TUTORIAL_STEP_1 = true;
        flags.RATE_AS = true;
        RegisterAccountScenes();
        SceneManager::LoadScene("interface menu");
        Engine::RunFrames(3);
        network = FindObjectOfType<NetworkManager>();
        ASSERT_NE(network, nullptr);
    }
    // A tap through the event system on the centre of the element at path under the menu's canvas.
    static void Tap(const std::string &path) {
        Transform *target = GameObject::Find("Canvas")->transform()->Find(path);
        ASSERT_NE(target, nullptr) << path;
        Vector2 centre = RectTransform::Of(target->gameObject())->ScreenRect().center();
        // The press and the release fall in different frames, so the event system sees a click
        // begin and end; the frames after it let the button's handler take effect.
        Input::PointerDown(centre);
        Engine::RunFrames(1);
        Input::PointerUp(centre);
        Engine::RunFrames(2);
    }
    // The flags are static and outlive the fixture, so they go back to their defaults for the next
    // test.
    void TearDown() override { SaveManager::globals = GlobalsVar(); }
    BattleHarness h;
    NetworkManager *network = nullptr;
};
} // namespace

TEST_F(MenuEntryTest, PlayStartsMatchmakingIntoABattleAgainstBots) {
    OpenMenu(1);
    Tap("Mode 1x1");
    EXPECT_EQ(network->nameMatch, "1x1");
    EXPECT_EQ(network->maxPlayersPerRoom, 2);
    Tap("Play");
    EXPECT_TRUE(GameObject::Find("Canvas/Windows over/LoadingPanel")->activeSelf());
    ASSERT_TRUE(h.RunUntil([] { return GameManager::instance != nullptr; }, 10));
    // rfind with position 0 returns 0 just for a prefix, so whichever 1x1 map was chosen passes.
    EXPECT_EQ(SceneManager::ActiveSceneName().rfind("map_1x1_", 0), 0u) << SceneManager::ActiveSceneName();
    EXPECT_EQ(Relay::Client().NickName(), "Pencil");
    GameManager *gm = GameManager::instance;
    ASSERT_TRUE(h.RunUntil([&] { return gm->isGamePreStarted; }, 20));
    // The room holds two and the player is alone, so one bot fills it.
    EXPECT_EQ(gm->botsList.size(), 1u);
    EXPECT_TRUE(gm->gameWithBots);
}

struct Gate {
    int level;
    bool team, dm;
};

class ModeGateTest : public MenuEntryTest, public ::testing::WithParamInterface<Gate> {};

TEST_P(ModeGateTest, ModesOpenByLevel) {
    const Gate &g = GetParam();
    OpenMenu(g.level);
    Transform *canvas = GameObject::Find("Canvas")->transform();
    for (auto [path, open, mode] : {std::tuple{"Mode team", g.team, "team"}, {"Mode dm", g.dm, "dm"}}) {
        Button *button = canvas->Find(path)->gameObject()->GetComponent<Button>();
        EXPECT_EQ(button->interactable, open) << path;
        EXPECT_EQ(canvas->Find(std::string(path) + "/Lock")->gameObject()->activeSelf(), !open) << path;
        // Cleared before each tap, so a locked button must leave "None". At level 2 the team tap
        // writes "team", which would otherwise still stand when the locked dm button is tried.
        network->nameMatch = "None";
        Tap(path);
        EXPECT_EQ(network->nameMatch, open ? mode : "None") << path;
    }
}

// The levels lie on both sides of each threshold: team opens between 1 and 2, dm between 3 and 4,
// and 9 shows that they stay open.
INSTANTIATE_TEST_SUITE_P(Levels, ModeGateTest,
                         ::testing::Values(Gate{1, false, false}, Gate{2, true, false}, Gate{3, true, false},
                                           Gate{4, true, true}, Gate{9, true, true}));
