#include <gtest/gtest.h>

#include "BattleHarness.h"
#include "engine/Engine.h"
#include "game/battle/combat/NavigationAgent.h"
#include "game/battle/combat/PencilManager.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/SmoothFollow.h"
#include "game/battle/flow/TutorialNetworkManager.h"
#include "game/menus/TutorialUI.h"
#include "relay/Relay.h"
#include "ui/RectTransform.h"
#include "ui/UIRaycaster.h"

namespace {
// How a stage ends: by the tutorial scene's button, by the player's flick and the pen's move, or by itself.
enum class Advance { Button, Flick, Itself };

struct Stage {
    int stage;
    Advance advance;
    float maxSeconds;            // game time the stage may take once its ending is given
    size_t tutorialBots;         // in the list at the stage's end
    Team newestBot = Team::None; // the side of the newest entry, when the stage added one
};

// The stages the tutorial's own update runs, with the buttons pressed as the overlay's panels would.
const Stage Stages[] = {
    {0, Advance::Button, 0.1f, 0}, {1, Advance::Flick, 12, 0},  {2, Advance::Itself, 5, 1, Team::Red},
    {3, Advance::Button, 0.1f, 1}, {4, Advance::Flick, 10, 1},  {5, Advance::Itself, 5, 2, Team::Blue},
    {6, Advance::Button, 0.1f, 2}, {7, Advance::Itself, 25, 2}, {8, Advance::Button, 0.1f, 2},
};

std::vector<StateController *> Bots() {
    return FindObjectsOfType<StateController>(true);
}

class TutorialTest : public ::testing::TestWithParam<bool> {
protected:
    // The first run's way in: the offline room and the "tutorial" scene.
    GameManager *Open(bool gunTest) {
        PlayerPrefs::SetInt("FirstTime", 1);
        GameObject::Create("Boot")->AddComponent<TutorialNetworkManager>()->PlayTutorial(gunTest);
        if (!h.RunUntil([] { return GameManager::instance && TankController::LocalPlayerInstance; }, 5))
            return nullptr;
        return GameManager::instance;
    }
    // A swipe up the screen, as a finger gives it.
    static void Flick() {
        ASSERT_NE(PencilManager::instance, nullptr);
        ASSERT_TRUE(PencilManager::instance->pencilObj) << "the round gave the player a pen";
        PencilManager::instance->Flick({0.3f, 0.2f, 0}, {0.3f, 0.6f, 0});
    }
    BattleHarness h;
};

TEST_F(TutorialTest, StagesRunInOrderAndFinishWithTheReload) {
    LogCapture log;
    GameManager *gm = Open(false);
    ASSERT_NE(gm, nullptr);
    const RoomState *room = h.relay->CurrentRoom();
    EXPECT_TRUE(h.relay->OfflineMode());
    EXPECT_FALSE(room->isOpen);
    EXPECT_EQ(room->maxPlayers, 1);
    EXPECT_EQ(gm->gmType, GameModeType::Tutorial);
    EXPECT_EQ(gm->maxTurns, 2);

    for (const Stage &s : Stages) {
        SCOPED_TRACE("stage " + std::to_string(s.stage));
        ASSERT_EQ(gm->tutorialStage, s.stage);
        if (s.advance != Advance::Itself) {
            // Waits for the player: the stage stays.
            h.RunFor(2);
            ASSERT_EQ(gm->tutorialStage, s.stage);
        }
        if (s.stage == 1 || s.stage == 4) {
            EXPECT_TRUE(gm->isGameRun);
            EXPECT_EQ(gm->turn, 0);
            EXPECT_DOUBLE_EQ(gm->remainTimePerTurn, 3.0) << "the aim phase stands still below stage 7";
        }
        if (s.advance == Advance::Button)
            gm->NextTutorialStage();
        else if (s.advance == Advance::Flick)
            Flick();
        ASSERT_TRUE(h.RunUntil([&] { return gm->tutorialStage == s.stage + 1; }, s.maxSeconds));
        EXPECT_EQ(gm->tutorialBots.size(), s.tutorialBots);
        if (s.newestBot != Team::None) {
            StateController *bot =
                gm->tutorialBots.back() ? gm->tutorialBots.back()->GetComponent<StateController>() : nullptr;
            ASSERT_NE(bot, nullptr);
            EXPECT_EQ(bot->team, s.newestBot);
            EXPECT_TRUE(bot->enabled()) << "its brain is on";
        }
        if (s.stage == 7) {
            // Two timed rounds: "Turns" 2, 1, 0, then -1 forced back to 0.
            EXPECT_EQ(h.roomLog.Ints("Turns"), (std::vector<int>{2, 1, 0, -1, 0}));
            EXPECT_EQ(gm->currentTurns, 0);
            EXPECT_EQ(gm->turn, 0);
        }
    }

    // Stage 9: the battle stands still until the finishing panel's button.
    h.RunFor(2);
    EXPECT_EQ(gm->tutorialStage, 9);
    EXPECT_FALSE(gm->isGameRun);
    EXPECT_FALSE(gm->isGameOver) << "the tutorial has no end test";
    gm->FinishTutorial();
    h.RunFor(0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstTime", 1), 0);
    EXPECT_FALSE(h.relay->IsConnected());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "loading");

    // No result saved, no durability taken.
    EXPECT_EQ(h.ServerDurability(), 5);
    EXPECT_TRUE(h.ServerUserData("battleState").empty());
    EXPECT_FALSE(log.Contains("GAME OVER"));
    EXPECT_FALSE(log.Contains("Try to save OnRoundEnd"));
}

TEST_P(TutorialTest, TheFirstEnemyComesInAtStageTwo) {
    bool gunTest = GetParam();
    GameManager *gm = Open(gunTest);
    ASSERT_NE(gm, nullptr);
    gm->NextTutorialStage();
    h.RunFor(1);
    Flick();
    ASSERT_TRUE(h.RunUntil([&] { return gm->tutorialStage == 2; }, 12));
    h.RunFor(0.5f);

    // The gun test brings three targets with their brains off and keeps only the last in the list.
    std::vector<StateController *> bots = Bots();
    ASSERT_EQ(bots.size(), gunTest ? 3u : 1u);
    for (StateController *bot : bots) {
        EXPECT_EQ(bot->team, Team::Red);
        EXPECT_EQ(bot->enabled(), !gunTest);
    }
    ASSERT_EQ(gm->tutorialBots.size(), 1u);
    EXPECT_EQ(gm->tutorialBots[0].get(), bots.back()->gameObject());
    Vector3 origin = TankController::LocalPlayerInstance->transform()->position();
    Vector3 offset = bots.back()->transform()->position() - origin;
    EXPECT_NEAR(offset.x, gunTest ? 1.0f : -8.0f, 0.5f);
    EXPECT_NEAR(offset.z, gunTest ? 8.0f : 0.0f, 0.5f);

    // Each is sent on its way, beside the player's tank.
    const std::vector<Vector3> destinations =
        gunTest ? std::vector<Vector3>{{0, 0, 6}, {-2.5f, 0, 4}, {2.5f, 0, 4}} : std::vector<Vector3>{{0, 0, 6}};
    for (size_t i = 0; i < bots.size(); ++i) {
        NavigationAgent *agent = bots[i]->GetComponent<NavigationAgent>();
        ASSERT_NE(agent, nullptr);
        Vector3 goal = agent->targetPosition - origin;
        EXPECT_NEAR(goal.x, destinations[i].x, 0.01f) << "bot " << i;
        EXPECT_NEAR(goal.z, destinations[i].z, 0.01f) << "bot " << i;
        EXPECT_TRUE(bots[i]->GetComponent<TankController>()->isTargetSet);
    }
}

// A tap through the event system on the centre of the object at path under the canvas, once it is shown.
void Tap(BattleHarness &h, const std::string &path) {
    GameObject *canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    Transform *target = nullptr;
    ASSERT_TRUE(h.RunUntil(
        [&] {
            target = canvas->transform()->Find(path);
            return target && target->gameObject()->activeInHierarchy();
        },
        3))
        << path << " is shown";
    Vector2 centre = RectTransform::Of(target->gameObject())->ScreenRect().center();
    Input::PointerDown(centre);
    Engine::RunFrames(1);
    Input::PointerUp(centre);
    Engine::RunFrames(2);
}

bool Shown(const Ref<GameObject> &go) {
    return go && go->activeInHierarchy();
}

// What a player does: the overlay's buttons and the flicks, from the first panel to the menu.
TEST_F(TutorialTest, APlayerGoesThroughItWithTheOverlaysButtons) {
    GameManager *gm = Open(false);
    ASSERT_NE(gm, nullptr);
    TutorialUI *ui = TutorialUI::instance;
    ASSERT_NE(ui, nullptr) << "the tutorial scene has its overlay";
    EXPECT_FALSE(Shown(ui->mainPanel)) << "the opening panel comes after a moment";

    Tap(h, "TutorialMain/Next");
    EXPECT_EQ(gm->tutorialStage, 1);
    EXPECT_FALSE(Shown(ui->mainPanel));
    ASSERT_TRUE(h.RunUntil([&] { return Shown(ui->animationPanel); }, 1));
    EXPECT_TRUE(Shown(ui->animationPanelBoxHelp2));
    h.RunFor(1);
    Flick();
    ASSERT_TRUE(h.RunUntil([&] { return gm->tutorialStage == 2; }, 12));
    EXPECT_FALSE(Shown(ui->animationPanel)) << "hidden in the action phase";
    ASSERT_TRUE(h.RunUntil([&] { return gm->tutorialStage == 3; }, 5));

    Tap(h, "TutorialEnemy/Next");
    ASSERT_EQ(gm->tutorialStage, 4);
    h.RunFor(0.5f);
    // Until its first help box is dismissed, the layer keeps touches off the pen.
    Vector2 middle(Screen::width * 0.5f, Screen::height * 0.45f);
    ASSERT_TRUE(Shown(ui->animationPanelBoxHelp1));
    EXPECT_FALSE(Shown(ui->armAnim));
    EXPECT_NE(UIRaycaster::Raycast(middle).gameObject, nullptr);
    Tap(h, "TutorialAnimation/BoxHelp1/OK");
    EXPECT_EQ(ui->underStgae4, 1);
    EXPECT_FALSE(Shown(ui->animationPanelBoxHelp1));
    EXPECT_TRUE(Shown(ui->armAnim));
    EXPECT_TRUE(Shown(ui->animationPanelBoxHelp2));
    EXPECT_EQ(UIRaycaster::Raycast(middle).gameObject, nullptr);
    Flick();
    ASSERT_TRUE(h.RunUntil([&] { return gm->tutorialStage == 6; }, 15));
    EXPECT_FALSE(Shown(ui->sliderTimer));

    Tap(h, "TutorialBro/Next");
    ASSERT_EQ(gm->tutorialStage, 7);
    EXPECT_TRUE(Shown(ui->sliderTimer));
    EXPECT_FALSE(Shown(ui->enemyPanel)) << "its button closed it";
    EXPECT_FALSE(Shown(ui->broPanel));
    ASSERT_TRUE(h.RunUntil([&] { return gm->tutorialStage == 8; }, 25));
    // The smileys of the ally's hit, in the order of the bots that post them.
    ASSERT_EQ(gm->tutorialBots.size(), 2u);
    EXPECT_TRUE(ui->sayOnEnemySpawn && ui->sayOnBroSpawn && ui->sayOnBroHit);
    EXPECT_EQ(gm->tutorialBots[0]->GetComponent<TankController>()->lastSmile, 5);
    EXPECT_EQ(gm->tutorialBots[1]->GetComponent<TankController>()->lastSmile, 1);
    EXPECT_EQ(LocalTank()->lastSmile, 0);

    Tap(h, "TutorialFinish/Next");
    EXPECT_EQ(gm->tutorialStage, 9);
    Tap(h, "TutorialFinish/Menu");
    h.RunFor(0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstTime", 1), 0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "loading");
}

// A swipe up the field, as a finger gives it through the engine's input.
void SwipeOnTheField() {
    ASSERT_TRUE(Swipe({Screen::width * 0.5f, Screen::height * 0.3f}, {Screen::width * 0.5f, Screen::height * 0.6f}))
        << "nothing on the screen takes the touch";
}

// At stage four the pen waits for the first help box to be dismissed even when nothing on the screen
// keeps the touch off it: the gate is the tutorial's own flag, not the overlay.
TEST_F(TutorialTest, TheStageFourPenWaitsForTheHelpBoxItself) {
    GameManager *gm = Open(false);
    ASSERT_NE(gm, nullptr);
    TutorialUI *ui = TutorialUI::instance;
    Tap(h, "TutorialMain/Next");
    h.RunFor(1.5f);
    Flick();
    ASSERT_TRUE(h.RunUntil([&] { return gm->tutorialStage == 3; }, 20));
    Tap(h, "TutorialEnemy/Next");
    ASSERT_EQ(gm->tutorialStage, 4);
    ASSERT_TRUE(h.RunUntil([&] { return static_cast<bool>(PencilManager::instance->pencilObj); }, 3));
    // The overlay's layer, which would block the touch, is gone.
    Object::Destroy(ui->animationPanel.get());
    Engine::RunFrames(2);
    ASSERT_EQ(ui->underStgae4, 0);
    SwipeOnTheField();
    EXPECT_FALSE(PencilManager::instance->madeSwipe) << "no flick before the help box is dismissed";
    ui->NextUnderStage4();
    SwipeOnTheField();
    EXPECT_TRUE(PencilManager::instance->madeSwipe);
}

INSTANTIATE_TEST_SUITE_P(Variants, TutorialTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "GunTest" : "Plain"; });
} // namespace
