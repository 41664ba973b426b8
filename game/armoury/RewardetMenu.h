#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
class RectTransform;

// The multiplier roulette of the battle-reward window. A finished rewarded video opens it and asks the server
// to draw the sector ("SpinRoulette", which the server grants only after that video); a spin slows down in
// the physics steps and stops on the drawn sector, whose multiplier x2, x3 or x4 the pending-reward chain
// applies to the amounts before they are taken, and which the server pays.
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
    // The sector the server drew for this reward ("SpinRoulette"), which the wheel stops on; -1 until known.
    int drawnSector = -1;
    float drawnMultiplier = 0.0f;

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
    // The middle of a sector of the sector table (0 to 5), in degrees.
    static float SectorAngle(int sector);
    // How far a spin from this speed and decay time turns the wheel, in degrees, step by step as it runs.
    static float SpinTurn(float speed, float time);

private:
    void AskForSector();
    // The starting speed that brings the wheel from its angle now to the drawn sector.
    float SpeedToward(int sector, float speed, float time) const;
    void ShowResult(float z);
    bool spinWhenDrawn = false;
    Routine ResultAfterStop();
};
