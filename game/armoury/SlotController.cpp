/*
 * Turns the profile's slot arrays into what the inventory cells show. StateSlots walks the slots:
 * a locked one gets the lock picture, an open one goes to SpriteGunIcon, which fills in an empty
 * cell or a gun with its picture, frame, texts and upgrade marks. PremiumCells runs last and turns
 * some of the cells left without a gun into premium offers. The data comes from StaticVariables,
 * so the arrays there must be filled before StateSlots is called.
 */
#include "game/armoury/SlotController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "game/armoury/ItemInveroryCells.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/StaticVariables.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
const Color NormalFrame{0.23922f, 0.44706f, 0.61961f, 1.0f};
constexpr int MaxPremiumCells = 3;
constexpr int LastGridPosition = 8;

// The picture at that index of a list; nullptr when the list is shorter (a scene left it unset).
SpritePtr At(const std::vector<SpritePtr> &list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}
} // namespace

ItemInveroryCells *SlotController::Cell(int index) const {
    return index >= 0 && index < static_cast<int>(ItemInveroryCellsCS.size())
               ? ItemInveroryCellsCS[static_cast<size_t>(index)].get()
               : nullptr;
}

bool SlotController::IsPremiumSlot(int slot) {
    if (!StaticVariables::IsSlot(slot))
        return false;
    size_t s = static_cast<size_t>(slot);
    // One bonus in damage, range or rate of fire is enough to make a gun premium.
    return StaticVariables::premiumDamage[s] != 0 || StaticVariables::premiumRange[s] != 0 ||
           StaticVariables::premiumRateOfFire[s] != 0;
}

const SlotController::GunSprites *SlotController::KindSprites(int kind) const {
    const GunSprites *lists[] = {&paperGunIcon,  &bulletGunIcon,   &laserGunIcon,
                                 &energiGunIcon, &grenaderGunIcon, &rocketsGunIcon};
    return kind >= 0 && kind < 6 ? lists[kind] : nullptr;
}

void SlotController::StateSlots() {
    for (int i = 0; i < StaticVariables::SlotCount; ++i) {
        // open_cells is the last open index, not a count: 2 leaves slots 0 to 2 open and locks the
        // rest.
        if (i > StaticVariables::open_cells) {
            if (ItemInveroryCells *cell = Cell(i)) {
                cell->StateInverotyCells(2);
                if (cell->icon)
                    cell->icon->sprite = iconLock;
            }
        } else {
            SpriteGunIcon(StaticVariables::nameItemBasaGun, i);
        }
    }
    // Needs the loop's work done, because it picks cells by the ID that SpriteGunIcon fills in.
    PremiumCells();
}

void SlotController::SpriteGunIcon(const std::array<std::string, 9> &nameGunBasa, int index) {
    ItemInveroryCells *cell = Cell(index);
    if (!cell || !StaticVariables::IsSlot(index))
        return;
    size_t slot = static_cast<size_t>(index);
    const std::string &name = nameGunBasa[slot];
    // Ids start at 1 and the lists at 0: id 3 becomes kind 2, which takes laserGunIcon, drawing B3
    // and currency_virtual[2]. A kind outside 0 to 5 gets no list, and that also keeps such an
    // index away from currency_virtual.
    int kind = static_cast<int>(AssetManager::GetTowerIdByName(name)) - 1;
    if (const GunSprites *sprites = KindSprites(kind)) {
        ArrayIconGun(index, *sprites);
        cell->NameBasa = name;
        cell->drawing = std::string("B") + std::to_string(kind + 1);
        cell->drawingValue = StaticVariables::currency_virtual[static_cast<size_t>(kind)];
    }
    if (name.empty()) {
        cell->StateInverotyCells(1);
        if (cell->icon)
            cell->icon->sprite = iconPlus;
        return;
    }
    PremiumGun(index);
    if (cell->nameGun)
        cell->nameGun->text = StaticVariables::nameGun[slot];
    cell->StateInverotyCells(0);
    cell->usedGun(index);
    if (cell->Durability)
        cell->Durability->text = std::to_string(StaticVariables::currentDurability[slot]) + "/" +
                                 std::to_string(StaticVariables::maxDurability[slot]);
    // Only a gun at durability 0 asks for the repair button.
    cell->SetActivePerairButton(StaticVariables::currentDurability[slot] == 0 ? 1 : 0);
    LoadMiniIcon(index);
    cell->ID = StaticVariables::idGun[slot];
    cell->Used = StaticVariables::UsedGun[slot];
}

