#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/Sprite.h"

class CanvasGroup;
class EditMenu;
class GameObject;
class Image;
class Text;

// One of the nine inventory cells of the garage: draws one of four looks (0 a gun, 1 an empty open
// cell, 2 a locked cell, 3 a premium offer) when the slot view tells it to, and offers the actions on
// its gun: equip, sell, repair, open the next locked cell for gold and open the upgrade screen. Every
// action that changes the account is a server-side function behind a quote and a confirm window.
class ItemInveroryCells : public Component {
public:
    std::string ID;       // instance id of the cell's gun; empty when it holds none
    std::string NameBasa; // catalog id of the gun
    std::string drawing;  // its drawing currency, "B1".."B6"
    int drawingValue = 0; // the player's balance of that drawing when the cell was drawn
    std::string Used;     // the cell's copy of the gun's "equiped"
    std::array<bool, 3> ST_Cells{};

    Ref<CanvasGroup> iconUI; // the frame; its own picture is the cell background
    SpritePtr normalGun, premiumGun;
    Ref<GameObject> textUsed;
    Ref<GameObject> shopPremiumBtn;
    std::vector<Ref<GameObject>> FilledCell, OpenCell, ClosedCell;
    Ref<Image> icon;
    Ref<Text> nameGun;
    Ref<Text> Durability;
    std::array<Ref<Image>, 4> miniIcon;

    bool b_premium = false;
    bool lockCells = false;
    int indexCellsPosition = 0; // home position among the grid's cells
    // The last quote of the backend for this cell's gun, and the last "OpenCells" read.
    int sellPriceGlue = 0, sellPricePaper = 0;
    int openSlots = 0;
    int countItemGunInvertory = 0;
    Ref<EditMenu> EditMenuCS;

    void StateInverotyCells(int index);
    void usedGun(int index);
    void clearUsedGun();
    void SetActivePerairButton(int needRepair);

    void SelectedUse();
    void TrySellGun();
    void SellWeapon();
    void TryRepairGun();
    void RepairWeapon();
    void TryOpenSlot();
    void OpenSlot();
    void DrawingGunUpgrade();
    void GetPlayerInventory();
    void GetPlayerInventoryUpgrade();

    static constexpr const char *SellWindow = "Windows over/verification gun sell";
    static constexpr const char *RepairWindow = "Windows over/verification gun repair";
    static constexpr const char *OpenSlotWindow = "Windows over/verification Open Slot";

private:
    EditMenu *Menu();
    Image *Frame() const;
    // The price of the next cell from the quoted "OpenCells"; -1, logged, when no cell is for sale.
    int NextCellPrice() const;
};
