/*
 * Turns a gun's catalog id into its kind and hands that kind's price tables to the upgrade screen.
 */
#include "game/armoury/GroupPriceUpgrade.h"

#include "game/armoury/GunUpgrade.h"

int GroupPriceUpgrade::indexPrice(const std::string &nameBasa) {
    static const char *const ids[KindCount] = {"PaperGun",       "BulletGun",   "LaserGun",
                                               "ElectricityGun", "GrenadesGun", "RocketsGun"};
    for (int kind = 0; kind < KindCount; ++kind)
        if (nameBasa == ids[kind])
            return kind;
    // Also the paper gun's kind, so a caller can't tell an unknown id from a paper gun.
    return 0;
}

void GroupPriceUpgrade::PricesGunName() {
    if (!GunUpgrade::instance)
        return;
    const PriceUpgradeGun &prices = PriceUpgrade[static_cast<size_t>(indexPrice(GunUpgrade::nameBasa))];
    LoadDataUpgrade &section = GunUpgrade::instance->LoadDataUpgradeClass;
    // These are pointers, not copies: prices loaded later show through without another call.
    section.paperPrice = &prices.paperPrice;
    section.gluePrice = &prices.gluePrice;
    section.draftPrice = &prices.draftPrice;
    section.goldPrice = &prices.goldPrice;
}
