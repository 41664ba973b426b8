#pragma once
#include <vector>

#include "engine/Ref.h"

class Text;

// The base-gun catalogue's paper and glue prices as texts; a plain section of the menu hub.
class PricsBasaGun {
public:
    std::vector<Ref<Text>> pricePA; // one per gun kind
    std::vector<Ref<Text>> priceGL;

    void LoadText();
};
