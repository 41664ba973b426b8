/*
 * Reloads the research state and the guns from the backend and brings the edit screen up to date.
 * GetPlayerData fetches four research values, and its answer starts GetPlayerInventory, which
 * reads the guns, fills the slot arrays in StaticVariables and then refreshes the panels and the
 * menu tutorial. StableConnectionSecure is armed before a request and disarmed once its answer has
 * been accepted, so an answer rejected for bad data leaves it armed. Data are checked in full
 * before anything is stored, so a rejected answer does not leave a half-written state.
 */
#include "game/account/LoadDataGun.h"

#include <optional>
#include <vector>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/ProfileText.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/ItemInveroryCells.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "ui/Animator.h"

namespace {
// A menu without this animator just skips the transition; the reload does not depend on it.
void SwitchInventoryPanel(EditMenu &menu, const char *state) {
    if (Animator *panel = menu.SlotControllerClass.invertorySwitch.get())
        panel->CrossFade(state, 0.1f);
}
} // namespace

// Reads one gun without touching shared state. All eleven custom data entries must be present, and
// the nine numeric ones must parse; otherwise the result is empty and the caller gives up the
// whole load.
std::optional<LoadDataGun::SlotData> LoadDataGun::ReadItem(const ItemInstance &item) {
    SlotData slot;
    slot.idGun = item.instanceId;
    slot.nameItemBasaGun = item.itemId;
    auto text = [&](const char *key, std::string &out) {
        auto found = item.customData.find(key);
        if (found == item.customData.end()) {
            Log::Error("Gun " + item.instanceId + ": custom data '" + key + "' is missing");
            return false;
        }
        out = found->second;
        return true;
    };
    auto number = [&](const char *key, int &out) {
        std::string value;
        if (!text(key, value))
            return false;
        std::optional<int> parsed = ProfileText::Int(value);
        if (!parsed) {
            Log::Error("Gun " + item.instanceId + ": custom data '" + key + "' holds '" + value + "', not an integer");
            return false;
        }
        out = *parsed;
        return true;
    };
    // The chain stops at the first failing entry, so the log names one bad key per gun even if
    // several are wrong.
    bool fine = text("GunName", slot.nameGun) && text("equiped", slot.UsedGun) &&
                number("currentDurability", slot.currentDurability) && number("maxDurability", slot.maxDurability) &&
                number("towerUpgrade1", slot.upTower1) && number("towerUpgrade2", slot.upTower2) &&
                number("bulletUpgrade1", slot.upBullet1) && number("bulletUpgrade2", slot.upBullet2) &&
                number("premiumDamage", slot.premiumDamage) && number("premiumRange", slot.premiumRange) &&
                number("premiumRateOfFire", slot.premiumRateOfFire);
    if (!fine)
        return std::nullopt;
    return slot;
}

// Copies one gun into the parallel arrays, where the same index means the same gun. The caller
// must pass a valid slot; there is no range check here. A new SlotData field has to be added both
// here and in ReadItem.
void LoadDataGun::Store(size_t k, const SlotData &slot) {
    StaticVariables::idGun[k] = slot.idGun;
    StaticVariables::nameGun[k] = slot.nameGun;
    StaticVariables::UsedGun[k] = slot.UsedGun;
    StaticVariables::currentDurability[k] = slot.currentDurability;
    StaticVariables::maxDurability[k] = slot.maxDurability;
    StaticVariables::upTower1[k] = slot.upTower1;
    StaticVariables::upTower2[k] = slot.upTower2;
    StaticVariables::upBullet1[k] = slot.upBullet1;
    StaticVariables::upBullet2[k] = slot.upBullet2;
    StaticVariables::nameItemBasaGun[k] = slot.nameItemBasaGun;
    StaticVariables::premiumDamage[k] = slot.premiumDamage;
    StaticVariables::premiumRange[k] = slot.premiumRange;
    StaticVariables::premiumRateOfFire[k] = slot.premiumRateOfFire;
}

void LoadDataGun::GetPlayerData() {
    if (!EditMenuClass) {
        Log::Error("The slot reload has no edit screen");
        return;
    }
    // The panel goes to "invertory gun 0" while the requests run and to "invertory gun 1" when the
    // guns are in place.
    countItemGun = 0;
    SwitchInventoryPanel(*EditMenuClass, "invertory gun 0");
    EditMenuClass->StartSuccessful();
    StableConnectionSecure::Arm();
    // The callbacks capture the menu and reach this object through its LoadDataGunClass, so no
    // bare pointer to this object is stored.
    Ref<EditMenu> menu = EditMenuClass;
    Backend::Client().GetUserData(
        {"OpenCells", "OpenBasaGun", "TimeBasaGun", "InvestigateGun"},
        [menu](const UserDataMap &data) {
            auto value = [&](const char *key) -> std::optional<std::string> {
                auto found = data.find(key);
                if (found == data.end()) {
                    Log::Error(std::string("Slot reload: user data '") + key + "' is missing");
                    return std::nullopt;
                }
                return found->second.value;
            };
            std::optional<std::string> cells = value("OpenCells"), basa = value("OpenBasaGun"),
                                       time = value("TimeBasaGun"), investigate = value("InvestigateGun");
            // All four values must be there and readable before the first is stored. "OpenCells"
            // must also be a valid slot index, while "OpenBasaGun" only has to be an integer.
            if (!cells || !basa || !time || !investigate)
                return;
            std::optional<int> openCells = ProfileText::Int(*cells), openBasa = ProfileText::Int(*basa);
            std::optional<long long> since = ProfileText::Long(*time);
            if (!openCells || !StaticVariables::IsSlot(*openCells) || !openBasa || !since) {
                Log::Error("Slot reload: unreadable research state '" + *cells + "', '" + *basa + "', '" + *time + "'");
                return;
            }
            StaticVariables::open_cells = *openCells;
            StaticVariables::open_basagun = *openBasa;
            StaticVariables::Time_Investigate_Gun = *since;
            StaticVariables::Time_Investigate_GunName = *investigate;
            // Closes the first request before the second one starts, since GetPlayerInventory arms
            // the connection check again for itself.
            StableConnectionSecure::Disarm();
            menu->LoadDataGunClass.GetPlayerInventory();
        },
        [menu](const BackendError &e) { menu->OnLoginFailure(e); }, EditMenuClass->Guard());
}

