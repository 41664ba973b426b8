#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "ui/Sprite.h"

class Animator;
class ItemInveroryCells;

// Draws the nine inventory cells from the weapon slots of the profile: locked, empty, a gun or a
// premium offer; the gun picture by kind and upgrades, its name, durability, equipped mark, repair
// button and four small upgrade pictures. A plain section of the edit screen; no backend.
class SlotController {
public:
    static constexpr int GunPictures = 8; // [0] base, [1..3] tower row 1 branch, [4..6] fully upgraded, [7] premium
    using GunSprites = std::vector<SpritePtr>;

    std::vector<Ref<ItemInveroryCells>> ItemInveroryCellsCS; // slot order 0..8
    GunSprites paperGunIcon, bulletGunIcon, laserGunIcon, energiGunIcon, grenaderGunIcon, rocketsGunIcon;
    SpritePtr iconPlus, iconLock;
    // 0..2 first tower row, 3..5 second tower row, 6..8 second bullet row, 9..11 first bullet row.
    std::vector<SpritePtr> miniUpgradeIcon;
    SpritePtr normalCells, premiumCells;
    Ref<Animator> invertorySwitch;
    int countPrGun = 0; // premium guns plus premium offers in the grid, at most 3

    void StateSlots();
    void SpriteGunIcon(const std::array<std::string, 9> &nameGunBasa, int index);
    void ArrayIconGun(int index, const GunSprites &spArrayGun);
    void PremiumGun(int index);
    void LoadMiniIcon(int index);
    void MiniIcon(int index, const std::array<int, 9> &Static, int Img, int Spr1, int Spr2, int Spr3);
    void ArraiMiniIcon(int indexItem, int indexImg, bool IMG, int indexMiniIcon);
    void PremiumCells();

    // The picture list of gun kind k (0..5); nullptr for another kind.
    const GunSprites *KindSprites(int kind) const;
    static bool IsPremiumSlot(int slot);

private:
    ItemInveroryCells *Cell(int index) const;
};
