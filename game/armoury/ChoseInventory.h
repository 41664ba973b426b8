#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class MarketMenu;

// One of the player's own items on the market's choice grid.
class ChoseInventory : public Component {
public:
    // 1 shows the choice's confirmation panel, 0 hides it.
    void SelectItem(int state);

private:
    Ref<MarketMenu> marketMenu;
};
