#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class AudioSource;
class GameObject;
class Slider;
class Text;
class UIControllBattle;

// The battle screen's timer window line (waiting countdown, get-ready), the rounds left, the aim-phase
// slider, and the result panel with its icon, sound, one-time events and damage count-up.
class TimerUi : public Component {
public:
    static constexpr float OpenPanelDelay = 1.5f;

    Ref<UIControllBattle> UIControllBattleCS;
    Ref<Text> text;
    Ref<Text> turnsText;
    Ref<Text> titleText;
    Ref<Text> damageText; // its object carries the count tick's audio source
    Ref<GameObject> gameOverInfo;
    Ref<Slider> timerSlider;
    float timer = 0;
    bool playSound = false;
    bool deadPopUp = false;
    bool openedGameOverPanel = false;
    int damageCtn = 0;
    int timerDamageCtn = 0;
    bool triggerTimerDamage = false;
    double timePlus = 0.1;
    double exponent = 2.0;

    void Start() override;
    void Update() override;

    // The result panel's damage line for an amount, as the count-up shows it.
    static std::string DamageLine(int amount);

    void OpenGameOverPanel();
    Routine TimerDamageCtn();
    void SliderTimer();
    void LerpTimeDamage();

private:
    void ChooseResultIcon();
    void FirstWin();
    void FirstLoss();
    void ResultSound(bool win);
    void Icon(int index);
};