void SlotController::ArrayIconGun(int index, const GunSprites &spArrayGun) {
    ItemInveroryCells *cell = Cell(index);
    if (!cell || !cell->icon || !StaticVariables::IsSlot(index))
        return;
    size_t slot = static_cast<size_t>(index);
    // Premium outranks the upgrades. Otherwise tower 2 gives picture 2, or 5 once upBullet2 is
    // set, and a gun with neither upgrade gives 0. A combination without a picture leaves -1, and
    // the cell keeps the picture it has.
    int picture = -1;
    int tower = StaticVariables::upTower1[slot];
    if (IsPremiumSlot(index))
        picture = 7;
    else if (StaticVariables::upBullet2[slot] != 0)
        picture = tower >= 1 && tower <= 3 ? 3 + tower : -1;
    else if (tower != 0)
        picture = tower >= 1 && tower <= 3 ? tower : -1;
    else
        picture = 0;
    if (picture >= 0)
        cell->icon->sprite = At(spArrayGun, picture);
}

void SlotController::PremiumGun(int index) {
    ItemInveroryCells *cell = Cell(index);
    Image *frame = cell && cell->iconUI ? cell->iconUI->gameObject()->GetComponent<Image>() : nullptr;
    if (!frame)
        return;
    // Sprite and colour are set in both cases, so a cell that held a premium gun keeps nothing of
    // it when a normal one follows.
    if (IsPremiumSlot(index)) {
        frame->sprite = cell->premiumGun;
        frame->color = Color::white();
    } else {
        frame->sprite = cell->normalGun;
        frame->color = NormalFrame;
    }
}

void SlotController::LoadMiniIcon(int index) {
    // The last four numbers are the place in the cell and the pictures for values 1, 2 and 3;
    // upTower2 at 2 puts picture 4 in place 1.
    MiniIcon(index, StaticVariables::upTower1, 0, 0, 1, 2);
    MiniIcon(index, StaticVariables::upTower2, 1, 3, 4, 5);
    MiniIcon(index, StaticVariables::upBullet2, 2, 6, 7, 8);
    MiniIcon(index, StaticVariables::upBullet1, 3, 9, 10, 11);
}

void SlotController::MiniIcon(int index, const std::array<int, 9> &Static, int Img, int Spr1, int Spr2, int Spr3) {
    if (!StaticVariables::IsSlot(index))
        return;
    switch (Static[static_cast<size_t>(index)]) {
    case 0:
        ArraiMiniIcon(index, Img, false, 0);
        break;
    case 1:
        ArraiMiniIcon(index, Img, true, Spr1);
        break;
    case 2:
        ArraiMiniIcon(index, Img, true, Spr2);
        break;
    case 3:
        ArraiMiniIcon(index, Img, true, Spr3);
        break;
    // Any other value leaves the place as it was.
    default:
        break;
    }
}

void SlotController::ArraiMiniIcon(int indexItem, int indexImg, bool IMG, int indexMiniIcon) {
    ItemInveroryCells *cell = Cell(indexItem);
    if (!cell || indexImg < 0 || indexImg >= static_cast<int>(cell->miniIcon.size()))
        return;
    Image *image = cell->miniIcon[static_cast<size_t>(indexImg)].get();
    if (!image)
        return;
    if (IMG) {
        image->sprite = At(miniUpgradeIcon, indexMiniIcon);
        // White has to come back here, or a place once cleared would stay transparent.
        image->color = Color::white();
    } else {
        image->sprite = nullptr;
        image->color = {0, 0, 0, 0};
    }
}

void SlotController::PremiumCells() {
    for (int i = 0; i < static_cast<int>(ItemInveroryCellsCS.size()); ++i) {
        ItemInveroryCells *cell = Cell(i);
        if (!cell || cell->lockCells || !cell->ID.empty() || countPrGun >= MaxPremiumCells)
            continue;
        // Only the position in the grid moves; ItemInveroryCellsCS stays in slot order.
        cell->transform()->SetSiblingIndex(LastGridPosition);
        cell->StateInverotyCells(3);
        ++countPrGun;
    }
}
