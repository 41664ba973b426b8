/*
 * Shows and hides the battle screen's panels on request, and watches the timer on each fixed step
 * so that its window closes once when the time has run out. The result icons and the mode panels
 * are lists of which one entry is shown at a time. A pressed smile is sent to all players through
 * the local tank's network view, after which the chat window is toggled. Scene references that are
 * not set are skipped.
 */
#include "UIControllBattle.h"

#include "GameManager.h"
#include "TimerUi.h"
#include "engine/Engine.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/TankController.h"
#include "game/foundation/SaveManager.h"
#include "ui/Animator.h"
#include "ui/CanvasGroup.h"

namespace {
// An index that matches no entry, such as -1, hides the whole list.
void ShowOnlyEntry(const std::vector<Ref<GameObject>> &list, int index) {
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (GameObject *go = list[i].get())
            go->SetActive(i == index);
}
} // namespace

void UIControllBattle::Start() {
    ChekStateElement();
    if (TimerWndow)
        TimerWndowAnimator = Ref<Animator>(TimerWndow->GetComponent<Animator>());
}

void UIControllBattle::FixedUpdate() {
    FinishTimer();
}

// Runs on every fixed step, so onceClose has to latch: without it each step after zero would start
// another routine and restart the fade. Nothing in this class clears it again.
void UIControllBattle::FinishTimer() {
    TimerUi *timer = TimerUiCS.get();
    if (!timer || timer->timer > 0 || onceClose)
        return;
    // The routine waits 0.5 s before it deactivates the window, which leaves time for the 0.1 s
    // cross-fade and the closing animation to be seen.
    StartRoutine(TimeDeactiveTimerUI());
    if (TimerWndowAnimator)
        TimerWndowAnimator->CrossFade("timerCloseWindow", 0.1f);
    onceClose = true;
}

Routine UIControllBattle::TimeDeactiveTimerUI() {
    co_await WaitSeconds{0.5f};
    if (TimerWndow)
        TimerWndow->SetActive(false);
}

void UIControllBattle::GameOver() {
    if (settingsWindow)
        settingsWindow->SetActive(false);
    if (TimerUi *timer = TimerUiCS.get(); timer && timer->gameOverInfo)
        timer->gameOverInfo->SetActive(true);
}

void UIControllBattle::StateGameOverWindowIcon(int index) {
    ShowOnlyEntry(arrayGameoverResult, index);
}

void UIControllBattle::ModeUI() {
    GameManager *gm = GameManager::instance;
    if (!gm)
        return;
    switch (gm->gmType) {
    case GameModeType::Classic:
        ArrayModeUIState(0);
        Log::Info("1vs1");
        break;
    case GameModeType::Team:
        ArrayModeUIState(1);
        Log::Info("Team vs Team");
        break;
    case GameModeType::DM:
        Log::Info("DM");
        break;
    default:
        break;
    }
}

void UIControllBattle::ArrayModeUIState(int index) {
    ShowOnlyEntry(uiMode, index);
}

void UIControllBattle::PressedSettings(bool state) {
    if (settingsWindow)
        settingsWindow->SetActive(state);
}

void UIControllBattle::SwitchEddect(bool state) {
    if (R_obj)
        R_obj->SetActive(!state);
    if (L_obj)
        L_obj->SetActive(state);
}

void UIControllBattle::PressedChatWindow() {
    CanvasGroup *group = chatWindow ? chatWindow->GetComponent<CanvasGroup>() : nullptr;
    Animator *animator = chatWindow ? chatWindow->GetComponent<Animator>() : nullptr;
    // Flipped before use, so that the raycast blocking and the animation both follow the new
    // state. It flips even when there is no chat window.
    state_chat = !state_chat;
    if (group)
        group->blocksRaycasts = state_chat;
    if (animator)
        animator->CrossFade(state_chat ? "smail open" : "smail close", 0.1f);
}

void UIControllBattle::PressedSmail(int index) {
    indexSmail = index;
    if (GameObject *tank = TankController::LocalPlayerInstance.get())
        if (NetView *view = tank->GetComponent<NetView>())
            view->RPC("SayToChat", wire::RpcTarget::All, {wire::Value(int32_t(indexSmail))});
    // This is a toggle, so it closes the window only when it was open at the press. It runs even
    // if no local tank was there to send the smile.
    PressedChatWindow();
}

void UIControllBattle::ChekStateElement() {
    if (m_btn_settings)
        m_btn_settings->SetActive(SaveManager::globals.TUTORIAL_STEP_0);
}
