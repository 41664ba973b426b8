/*
 * Picks a gun, tank and pen picture by number from sprite lists and puts them on the profile
 * images. UpdateProfill sets tank and pen directly, then calls SortingGunUp, which gets the
 * equipped kind's list from SortingSprites and turns the upgrade numbers into a position in it.
 */
#include "game/armoury/InvartoryOrifolWindow.h"

#include <string>

#include "engine/Log.h"
#include "game/armoury/SlotController.h"
#include "game/menus/EditMenu.h"
#include "ui/Image.h"

namespace {
// The picture at index of a list taken from player data; nothing, logged, when out of range.
void SetPicture(const Ref<Image> &target, const std::vector<SpritePtr> &list, int index, const char *what) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error(std::string("Profile: no ") + what + " picture " + std::to_string(index));
        return;
    }
    if (target)
        target->sprite = list[static_cast<size_t>(index)];
}
} // namespace

void InvartoryOrifolWindow::UpdateProfill(ProfileIcons &iconProfill, const std::vector<SpritePtr> &tankSprite,
                                          const std::vector<SpritePtr> &penSprite) {
    SetPicture(iconProfill[1], tankSprite, TankValue, "tank");
    SetPicture(iconProfill[2], penSprite, penValue, "pen");
    SortingGunUp(iconProfill);
}

// The argument is unused; gunValue decides. Kinds count from 1 here and from 0 in KindSprites, so
// gunValue 3 asks for list 2.
const std::vector<SpritePtr> &InvartoryOrifolWindow::SortingSprites(int) {
    if (gunValue >= 1 && gunValue <= 6 && EditMenu::instance)
        if (const SlotController::GunSprites *list = EditMenu::instance->SlotControllerClass.KindSprites(gunValue - 1))
            sprite_gun = *list;
    return sprite_gun;
}

void InvartoryOrifolWindow::SortingGunUp(ProfileIcons &iconProfill) {
    const std::vector<SpritePtr> &sprites = SortingSprites(gunValue);
    int picture = -1;
    auto anyOf = [&](int branch) { return upGun[0] == branch || upGun[1] == branch || upGun[2] == branch; };
    // Premium wins, then upGun[3], then the first three upgrades, then the plain picture 0. {2, 1,
    // 0, 0} gives 1, since branch 1 is tested first; {2, 1, 0, 3} gives 3 + 3 = 6. A result of -1
    // leaves the old picture in place.
    if (premGun[0] != 0 || premGun[1] != 0 || premGun[2] != 0)
        picture = 7;
    else if (upGun[3] != 0)
        picture = upGun[3] >= 1 && upGun[3] <= 3 ? 3 + upGun[3] : -1;
    else if (upGun[0] != 0)
        picture = anyOf(1) ? 1 : anyOf(2) ? 2 : anyOf(3) ? 3 : -1;
    else
        picture = 0;
    if (picture >= 0)
        SetPicture(iconProfill[0], sprites, picture, "gun");
    ColorProfIcon({1, 1, 1, 1}, iconProfill);
}

InvartoryOrifolWindow::ProfileIcons InvartoryOrifolWindow::IconsOf(const std::vector<Ref<Image>> &pictures) {
    ProfileIcons icons;
    for (size_t i = 0; i < icons.size() && i < pictures.size(); ++i)
        icons[i] = pictures[i];
    return icons;
}

void InvartoryOrifolWindow::ColorProfIcon(Color col, ProfileIcons &iconProfill) {
    for (const Ref<Image> &icon : iconProfill)
        if (icon)
            icon->color = col;
}
