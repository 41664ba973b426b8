#pragma once
#include <vector>

#include "engine/Ref.h"

class Text;

// The paper counters of the menus; a plain section of the menu hub. Redrawn only when a caller that
// changed the balance asks for it.
class CurrencyPaper {
public:
    std::vector<Ref<Text>> arrayPaperTextNow;

    void LoadText();
};
