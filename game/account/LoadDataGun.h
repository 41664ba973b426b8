#pragma once
#include "engine/Ref.h"

class EditMenu;

// Reloads the weapon slots from the backend while the player is in the garage: open cells, research
// state, then every weapon item with its custom data. The slots change only once the whole inventory has
// been read, so a bad item leaves them as they were. A section of the edit screen.
class LoadDataGun {
public:
    Ref<EditMenu> EditMenuClass;
    int countItemGun = 0; // the next slot to fill

    void GetPlayerData();
    // Empties the slot names: a slot without a catalog id is empty.
    void clearVatibles();
    void GetPlayerInventory();
};
