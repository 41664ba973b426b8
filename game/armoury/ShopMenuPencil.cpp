/*
 * Switches the purchase window between its confirmation panel and its notice: showing the notice
 * hides the confirmation, and closing it closes the window too.
 */
#include "game/armoury/ShopMenuPencil.h"

#include "engine/GameObject.h"

void ShopMenuPencil::StateShopApply(bool state) {
    if (verificationUI)
        verificationUI->SetActive(state);
    if (shopAPPLY)
        shopAPPLY->SetActive(state);
}

void ShopMenuPencil::StateNotificationApply(bool state) {
    if (notificationAPPLY)
        notificationAPPLY->SetActive(state);
    if (state) {
        if (shopAPPLY)
            shopAPPLY->SetActive(false);
    } else {
        StateShopApply(false);
    }
}
