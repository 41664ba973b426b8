/*
 * Runs one spin of the reward roulette, from the watched video to the multiplier on the reward.
 * AdsApply opens the wheel and requests a draw; RotateRoulette picks a decay time and a start
 * speed that end on the drawn sector, and FixedUpdate then slows the wheel step by step until
 * ApplyRewardBtn finds it stopped. ShowResult sets texts and multiplier from the wheel's angle,
 * after which a routine returns to the reward window. The draw and the spin request may come in
 * either order; drawnSector and spinWhenDrawn join them.
 */
#include "game/armoury/RewardetMenu.h"

#include <algorithm>
#include <cmath>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/account/PlayerStatusManager.h"
#include "game/armoury/ShopInfoPanel.h"
#include "game/services/AdsManager.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
// The speed shrinks by a fraction in each step and so only nears zero; at or below this many
// degrees per step the wheel counts as stopped.
constexpr float StopSpeed = 0.01f;

struct Sector {
    float from, to; // inclusive; from > to wraps through 0
    const char *text;
    float multiplier;
    bool objectShown;
    Color color;
    int heading;
    // The first row, 330 to 30, holds 345 through its lower bound and 10 through its upper one.
    bool Contains(float z) const { return from <= to ? z >= from && z <= to : z >= from || z <= to; }
};

const Color Blue{0.06f, 0.29f, 0.51f, 1.0f};
const Color Yellow{1.0f, 0.85f, 0.35f, 1.0f};

// Every matching row is applied in this order, so at a shared bound the later row wins.
const Sector Sectors[] = {{330, 30, "x4", 4, true, Blue, 1},  {30, 90, "x2", 2, false, Yellow, 2},
                          {90, 150, "x3", 3, true, Blue, 1},  {150, 210, "x2", 2, false, Yellow, 2},
                          {210, 270, "x3", 3, true, Blue, 1}, {270, 330, "x2", 2, true, Blue, 3}};
} // namespace

void RewardetMenu::FixedUpdate() {
    if (sensor_rotate)
        ApplyRewardBtn();
}

void RewardetMenu::RequestAdsApply() {
    if (AdsManager::instance)
        AdsManager::instance->ShowRewardedVideo(AdsManager::GetX4RewardId, "none");
}

void RewardetMenu::AdsApply() {
    StateWindowReward(title_text_roulette, 4);
    StateWindowReward(roulette_element, 1);
    StateWindowReward(window_reward, 1);
    AskForSector();
}

void RewardetMenu::AskForSector() {
    Ref<RewardetMenu> self(this);
    Backend::Client().ExecuteFunction(
        "SpinRoulette", nullptr,
        [self](const FunctionResult &r) {
            const nlohmann::json &result = r.result;
            std::string message = result.value("messageValue", std::string());
            // The key is looked up before it is read, since operator[] on a const json object must
            // not be given an absent key; the range test keeps the index inside Sectors.
            if (message != "GOOD" || !result.contains("Sector") || !result["Sector"].is_number_integer() ||
                result["Sector"].get<int>() < 0 || result["Sector"].get<int>() >= static_cast<int>(std::size(Sectors))) {
                // No verified video, or no reward: the window goes back to the plain reward, taken once.
                Log::Warning("The roulette was refused: " + message);
                self->spinWhenDrawn = false;
                self->ActivateReward();
                return;
            }
            self->drawnSector = result["Sector"].get<int>();
            // An answer without Multiplier falls back on the table, so sector 2 gives 3.
            self->drawnMultiplier = result.value("Multiplier", Sectors[self->drawnSector].multiplier);
            if (self->spinWhenDrawn) {
                self->spinWhenDrawn = false;
                self->RotateRoulette();
            }
        },
        [](const BackendError &e) { Log::Error("Error on SpinRoulette: " + e.message); }, Guard());
}

void RewardetMenu::RotateRoulette() {
    if (drawnSector < 0) {
        // The server's draw is still on its way; the wheel starts with its answer.
        spinWhenDrawn = true;
        return;
    }
    ShopInfoPanel::Sound("22,0");
    time = Random::Range(1.0f, 2.0f);
    // The decay time has to be drawn first, because the start speed is computed from it.
    speed = SpeedToward(drawnSector, Random::Range(30.0f, 40.0f), time);
    StateWindowReward(title_text_roulette, 0);
    StateWindowReward(roulette_element, 0);
    sensor_rotate = true;
}

// Sectors are 60 degrees wide and sector 0 is centred on 0, so sector 2 (90 to 150) has its middle
// at 120.
float RewardetMenu::SectorAngle(int sector) {
    return 60.0f * static_cast<float>(sector);
}

