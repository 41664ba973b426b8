#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
class RectTransform;

// The multiplier roulette of the battle-reward window. A finished rewarded video opens it; a spin slows
// down in the physics steps, and the sector where the wheel stops sets the reward multiplier x2, x3 or
// x4, which the pending-reward chain applies to the amounts before they are taken.
class RewardetMenu : public Component {
public:
    Ref<RectTransform> roulette_rect;
    float speed = 0.0f;                               // degrees per physics step
    float time = 0.0f;                                // decay time of the spin, seconds
    std::vector<Ref<GameObject>> window_reward;       // 0 plain reward, 1 roulette
    std::vector<Ref<GameObject>> title_text_roulette; // 0 spinning, 1-3 results, 4 ready
    bool sensor_rotate = false;
    // [0] hidden and [1] shown with the result; [2] by the sector; [3] carries the multiplier label.
    std::vector<Ref<GameObject>> basic_window_element;
    std::vector<Ref<GameObject>> roulette_element; // 0 spinning, 1 ready

    void FixedUpdate() override;

    void RequestAdsApply();
    // The "GetX4Reward" video was watched to the end.
    void AdsApply();
    void RotateRoulette();
    // One spin step; at the stop, the result.
    void ApplyRewardBtn();
    void ActivateReward();
    void state_result_window();
    // Shows array[index] and hides every other entry; an index outside the array hides all.
    void StateWindowReward(const std::vector<Ref<GameObject>> &array, int index);

    // The wheel's angle z in degrees, 0 <= z < 360.
    float WheelAngle() const;

private:
    void ShowResult(float z);
    Routine ResultAfterStop();
};
