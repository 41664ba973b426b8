#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;

// The premium shop screen: counts the premium guns the player holds, locks the premium offers below
// their opening level and shows itself over the other screens once loaded.
class PremiumShopUI : public Component {
public:
    static constexpr int PremiumSlots = 3;

    // One offer per gun kind, in kind order, each with a button and the children "price Text",
    // "lockIcon" and "lock Text".
    std::vector<Ref<GameObject>> premiumGuns;
    Ref<GameObject> infoPanel;
    // Shown when no premium slot is free; it blocks the premium offers.
    Ref<GameObject> nonFreeSlotsButton;
    // Recomputed on every load; below zero when the player holds more than three.
    int availablePremiumSlots = PremiumSlots;

    void LoadPremiumShop();
    void TuneShop();
    void SuccesfullLoaded();
    void WarningSlotMessage();
    // Hides the screen's own info panel only.
    void CloseLoadMenu();

    // A premium gun has a non-zero premium range, rate of fire or damage; a missing or unreadable value
    // counts as zero.
    static bool IsPremiumGun(const std::map<std::string, std::string> &customData);
};
