#include "game/armoury/RewardetMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "game/account/PlayerStatusManager.h"
#include "game/armoury/ShopInfoPanel.h"
#include "game/services/AdsManager.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
constexpr float StopSpeed = 0.01f;

struct Sector {
    float from, to; // inclusive; from > to wraps through 0
    const char *text;
    float multiplier;
    bool objectShown;
    Color color;
    int heading;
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
}

void RewardetMenu::RotateRoulette() {
    ShopInfoPanel::Sound("22,0");
    speed = Random::Range(30.0f, 40.0f);
    time = Random::Range(1.0f, 2.0f);
    StateWindowReward(title_text_roulette, 0);
    StateWindowReward(roulette_element, 0);
    sensor_rotate = true;
}

void RewardetMenu::ApplyRewardBtn() {
    float fraction = time > 0.0f ? std::min(1.0f, Time::fixedDeltaTime / time) : 1.0f;
    speed *= 1.0f - fraction;
    if (roulette_rect)
        roulette_rect->SetZRotation(roulette_rect->zRotation() - speed);
    if (speed > StopSpeed)
        return;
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
        StateWindowReward(title_text_roulette, sector.heading);
    }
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

void RewardetMenu::StateWindowReward(const std::vector<Ref<GameObject>> &array, int index) {
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i])
            array[i]->SetActive(static_cast<int>(i) == index);
}