void LoadDataGun::clearVatibles() {
    if (EditMenuClass)
        for (const Ref<ItemInveroryCells> &cell : EditMenuClass->SlotControllerClass.ItemInveroryCellsCS)
            if (cell)
                cell->clearUsedGun();
    // Only these two arrays are blanked. The others keep their old values in slots past the new
    // gun count until Store writes there again.
    StaticVariables::nameItemBasaGun.fill("");
    StaticVariables::nameGun.fill("");
    countItemGun = 0;
    if (EditMenuClass)
        EditMenuClass->SlotControllerClass.countPrGun = 0;
}

// Needs EditMenuClass to be set, as the call below uses it unchecked; GetPlayerData tests this
// before it leads here.
void LoadDataGun::GetPlayerInventory() {
    StableConnectionSecure::Arm();
    Ref<EditMenu> menu = EditMenuClass;
    Backend::Client().GetUserInventory(
        [menu](const InventoryResult &inventory) {
            LoadDataGun &self = menu->LoadDataGunClass;
            Log::Info("We have a <color=yellow>" + std::to_string(inventory.items.size()) + "</color> items");
            if (inventory.items.size() > StaticVariables::SlotCount)
                Log::Warning("Slot reload: more than nine guns; the rest are not shown");
            // Every slot is checked before any is written, so a bad item leaves the slots as they are.
            std::vector<SlotData> slots;
            for (const ItemInstance &item : inventory.items) {
                // Items past the ninth are not even read, so bad data in a tenth gun cannot reject
                // the load.
                if (slots.size() == StaticVariables::SlotCount)
                    break;
                std::optional<SlotData> slot = ReadItem(item);
                if (!slot)
                    return;
                slots.push_back(*slot);
            }
            // Clearing waits until all guns have been read, and it also sets countItemGun and
            // countPrGun to 0, which the loop below counts up from.
            self.clearVatibles();
            SlotController &view = menu->SlotControllerClass;
            for (const SlotData &slot : slots) {
                if (!StaticVariables::IsSlot(self.countItemGun))
                    break;
                size_t k = static_cast<size_t>(self.countItemGun++);
                Store(k, slot);
                // One positive bonus is enough: damage 0, range 5 and rate of fire 0 makes a
                // premium gun.
                if (slot.premiumDamage > 0 || slot.premiumRange > 0 || slot.premiumRateOfFire > 0) {
                    if (k < view.ItemInveroryCellsCS.size() && view.ItemInveroryCellsCS[k]) {
                        view.ItemInveroryCellsCS[k]->b_premium = true;
                        // Moves the cell to sibling position 8, the last of nine. Only the display
                        // order changes: k still links the cell to its data. The count below goes
                        // up even if the slot has no cell.
                        view.ItemInveroryCellsCS[k]->transform()->SetSiblingIndex(StaticVariables::SlotCount - 1);
                    }
                    ++view.countPrGun;
                }
            }
            StableConnectionSecure::Disarm();
            AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>();
            if (hub)
                hub->playerData_section.DurabilityWarning();
            menu->StateEditGunsUI(true);
            view.StateSlots();
            if (GunCreateManager::instance)
                GunCreateManager::instance->StateItemGunBasa();
            SwitchInventoryPanel(*menu, "invertory gun 1");
            GlobalsVar &flags = SaveManager::globals;
            // A player still in the first stage gets tutorial page 1. Otherwise a set
            // TUTORIAL_STEP_1 leads to page 2, so at most one page is opened here.
            if (hub && !flags.TUTORIAL_STEP_0) {
                hub->PressedMenuTutorial(1);
            } else if (hub && flags.TUTORIAL_STEP_1) {
                hub->PressedMenuTutorial(2);
                // The menu tutorial's upgrade step starts from an upgrade screen without a gun.
                if (GunUpgrade::instance)
                    GunUpgrade::instance->ClarItem();
            }
            menu->SendingSuccessful();
            // The repair dialog has been opened during the first tutorial stage: that stage ends here.
            if (hub && !flags.TUTORIAL_STEP_0 && !flags.TUTORIAL_STEP_0_1) {
                // With both flags false, page 1 was opened above in this same pass; it is closed
                // here and page 2 takes its place. Setting the flags keeps this block from running
                // again on the next reload.
                menu->SelectedBackBtn();
                hub->BackTutorialMenu();
                hub->PressedMenuTutorial(2);
                hub->SwtichPoupapBtn();
                flags.TUTORIAL_STEP_0 = flags.TUTORIAL_STEP_0_1 = flags.TUTORIAL_STEP_1 = true;
                hub->CheckStateElement();
                if (menu->Check)
                    menu->Check->SetActive(true);
                hub->playerData_section.LoadText();
                // Four entries in the order ParseTutorialMenu reads them: START_GAME_BATTLE,
                // TUTORIAL_STEP_0, TUTORIAL_STEP_0_1 and TUTORIAL_STEP_1, all done.
                hub->SaveTutorialVar("1,1,1,1");
            }
        },
        [menu](const BackendError &e) { menu->OnLoginFailure(e); }, EditMenuClass->Guard());
}
