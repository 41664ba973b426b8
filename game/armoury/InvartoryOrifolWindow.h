#pragma once
#include <array>
#include <vector>

#include "engine/Color.h"
#include "engine/Ref.h"
#include "ui/Sprite.h"

class Image;

// Draws the three pictures of the equipped gun, tank and pen on the profile screen from the loadout the
// menu preview wrote here. A plain section of the asset registry; no backend.
class InvartoryOrifolWindow {
public:
    // The profile screen's pictures: [0] gun, [1] tank, [2] pen.
    using ProfileIcons = std::array<Ref<Image>, 3>;

    int penValue = 0;             // "currentPen"
    int TankValue = 0;            // "currentTank"
    int gunValue = 0;             // TowerBaseType of the equipped gun, 0 when none
    std::array<int, 4> upGun{};   // "towerUpgrade1", "towerUpgrade2", "bulletUpgrade1", "bulletUpgrade2"
    std::array<int, 3> premGun{}; // "premiumDamage", "premiumRateOfFire", "premiumRange"
    std::vector<SpritePtr> sprite_gun = std::vector<SpritePtr>(8);

    void UpdateProfill(ProfileIcons &iconProfill, const std::vector<SpritePtr> &tankSprite,
                       const std::vector<SpritePtr> &penSprite);
    void SortingGunUp(ProfileIcons &iconProfill);
    // Makes the equipped kind's picture list of the slot view current; another kind keeps the list.
    const std::vector<SpritePtr> &SortingSprites(int index);
    static void ColorProfIcon(Color col, ProfileIcons &iconProfill);
    // The first three pictures of the profile screen's list; missing ones stay empty.
    static ProfileIcons IconsOf(const std::vector<Ref<Image>> &pictures);
};
