#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/armoury/GroupPriceUpgrade.h"
#include "game/armoury/LineItemUpgrade.h"
#include "game/armoury/LoadDataUpgrade.h"
#include "ui/Sprite.h"

class EditMenu;
class ItemInveroryCells;
class Text;

// The gun upgrade screen of the edit screen: the current selection (gun and node) in static fields, the
// tree's four rows, the price tables and the speed-up of a running upgrade.
class GunUpgrade : public Component {
public:
    static inline GunUpgrade *instance = nullptr;

    // The gun on the panel; the inventory cell's upgrade-view load sets these, "none" in ID_GUN after a
    // paid or failed speed-up.
    static inline std::string ID_GUN;
    static inline std::string nameBasa;
    static inline std::string nameGun;
    static inline SpritePtr iconGunSprite;
    static inline std::string draftName;
    static inline int draftValue = 0;
    // Custom data of the gun's running upgrade: start (Unix seconds), row name ("none" when idle), branch.
    static inline int resultTimeUp = 0;
    static inline std::string resultItemNameUp;
    static inline int valueItemUp = 0;
    // The inventory cell of the gun, and the selected node.
    static inline int IDSlots = 0;
    static inline std::string nameUpgrade;
    static inline int countUpgrade = 0;
    static inline int indexItem = 0;

    Ref<EditMenu> EditMenuCS;
    std::array<LineItemUpgrade, 4> LineItemUpgradeClass;
    LoadDataUpgrade LoadDataUpgradeClass;
    GroupPriceUpgrade GroupPriceUpgradeClass;
    Ref<Text> priceTextAdsTime;
    // The inventory cell whose gun is on the panel; the cell sets it when it loads the gun.
    Ref<ItemInveroryCells> upgradeGunScriptCells;
    int priceSpeedTime = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadPriceUpgrade();
    void ArraiPriceLoad(int kind);
    // Entry i of the table = entry i of the list, below the table's length; false when the list is short.
    static bool ArraiTypePrices(std::array<int, 4> &table, const std::vector<int> &list);

    void SelectUpgradeGun(int cells);
    void StartStugybUpgrade();
    void LockPrecessLoadUpgrade(bool state);
    void SpinerState(bool state);
    void ClarItem();

    // The gold price of the rest of the running upgrade.
    int goldPrice() const;
    void OpenPoupapUpgradeTimeGun();
    void ADSTimeUpgrade(const std::string &key);
    void ReduceUpgradeTime();

    // The edit screen the requests report to.
    EditMenu *Edit() const;
    // Puts the selection statics back to their start values.
    static void ResetSelection();
};
