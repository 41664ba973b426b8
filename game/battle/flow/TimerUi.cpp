/*
 * Runs the battle's status text, turn slider and result window. Before the battle it shows the
 * waiting countdown and the get-ready line; once the game is over or savedStats is set, it opens
 * the result window after a delay. While gameOverInfo is visible, each frame picks the result from
 * the winner and the local team and feeds the damage counter, with flags keeping the sound and the
 * death icon from repeating.
 */
#include "TimerUi.h"

#include <cmath>
#include <cstdio>

#include "GameManager.h"
#include "HealthUI.h"
#include "UIControllBattle.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SoundManager.h"
#include "game/services/AnalyticsManager.h"
#include "relay/Relay.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace {
// Without a localization manager the key itself is shown.
std::string Localized(const std::string &key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}
} // namespace

std::string TimerUi::DamageLine(int amount) {
    return Localized("timeUI_yourDamage") + "\n<color=yellow>" + std::to_string(amount) + "</color> DMG";
}

void TimerUi::Start() {
    timer = GameManager::instance ? GameManager::instance->waitingPlayerTime : 0.0f;
    playSound = deadPopUp = openedGameOverPanel = false;
    timerDamageCtn = 0;
}

void TimerUi::Update() {
    GameManager *gm = GameManager::instance;
    if (!gm)
        return;
    timer -= Time::deltaTime;
    if (turnsText)
        turnsText->text = std::to_string(gm->GetRoomProperties("Turns"));
    if (gm->isGameOver || gm->savedStats) {
        // openedGameOverPanel stays set only while the delayed call is pending, so it is not
        // queued again every frame. After a death icon, deadPopUp holds the window back until the
        // game is really over.
        if (gameOverInfo && !gameOverInfo->activeSelf() && !openedGameOverPanel && (gm->isGameOver || !deadPopUp)) {
            openedGameOverPanel = true;
            Invoke("OpenGameOverPanel", OpenPanelDelay, &TimerUi::OpenGameOverPanel);
        }
    } else if (text) {
        if (!gm->isGamePreStarted) {
            char seconds[32];
            // Rounds to the nearest second: 4.6 shows as 5.
            std::snprintf(seconds, sizeof seconds, "%.0f", timer);
            text->text = Localized("timeUI_waitingPlayers") + " " + seconds;
        } else if (!gm->isGameRun) {
            text->text = Localized("timeUI_getReady");
        }
    }
    if (!gm->isGameOver && !gm->savedStats && gm->isGameStarted)
        timer = -1;
    if (gameOverInfo && gameOverInfo->activeInHierarchy()) {
        if (gm->isGameOver || gm->savedStats)
            ChooseResultIcon();
        if (titleText)
            titleText->text.clear();
        const wire::PropertyMap &props = Relay::Client().LocalPlayerProperties();
        auto damage = props.find("DamageAmount");
        // A player without the property counts as having dealt 0 damage.
        damageCtn = damage == props.end() ? 0 : damage->second.Or<int32_t>(0);
        StartRoutine(TimerDamageCtn());
    }
    // SliderTimer uses the game manager without a test of its own; the early return at the top of
    // Update covers it.
    SliderTimer();
    LerpTimeDamage();
}

void TimerUi::ChooseResultIcon() {
    GameManager *gm = GameManager::instance;
    Team local = HealthUI::LocalTeam();
    Team winner = gm->winner;
    auto death = [&] {
        // Sets icon 0 once, though ChooseResultIcon runs each frame while the window shows.
        if (!deadPopUp) {
            deadPopUp = true;
            Icon(0);
        }
    };
    if (winner == Team::None) {
        // Undecided: for a team player this is the own tank's death; in free-for-all it decides nothing.
        if (local != Team::None) {
            death();
            FirstLoss();
            ResultSound(false);
        }
        return;
    }
    // A player without a team has won when the winner is Blue; a team player needs the winner to
    // be the own team.
    bool won = local == Team::None ? winner == Team::Blue : winner == local;
    if (won) {
        Icon(1);
        FirstWin();
        ResultSound(true);
        return;
    }
    // A loss without a team while the battle goes on is shown as a death; otherwise the defeat
    // icon is set.
    if (local == Team::None && !gm->isGameOver)
        death();
    else
        Icon(2);
    FirstLoss();
    ResultSound(false);
}

void TimerUi::Icon(int index) {
    if (UIControllBattle *controller = UIControllBattleCS.get())
        controller->StateGameOverWindowIcon(index);
}

void TimerUi::FirstWin() {
    AnalyticsManager *analytics = AnalyticsManager::instance;
    if (analytics)
        analytics->SendOnce(analytics->ready_FirstWin, "ready_FirstWin", &AnalyticsManager::FirstWin);
}

void TimerUi::FirstLoss() {
    AnalyticsManager *analytics = AnalyticsManager::instance;
    if (analytics)
        analytics->SendOnce(analytics->ready_FirstLoss, "ready_FirstLoss", &AnalyticsManager::FirstLoss);
}

void TimerUi::ResultSound(bool win) {
    // OpenGameOverPanel arms the flag and the first result uses it up, giving one sound per
    // opening. It is cleared before the lookups, so a missing source means no sound rather than a
    // later retry.
    if (!playSound)
        return;
    playSound = false;
    SoundManager *sounds = SoundManager::instance;
    GameManager *gm = GameManager::instance;
    AudioSource *source = gm ? gm->GetComponent<AudioSource>() : nullptr;
    if (sounds && source)
        source->PlayOneShot(win ? sounds->gameWIN : sounds->gameLOSE);
}

void TimerUi::OpenGameOverPanel() {
    openedGameOverPanel = false;
    playSound = true;
    if (UIControllBattle *controller = UIControllBattleCS.get())
        controller->GameOver();
}

Routine TimerUi::TimerDamageCtn() {
    while (!triggerTimerDamage) {
        // Checked before counting, so 0 damage ends the count without writing a line or playing a
        // tick.
        if (timerDamageCtn >= damageCtn) {
            triggerTimerDamage = true;
            break;
        }
        ++timerDamageCtn;
        if (damageText) {
            damageText->text = DamageLine(timerDamageCtn);
            if (AudioSource *tick = damageText->GetComponent<AudioSource>(); tick && tick->clip)
                tick->PlayOneShot(tick->clip);
        }
        // A larger timePlus means a faster count: 100 waits 0.1 s per point, 1 waits 10 s.
        co_await WaitSeconds{static_cast<float>(10.0 / timePlus)};
    }
}

void TimerUi::SliderTimer() {
    GameManager *gm = GameManager::instance;
    if (timerSlider && gm->isGameRun && gm->turn == 0) {
        timerSlider->maxValue = 6;
        timerSlider->SetValue(static_cast<float>(gm->remainTimePerTurn));
    }
}

void TimerUi::LerpTimeDamage() {
    // The exponential keeps timePlus above zero for the division in TimerDamageCtn; an exponent of
    // 0 gives 1, and about 4.6 gives 100.
    if (!triggerTimerDamage && gameOverInfo && gameOverInfo->activeInHierarchy())
        timePlus = std::exp(exponent);
}
