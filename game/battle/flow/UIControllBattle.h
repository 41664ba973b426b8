#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class Animator;
class GameObject;
class TimerUi;

// The battle screen's controller: the settings window, the smile window, the mode panel, the result
// icons and the closing of the timer window.
class UIControllBattle : public Component {
public:
    Ref<TimerUi> TimerUiCS;
    Ref<GameObject> TimerWndow;
    Ref<Animator> TimerWndowAnimator;
    std::vector<Ref<GameObject>> arrayGameoverResult; // 0 death, 1 win, 2 loss
    Ref<GameObject> R_obj;
    Ref<GameObject> L_obj;
    bool onceClose = false;
    Ref<GameObject> settingsWindow;
    Ref<GameObject> m_btn_settings;
    std::vector<Ref<GameObject>> uiMode; // 0 "1x1", 1 "team"
    Ref<GameObject> chatWindow;          // with a canvas group and an animator
    int indexSmail = 0;
    bool state_chat = false;

    void Start() override;
    void FixedUpdate() override;

    void GameOver();
    void StateGameOverWindowIcon(int index);
    void ModeUI();
    void ArrayModeUIState(int index);
    void PressedSettings(bool state);
    void SwitchEddect(bool state);
    void PressedChatWindow();
    void PressedSmail(int index);
    void ChekStateElement();

private:
    void FinishTimer();
    Routine TimeDeactiveTimerUI();
};
