#pragma once
#include <vector>

#include "engine/Ref.h"

class Text;

// The drawing counters of the menus, one list per drawing "B1".."B6", and their total; a plain section
// of the menu hub.
class CurrencyDrawing {
public:
    std::vector<Ref<Text>> B1_arrayDrawingTextNow, B2_arrayDrawingTextNow, B3_arrayDrawingTextNow,
        B4_arrayDrawingTextNow, B5_arrayDrawingTextNow, B6_arrayDrawingTextNow;
    std::vector<Ref<Text>> AmountDrawingText;

    void LoadText();
    void Amount_of_drawings();
};
