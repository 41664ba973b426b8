#pragma once
#include <vector>

#include "engine/Ref.h"

class Text;

// The glue counters of the menus; a plain section of the menu hub. Redrawn only when a caller that
// changed the balance asks for it.
class CurrencyGlue {
public:
    std::vector<Ref<Text>> arrayGlueTextNow;

    void LoadText();
};
