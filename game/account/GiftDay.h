#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
struct BackendError;

// The daily gift of the menu: counts down on the backend's clock to the next gift, then offers the
// configured gold or, by a roll, a premium gun.
class GiftDay : public Component {
public:
    int openGift = 14400;
    int64_t result_time = 0;
    bool b_time = false;
    std::string timeText;
    Ref<GameObject> textTitle, timerObj, check, btnGift, windowGift;
    bool iconOpen = false; // the widget's icon: the open or the closed gift
    int countItemGun = 0;
    int goldPrem = 0;
    std::string nameGift;
    int iconGift = 0; // picture index: 0 gold, 1 to 4 the gift guns
    std::string nameGiftTitle;
    std::array<std::string, 4> nameGUNGift{"The Golden", "Dead Gold", "The Ray of God", "The Scream of Zeus"};

    void Start() override;
    void GetTime();
    void StateBtn(int state);
    void PressedGiftOpen();
    void GetPlayerInventory();
    void RandomGift(int roll);
    void IconGiftnUI(int index);
    void ApplyGift();
    void GetGiftGold();
    void GetGiftGun(const std::string &gunType);
    void UpdateInvestigate();
    void GetPlayerData();

    // "hh:mm:ss", with "d." in front from one day on.
    static std::string TimeSpan(int64_t seconds);

private:
    Routine LoopTime();
    void Arm();
    void Disarm();
    void Overlay(bool shown);
    void Failed(const BackendError &error);
};
