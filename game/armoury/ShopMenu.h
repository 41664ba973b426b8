#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;

// The premium shop's confirmation window. Its notice panel is never shown: the info panel tells the outcome.
class ShopMenu : public Component {
public:
    Ref<GameObject> verificationUI;
    Ref<GameObject> shopAPPLY;         // the purchase-confirmation panel
    Ref<GameObject> notificationAPPLY; // the notice panel

    // The window and its confirmation panel, both shown or both hidden.
    void StateShopApply(bool state);
    void StateNotificationApply(bool state);
};
