#pragma once
#include <string>

#include "engine/Ref.h"

class GunCreateManager;
struct InventoryResult;

// Creates a named gun of the chosen base gun and buys the rest of a running research for gold. A plain
// section of the research screen.
class BuyBasaGun {
public:
    Ref<GunCreateManager> GunCreateManagerCS;
    // The pending creation.
    std::string name_gun, pr_pa, pr_gl, item_id;
    // Write positions while the currency counters are refilled from an inventory.
    int count_currency = 0;
    int count_currency_time_gold = 0;

    void CreateGun();
    // Gold for the rest of the research the speed-up popup shows: one per full ten minutes, at least one.
    int goldPrice() const;
    void ReduceInvestigateTime();

private:
    void StoreCurrencies(const InventoryResult &inventory, int &position);
    void ReadInventoryAfterCreation();
};
