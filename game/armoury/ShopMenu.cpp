/*
 * Shows and hides the confirmation window; asking for the notice only hides the confirmation
 * panel, dismissing it hides both.
 */
#include "game/armoury/ShopMenu.h"

#include "engine/GameObject.h"

void ShopMenu::StateShopApply(bool state) {
    if (verificationUI)
        verificationUI->SetActive(state);
    if (shopAPPLY)
        shopAPPLY->SetActive(state);
}

void ShopMenu::StateNotificationApply(bool state) {
    if (!state)
        return StateShopApply(false);
    if (shopAPPLY)
        shopAPPLY->SetActive(false);
}
