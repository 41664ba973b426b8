#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;

// The market screen's dialog switches: the grid of offers, the grid of the player's own items to choose
// from, and the confirmation panels of a choice and of an offer. It talks to no service.
class MarketMenu : public Component {
public:
    Ref<GameObject> MarketGrid;
    Ref<GameObject> ChoseItem;
    Ref<GameObject> VerificationUI_chose;
    Ref<GameObject> VerificationUI_market;

    // Only while the offers are shown: 1 shows the choice grid, 0 the offers.
    void StateChoseItem(int state);
    void СhooseItemInventar(int state);
    void ApplyItem(int state);
    void SellectItemVerification(int state);
};
