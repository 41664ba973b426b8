/*
 * Drives the tutorial overlay by polling GameManager each frame: PanelPass matches the panels to
 * the stage and turn, and Smiles posts timed chat messages. The panels are recomputed from the
 * current state, while the messages rely on flags so that each is posted once. NextUnderStage4 is
 * the one outside step, moving stage 4 from its first help box to the second.
 */
#include "TutorialUI.h"

#include "engine/Engine.h"
#include "engine/Singleton.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/LocalizationManager.h"
#include "ui/CanvasGroup.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace {
bool Shown(const Ref<GameObject> &go) {
    return go && go->activeInHierarchy();
}

// Called every frame, so SetActive runs only when the state really changes.
void Show(const Ref<GameObject> &go, bool shown) {
    if (go && go->activeSelf() != shown)
        go->SetActive(shown);
}

// A local post, without the remote call: the tutorial is offline.
void Say(GameObject *tank, int id) {
    if (TankController *controller = tank ? tank->GetComponent<TankController>() : nullptr)
        controller->SayToChat(id);
}

// Gives null while the bot has not been added to the list, and Say then posts nothing.
GameObject *TutorialBot(const GameManager &gm, size_t index) {
    return index < gm.tutorialBots.size() ? gm.tutorialBots[index].get() : nullptr;
}
} // namespace

void TutorialUI::Awake() {
    instance = this;
}

void TutorialUI::OnDestroy() {
    ReleaseInstance(instance, this);
}

void TutorialUI::Start() {
    Invoke("StartTutorial", 1.5f, &TutorialUI::StartTutorial);
}

void TutorialUI::StartTutorial() {
    Show(mainPanel, true);
}

// PanelPass reads the new count on the next Update; nothing is redrawn here.
void TutorialUI::NextUnderStage4() {
    ++underStgae4;
}

void TutorialUI::Update() {
    GameManager *gm = GameManager::instance;
    if (!gm)
        return;
    PanelPass(gm->tutorialStage, gm->turn);
    Smiles(gm->tutorialStage, gm->turn);
}

// Panels for stages 3, 6 and 8 are only opened here. One that is closed while its stage still
// lasts is opened again on the next frame.
void TutorialUI::PanelPass(int s, int turn) {
    if (s == 3 && !Shown(enemyPanel))
        Show(enemyPanel, true);
    if (s == 6 && !Shown(broPanel)) {
        Show(broPanel, true);
        // Sits inside the opening branch so that the slider is set as the panel opens and can then
        // run down without being reset each frame.
        if (Slider *slider = sliderTimer ? sliderTimer->GetComponent<Slider>() : nullptr)
            slider->SetValue(6);
    }
    if (s == 8 && !Shown(finishPanel))
        Show(finishPanel, true);

    // The animation belongs to stages 1 and 4 and to turn 0 only; as soon as the turn changes, the
    // else branch hides it.
    if ((s == 1 || s == 4) && turn == 0) {
        Show(animationPanel, true);
        CanvasGroup *group = animationPanel ? animationPanel->GetComponent<CanvasGroup>() : nullptr;
        if (s == 1) {
            ShowHelp2("tutroial_8");
        } else if (underStgae4 == 0) {
            Show(animationPanelBoxHelp1, true);
            Show(animationPanelBoxHelp2, false);
            Show(armAnim, false);
            // The first box must be dismissed, so the panel catches touches; the second step turns
            // this off to let the player's flick reach the battle below.
            if (group)
                group->blocksRaycasts = true;
        } else if (underStgae4 == 1) {
            if (group)
                group->blocksRaycasts = false;
            Show(armAnim, true);
            Show(animationPanelBoxHelp1, false);
            Show(animationPanelBoxHelp2, true);
            ShowHelp2("tutroial_9");
        }
    } else {
        Show(animationPanel, false);
    }
    Show(sliderTimer, s >= 6);
}

// Looks the text up by name each time; a missing box, child or localization manager leaves the old
// text.
void TutorialUI::ShowHelp2(const char *key) {
    Transform *child = animationPanelBoxHelp2 ? animationPanelBoxHelp2->transform()->Find("Text") : nullptr;
    Text *text = child ? child->gameObject()->GetComponent<Text>() : nullptr;
    if (text && LocalizationManager::instance)
        text->text = LocalizationManager::instance->GetLocalizedValue(key);
}

// The three scenes share saytimer, and each sets it back to 0 when it ends, so the next one starts
// counting from zero.
void TutorialUI::Smiles(int s, int turn) {
    const GameManager &gm = *GameManager::instance;
    float dt = Time::deltaTime;
    if (s == 2 && !sayOnEnemySpawn) {
        saytimer += dt;
        if (saytimer > 2.0f) {
            Say(TutorialBot(gm, 0), 2);
            saytimer = 0;
            sayOnEnemySpawn = true;
        }
    }
    if (s == 5 && !sayOnBroSpawn) {
        saytimer += dt;
        if (saytimer > 2.6f) {
            Say(TutorialBot(gm, 0), 3);
            saytimer = 0;
            sayOnBroSpawn = true;
        }
    }
    // Time counts only during turn 1. With frames of 0.5 s the timer reads 1.5 at the first post,
    // 2.0 at the second and 2.5 at the third, because 2.0 is not above the last limit. One very
    // long frame posts all three, still in this order.
    if (s == 7 && turn == 1 && !sayOnBroHit) {
        saytimer += dt;
        if (saytimer >= 1.3f && !sayOnBroHit1) {
            Say(TutorialBot(gm, 1), 1);
            sayOnBroHit1 = true;
        }
        if (saytimer >= 1.7f && !sayOnBroHit2) {
            Say(TutorialBot(gm, 0), 5);
            sayOnBroHit2 = true;
        }
        if (saytimer > 2.0f) {
            Say(TankController::LocalPlayerInstance.get(), 0);
            saytimer = 0;
            sayOnBroHit = true;
        }
    }
}
