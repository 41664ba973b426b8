#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/Sprite.h"

class GameObject;
class Image;
class Text;
struct BackendError;
struct FunctionResult;

// The daily gift of the menu: counts down on the backend's clock to the next gift, then offers the
// configured gold or, by a roll, a premium gun. The server alone decides when a gift is due: a refusal
// uses nothing up, and the countdown starts again from the gift time the server holds.
class GiftDay : public Component {
public:
    int openGift = 14400;
    // The gift clock: the server's time at its last answer, advanced by one each counting step.
    int64_t result_time = 0;
    bool b_time = false;
    Ref<Text> timeText;
    Ref<GameObject> textTitle, timerObj, check, btnGift;
    // The widget's icon and its two pictures.
    Ref<Image> icon;
    SpritePtr giftClose, giftOpen;
    Ref<GameObject> windowGift;
    int countItemGun = 0;
    int goldPrem = 0;
    std::string nameGift;
    // The gift window's picture; iconArray by gift: 0 gold, 1 to 4 the gift guns.
    Ref<Image> iconGift;
    std::vector<SpritePtr> iconArray;
    // The gift window's title; for a gun also the name the new gun gets.
    Ref<Text> nameGiftTitle;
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

    // The title the gift window shows (and a gift gun is named).
    std::string Title() const;
    // "hh:mm:ss", with "d." in front from one day on.
    static std::string TimeSpan(int64_t seconds);

private:
    Routine LoopTime();
    void Arm();
    void Disarm();
    void Overlay(bool shown);
    void Failed(const BackendError &error);
    void SetTitle(const std::string &title);
    // A refused credit: the gift is not used up; the countdown restarts from the server's gift time.
    void Refused(const std::string &code);
};
