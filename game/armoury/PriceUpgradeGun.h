#pragma once
#include <array>

// The upgrade prices and durations of one gun kind, one entry per row of its upgrade tree.
struct PriceUpgradeGun {
    std::array<int, 4> paperPrice{};
    std::array<int, 4> gluePrice{};
    // Drawings of the kind; set on the scene object, the title data does not carry them.
    std::array<int, 4> draftPrice{};
    std::array<int, 4> goldPrice{};
    // Seconds.
    std::array<int, 4> timePrice{};
};
