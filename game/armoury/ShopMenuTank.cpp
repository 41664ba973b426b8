/*
 * Opens the window with its confirmation panel, swaps that panel for the notice, and hides all
 * three objects once the notice is dismissed.
 */
#include "game/armoury/ShopMenuTank.h"

#include "engine/GameObject.h"

void ShopMenuTank::StateShopApply(bool state) {
    if (verificationUI)
        verificationUI->SetActive(state);
    if (shopAPPLY)
        shopAPPLY->SetActive(state);
}

void ShopMenuTank::StateNotificationApply(bool state) {
    if (notificationAPPLY)
        notificationAPPLY->SetActive(state);
    if (state) {
        if (shopAPPLY)
            shopAPPLY->SetActive(false);
    } else {
        StateShopApply(false);
    }
}
