#pragma once
#include <array>

#include "engine/Ref.h"

class upgrade_gun_item;

// One row of the upgrade tree: its three nodes in branch order.
struct LineItemUpgrade {
    std::array<Ref<upgrade_gun_item>, 3> itemLine;
};
