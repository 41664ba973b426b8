#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "engine/Ref.h"

class EditMenu;
struct ItemInstance;

// Reloads the weapon slots from the backend while the player is in the garage: open cells, research
// state, then every weapon item with its custom data. The slots change only once the whole inventory has
// been read, so a bad item leaves them as they were. A section of the edit screen.
class LoadDataGun {
public:
    Ref<EditMenu> EditMenuClass;
    int countItemGun = 0; // the next slot to fill

    // One weapon item as the slots hold it.
    struct SlotData {
        std::string idGun, nameGun, UsedGun, nameItemBasaGun;
        int currentDurability = 0, maxDurability = 0, upTower1 = 0, upTower2 = 0, upBullet1 = 0, upBullet2 = 0;
        int premiumDamage = 0, premiumRange = 0, premiumRateOfFire = 0;
    };
    // Nothing, logged, when a key is missing or a number unreadable.
    static std::optional<SlotData> ReadItem(const ItemInstance &item);
    static void Store(size_t slot, const SlotData &data);

    void GetPlayerData();
    // Returns the cells to their empty look and empties the slot names: a slot without a catalog id is empty.
    void clearVatibles();
    void GetPlayerInventory();
};
