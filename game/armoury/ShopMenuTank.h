#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;

// The tank purchase's confirmation window: the confirmation panel, then the notice panel with the outcome.
class ShopMenuTank : public Component {
public:
    Ref<GameObject> verificationUI;
    Ref<GameObject> shopAPPLY;         // the purchase-confirmation panel
    Ref<GameObject> notificationAPPLY; // the notice panel

    // The window and its confirmation panel, both shown or both hidden.
    void StateShopApply(bool state);
    void StateNotificationApply(bool state);
};
