#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class MarketMenu;

// One offer of the market grid.
class MarketItem : public Component {
public:
    // Shows the offer's confirmation panel.
    void SellectItem();

private:
    Ref<MarketMenu> marketMenu;
};
