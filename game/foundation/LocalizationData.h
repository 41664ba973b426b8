#pragma once
#include <vector>

#include "game/foundation/LocalizationItem.h"

// A localisation file: {"items":[{"key":...,"value":...}]}.
struct LocalizationData {
    std::vector<LocalizationItem> items;
};
