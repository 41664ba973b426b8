/*
 * Drives the tutorial overlay through chosen stages and phases and checks which panels, texts and
 * tank smileys come out of each frame. The fixture builds the overlay with hand-made panels, two
 * bots and a player tank; each test then sets the stage and turn on the battle controller and
 * ticks the engine. The overlay reads the controller through its static instance and leaves
 * results in panel states, in its own timer and flags, and in each tank's last smiley. Frames
 * build on one another within a test, so their order is part of what is checked.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/LocalizationManager.h"
#include "game/menus/TutorialUI.h"
#include "ui/CanvasGroup.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace {
// The overlay over a battle controller that never starts: the tests move its stage and phase by hand.
// The tutorial's tanks are bare controllers that remember their last smiley.
struct Overlay : ::testing::Test {
    Overlay() {
        // The data directory and the language are set before the localization manager is created,
        // so that both are in place when it loads its texts.
        Application::SetStreamingAssetsPath(TANKS_DATA_DIR);
        PlayerPrefs::SetString("settings_Language", "EN");
        GameObject::Create("Localization")->AddComponent<LocalizationManager>();
        GameObject *battle = GameObject::Create("GameManager");
        // Switching the object off before the component is added keeps the battle from starting.
        // The static instance is therefore assigned by hand below.
        battle->SetActive(false);
        gm = battle->AddComponent<GameManager>();
        GameManager::instance = gm;
        for (int i = 0; i < 2; ++i)
            gm->tutorialBots.emplace_back(Tank("bot " + std::to_string(i)));
        TankController::LocalPlayerInstance = Tank("player");

        ui = GameObject::Create("TutorialUI")->AddComponent<TutorialUI>();
        // Panels start switched off, so finding one active later proves that the overlay switched
        // it on.
        auto panel = [](const char *name) {
            GameObject *go = GameObject::Create(name);
            go->SetActive(false);
            return go;
        };
        ui->mainPanel = panel("main");
        ui->enemyPanel = panel("enemy");
        ui->broPanel = panel("bro");
        ui->finishPanel = panel("finish");
        ui->animationPanel = panel("animation");
        ui->animationPanel->AddComponent<CanvasGroup>();
        ui->sliderTimer = panel("slider");
        ui->sliderTimer->AddComponent<Slider>()->maxValue = 10;
        ui->armAnim = panel("arm");
        ui->animationPanelBoxHelp1 = panel("help 1");
        ui->animationPanelBoxHelp2 = panel("help 2");
        // HelpText looks this child up by the name "Text", so the name and the parent must stay as
        // they are.
        GameObject::Create("Text", ui->animationPanelBoxHelp2->transform())->AddComponent<Text>();
        Engine::RunFrames(1);
    }
    // The statics outlive a test. This body runs before the engine member is destroyed, so the
    // next test does not inherit references to objects of an engine that is gone.
    ~Overlay() override {
        GameManager::instance = nullptr;
        TankController::LocalPlayerInstance = nullptr;
    }
    static GameObject *Tank(const std::string &name) {
        GameObject *go = GameObject::Create(name);
        go->SetActive(false);
        go->AddComponent<TankController>();
        return go;
    }
    // Returns -1 as long as the tank has not been given a smiley; 0 is a real smiley, so the two
    // must not be mixed up.
    static int Smile(const Ref<GameObject> &tank) { return tank->GetComponent<TankController>()->lastSmile; }
    // Stage and turn are both set before the tick, so a single frame sees the new pair together.
    // Turn 0 is the aim phase and turn 1 the action phase.
    void Frame(int stage, int turn, float seconds = 1.0f / 60.0f) {
        gm->tutorialStage = stage;
        gm->turn = turn;
        Engine::Tick(seconds);
    }
    std::string HelpText() {
        return ui->animationPanelBoxHelp2->transform()->Find("Text")->gameObject()->GetComponent<Text>()->text;
    }

    EngineContext engine;
    GameManager *gm = nullptr;
    TutorialUI *ui = nullptr;
};

TEST_F(Overlay, TheOpeningPanelComesAfterOneAndAHalfSeconds) {
    // 1.3 s is still below the limit; another 0.3 s makes 1.6 s, which is past it.
    Engine::RunFor(1.3f);
    EXPECT_FALSE(ui->mainPanel->activeSelf());
    Engine::RunFor(0.3f);
    EXPECT_TRUE(ui->mainPanel->activeSelf());
}

TEST_F(Overlay, TheAnimationLayerFollowsStageTurnAndSubStep) {
    struct Case {
        int stage, turn, sub;
        bool layer, help1, help2, arm, blocks;
        const char *text;
    } cases[] = {
        {1, 0, 0, true, false, false, false, false, "tutroial_8"},
        {1, 1, 0, false, false, false, false, false, nullptr},
        {4, 0, 0, true, true, false, false, true, nullptr},
        {4, 0, 1, true, false, true, true, false, "tutroial_9"},
        {4, 0, 2, true, false, true, true, false, "tutroial_9"}, // past 1: left as last set
        {4, 1, 1, false, false, true, true, false, nullptr},     // the action phase hides the layer
        {5, 0, 0, false, false, true, true, false, nullptr},
    };
    // The rows run on one overlay without a reset, so each starts from what the row before left.
    // The row 4/0/2 relies on this: it expects the boxes exactly as 4/0/1 set them.
    for (const Case &c : cases) {
        ui->underStgae4 = c.sub;
        Frame(c.stage, c.turn);
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.turn) + "/" + std::to_string(c.sub));
        EXPECT_EQ(ui->animationPanel->activeSelf(), c.layer);
        // The help boxes, the arm and the raycast flag are compared only in the aim phase of stage
        // 4; other rows check the layer and, where one is given, the text.
        if (c.stage == 4 && c.turn == 0) {
            EXPECT_EQ(ui->animationPanelBoxHelp1->activeSelf(), c.help1);
            EXPECT_EQ(ui->animationPanelBoxHelp2->activeSelf(), c.help2);
            EXPECT_EQ(ui->armAnim->activeSelf(), c.arm);
            EXPECT_EQ(ui->animationPanel->GetComponent<CanvasGroup>()->blocksRaycasts, c.blocks);
        }
        if (c.text) {
            EXPECT_EQ(HelpText(), LocalizationManager::instance->GetLocalizedValue(c.text));
        }
    }
}

TEST_F(Overlay, StagePanelsStayOnceShownAndTheTimerShowsFromStageSix) {
    // Stages only go up here, so a panel shown at its first stage, such as the enemy panel at 3,
    // must still be active at 9.
    for (int stage = 0; stage <= 9; ++stage) {
        Frame(stage, 0);
        EXPECT_EQ(ui->enemyPanel->activeSelf(), stage >= 3) << stage;
        EXPECT_EQ(ui->broPanel->activeSelf(), stage >= 6) << stage;
        EXPECT_EQ(ui->finishPanel->activeSelf(), stage >= 8) << stage;
        EXPECT_EQ(ui->sliderTimer->activeSelf(), stage >= 6) << stage;
    }
    EXPECT_EQ(ui->sliderTimer->GetComponent<Slider>()->value(), 6.0f);
    ui->NextUnderStage4();
    EXPECT_EQ(ui->underStgae4, 1);
}

TEST_F(Overlay, SmileysOfStagesTwoAndFiveShareOneTimer) {
    Frame(2, 0, 0.25f);
    Frame(2, 0, 0.25f);
    EXPECT_EQ(Smile(gm->tutorialBots[0]), -1);
    Frame(5, 0, 0.25f); // the stage-2 smiley never fired: its time carries over
    // The loop stops on the frame that fires, so the timer is read straight after its return to 0.
    // Eight more frames, or 2 s, limit the wait if nothing fires.
    for (int i = 0; i < 8 && Smile(gm->tutorialBots[0]) == -1; ++i)
        Frame(5, 0, 0.25f);
    EXPECT_EQ(Smile(gm->tutorialBots[0]), 3);
    EXPECT_TRUE(ui->sayOnBroSpawn);
    EXPECT_FALSE(ui->sayOnEnemySpawn);
    EXPECT_FLOAT_EQ(ui->saytimer, 0.0f);
}

TEST_F(Overlay, StageSevenCountsOnlyActionFramesAndCanFireAllThreeAtOnce) {
    Frame(7, 1, 0.25f);
    Frame(7, 0, 0.25f); // aim phase: the timer stands still
    EXPECT_FLOAT_EQ(ui->saytimer, 0.25f);
    Frame(7, 1, 0.25f);
    Frame(7, 1, 0.25f);
    Frame(7, 1, 0.25f);
    Frame(7, 1, 0.25f); // 1.25 s
    EXPECT_EQ(Smile(gm->tutorialBots[1]), -1);
    Frame(7, 1, 0.25f); // 1.5 s
    EXPECT_EQ(Smile(gm->tutorialBots[1]), 1);
    EXPECT_EQ(Smile(gm->tutorialBots[0]), -1);
    Frame(7, 1, 0.25f); // 1.75 s
    EXPECT_EQ(Smile(gm->tutorialBots[0]), 5);
    EXPECT_EQ(Smile(TankController::LocalPlayerInstance), -1);
    // Quarter seconds are exact in binary floating point, so eight action frames add up to exactly
    // 2.0. The limit is strict, and the player's smiley needs the ninth frame, at 2.25 s.
    Frame(7, 1, 0.25f); // 2.0 s: not above
    EXPECT_EQ(Smile(TankController::LocalPlayerInstance), -1);
    Frame(7, 1, 0.25f);
    EXPECT_EQ(Smile(TankController::LocalPlayerInstance), 0);
    EXPECT_TRUE(ui->sayOnBroHit);
}

// Works without the fixture and assigns no panels to the overlay: only the controller, three tanks
// and the timer matter here.
TEST(OverlayOneFrame, OneLongFrameFiresAllThreeStageSevenSmileys) {
    EngineContext engine;
    GameObject *battle = GameObject::Create("GameManager");
    battle->SetActive(false);
    GameManager *gm = battle->AddComponent<GameManager>();
    GameManager::instance = gm;
    auto tank = [&](const std::string &name) {
        GameObject *go = GameObject::Create(name);
        go->SetActive(false);
        go->AddComponent<TankController>();
        return go;
    };
    // The order counts: the overlay addresses the bots by index, so entry 0 must be the enemy,
    // which gets smiley 5, and entry 1 the ally, which gets 1.
    gm->tutorialBots = {Ref<GameObject>(tank("enemy")), Ref<GameObject>(tank("ally"))};
    TankController::LocalPlayerInstance = tank("player");
    TutorialUI *ui = GameObject::Create("TutorialUI")->AddComponent<TutorialUI>();
    Engine::RunFrames(1);
    gm->tutorialStage = 7;
    gm->turn = 1;
    // Frames are at most a third of a second long: this one carries the timer past 1.3, 1.7 and 2.0 s.
    ui->saytimer = 1.69f;
    // 1.69 + 0.32 = 2.01, just above the last limit. No earlier frame saw the timer above 1.3, so
    // all three smileys are still due.
    Engine::Tick(0.32f);
    EXPECT_EQ(gm->tutorialBots[1]->GetComponent<TankController>()->lastSmile, 1);
    EXPECT_EQ(gm->tutorialBots[0]->GetComponent<TankController>()->lastSmile, 5);
    EXPECT_EQ(TankController::LocalPlayerInstance->GetComponent<TankController>()->lastSmile, 0);
    EXPECT_TRUE(ui->sayOnBroHit1 && ui->sayOnBroHit2 && ui->sayOnBroHit);
    EXPECT_FLOAT_EQ(ui->saytimer, 0.0f);
    // With no fixture destructor to do it, the statics are cleared here while the engine still
    // exists.
    GameManager::instance = nullptr;
    TankController::LocalPlayerInstance = nullptr;
}
} // namespace
