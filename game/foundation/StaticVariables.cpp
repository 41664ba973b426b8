/*
 * Tells whether a gun slot is free and puts the whole in-memory profile back to its start values.
 */
#include "game/foundation/StaticVariables.h"

// A slot outside 0 to 8 counts as empty; the range test comes first so that the array is never
// indexed with it.
bool StaticVariables::IsSlotEmpty(int slot) {
    return !IsSlot(slot) || nameItemBasaGun[slot].empty();
}

// Must agree with the initialisers in the class: visible and currentDurability start at 1 and
// UsedGun at "false", not at zero or empty.
void StaticVariables::ResetToInitialValues() {
    PlayerName.clear();
    currency_virtual.fill(0);
    avatar_id = 0;
    region_name.clear();
    visible.fill(1);
    open_cells = 0;
    itemGun = 0;
    open_basagun = 0;
    playerVersion = 0.0f;
    collectionsGun.fill(0);
    AmountDamage = Level = Wins = Losses = GunsMade = GunsSold = UpgradeProgress = 0;
    idGun.fill("");
    Price_BasaGun_GL.fill(0);
    Price_BasaGun_PA.fill(0);
    Time_Investigate_Gun = 0;
    Time_Gift = 0;
    Time_Investigate_GunName.clear();
    nameGun.fill("");
    nameItemBasaGun.fill("");
    UsedGun.fill("false");
    upTower1.fill(0);
    upTower2.fill(0);
    upBullet1.fill(0);
    upBullet2.fill(0);
    currentDurability.fill(1);
    maxDurability.fill(0);
    premiumDamage.fill(0);
    premiumRange.fill(0);
    premiumRateOfFire.fill(0);
}
