#pragma once
#include <array>
#include <string>

#include "game/armoury/PriceUpgradeGun.h"

// The upgrade price tables of the six gun kinds; a section of the upgrade screen.
class GroupPriceUpgrade {
public:
    static constexpr int KindCount = 6;

    std::array<PriceUpgradeGun, KindCount> PriceUpgrade{};

    // The gun kind of a catalog id; 0 for any id that is none of the six.
    static int indexPrice(const std::string &nameBasa);
    // Points the upgrade screen's price tables at the kind of the gun on screen.
    void PricesGunName();
};
