#pragma once
#include <vector>

#include "engine/Ref.h"

class Text;

// The gold counters of the menus; a plain section of the menu hub. Redrawn only when a caller that
// changed the balance asks for it.
class CurrencyGold {
public:
    std::vector<Ref<Text>> arrayGoldTextNow;

    void LoadText();
};
