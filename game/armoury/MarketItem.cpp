/*
 * Opens an offer's confirmation panel through the scene's MarketMenu, looked up on first use.
 */
#include "game/armoury/MarketItem.h"

#include "engine/Engine.h"
#include "game/armoury/MarketMenu.h"

void MarketItem::SellectItem() {
    if (!marketMenu)
        marketMenu = FindObjectOfType<MarketMenu>();
    if (marketMenu)
        marketMenu->SellectItemVerification(1);
}