// It repeats the arithmetic of ApplyRewardBtn, so a change to the slowdown or the stop test
// belongs in both, or the wheel misses its sector. Starting at 30 with a decay time of 1 s and
// steps of 0.02 s, it loses 2 percent a step and turns about 1470 degrees.
float RewardetMenu::SpinTurn(float speed, float time) {
    float fraction = time > 0.0f ? std::min(1.0f, Time::fixedDeltaTime / time) : 1.0f;
    float turned = 0.0f;
    // The bound ends the loop when the fraction is 0 and the speed never falls.
    for (int step = 0; step < 100000; ++step) {
        speed *= 1.0f - fraction;
        turned += speed;
        if (speed <= StopSpeed)
            break;
    }
    return turned;
}

float RewardetMenu::SpeedToward(int sector, float start, float decay) const {
    float from = roulette_rect ? roulette_rect->zRotation() : 0.0f;
    float speedNow = start;
    // The turn is nearly proportional to the speed; a few corrections bring the stop to the sector's middle.
    for (int pass = 0; pass < 4; ++pass) {
        float turned = SpinTurn(speedNow, decay);
        float stop = std::fmod(from - turned, 360.0f);
        // Spinning lowers the angle, so a stop above the middle needs more turn and gives a
        // positive off. From 0 with 1470 degrees turned the stop is -30; for sector 1 off is -90,
        // and the speed is scaled by 1380/1470, which ends at -300, the same as 60.
        float off = std::remainder(stop - SectorAngle(sector), 360.0f); // -180 .. 180
        if (std::fabs(off) < 1.0f || turned <= 0.0f)
            break;
        speedNow *= (turned + off) / turned;
    }
    return speedNow;
}

void RewardetMenu::ApplyRewardBtn() {
    float fraction = time > 0.0f ? std::min(1.0f, Time::fixedDeltaTime / time) : 1.0f;
    speed *= 1.0f - fraction;
    if (roulette_rect)
        roulette_rect->SetZRotation(roulette_rect->zRotation() - speed);
    if (speed > StopSpeed)
        return;
    // The result is set before AppendMultiReward runs, so rewardMulti already holds this spin's
    // multiplier.
    ShowResult(WheelAngle());
    StartRoutine(ResultAfterStop());
    sensor_rotate = false;
    if (PlayerStatusManager *status = FindObjectOfType<PlayerStatusManager>())
        status->AppendMultiReward();
}

float RewardetMenu::WheelAngle() const {
    if (!roulette_rect)
        return 0.0f;
    // The angle comes back from the rotation with a rounding error of some 1e-5 degrees; held to a
    // thousandth, a wheel set to a sector bound reads as that bound.
    float z = std::round(roulette_rect->zRotation() * 1000.0f) / 1000.0f;
    // 359.9997 rounds up to 360, which is the same place as 0 and lies outside the promised range.
    return z >= 360.0f ? 0.0f : z;
}

void RewardetMenu::ShowResult(float z) {
    GameObject *labelHolder = basic_window_element.size() > 3 ? basic_window_element[3].get() : nullptr;
    Text *label = labelHolder ? labelHolder->GetComponent<Text>() : nullptr;
    if (labelHolder && !label)
        if (Transform *child = labelHolder->transform()->Find("Text"))
            label = child->gameObject()->GetComponent<Text>();
    PlayerStatusManager *status = FindObjectOfType<PlayerStatusManager>();
    for (const Sector &sector : Sectors) {
        if (!sector.Contains(z))
            continue;
        if (basic_window_element.size() > 2 && basic_window_element[2])
            basic_window_element[2]->SetActive(sector.objectShown);
        if (label) {
            label->text = sector.text;
            label->color = sector.color;
        }
        if (status)
            status->rewardMulti = sector.multiplier;
        if (drawnSector >= 0 && sector.multiplier != drawnMultiplier)
            Log::Warning("The wheel stopped off the drawn sector; the server's multiplier holds");
        StateWindowReward(title_text_roulette, sector.heading);
    }
    // The server pays its own draw, so the amounts shown are multiplied by it.
    if (status && drawnSector >= 0)
        status->rewardMulti = drawnMultiplier;
}

Routine RewardetMenu::ResultAfterStop() {
    co_await WaitSeconds{1.0f};
    state_result_window();
}

void RewardetMenu::state_result_window() {
    ShopInfoPanel::Sound("18,0");
    if (!basic_window_element.empty() && basic_window_element[0])
        basic_window_element[0]->SetActive(false);
    if (basic_window_element.size() > 1 && basic_window_element[1])
        basic_window_element[1]->SetActive(true);
    StateWindowReward(window_reward, 0);
}

void RewardetMenu::ActivateReward() {
    StateWindowReward(window_reward, 0);
    StateWindowReward(title_text_roulette, 0);
}

// Empty references are skipped but still count as positions, so the indices stay fixed.
void RewardetMenu::StateWindowReward(const std::vector<Ref<GameObject>> &array, int index) {
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i])
            array[i]->SetActive(static_cast<int>(i) == index);
}
