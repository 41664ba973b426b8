/*
 * Passes an item's state on to the market menu, which is looked up on first use and then kept.
 */
#include "game/armoury/ChoseInventory.h"

#include "engine/Engine.h"
#include "game/armoury/MarketMenu.h"

void ChoseInventory::SelectItem(int state) {
    if (!marketMenu)
        marketMenu = FindObjectOfType<MarketMenu>();
    if (marketMenu)
        marketMenu->СhooseItemInventar(state);
}
