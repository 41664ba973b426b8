/*
 * Loading runs as a chain: LoadPremiumShop arms the connection watchdog and requests the
 * inventory, and the reply takes one slot per premium gun and disarms the watchdog. TuneShop then
 * sets the slot blocker and the level locks, and SuccesfullLoaded closes the other screens and
 * shows this one. The screen is therefore not activated here before the inventory has arrived. The
 * slot count is the state carried from the reply to TuneShop.
 */
#include "game/armoury/PremiumShopUI.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/ProfileText.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/ShopInfoPanel.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {
// Indexes into GeneralMenu's screens, which must therefore reach at least index 5.
enum Screen { GeneralUI = 0, MarketUI = 2, EditUI = 3, LiderbordUI = 5 };

GameObject *Child(GameObject *parent, const char *path) {
    Transform *child = parent->transform()->Find(path);
    return child ? child->gameObject() : nullptr;
}

void EnableText(GameObject *parent, const char *path, bool enabled) {
    if (GameObject *child = Child(parent, path))
        if (Text *text = child->GetComponent<Text>())
            text->SetEnabled(enabled);
}
} // namespace

// One non-zero value settles it, and the remaining keys are not read. With range "0", no rate of
// fire and damage "5", the missing key is only logged and the result is true.
bool PremiumShopUI::IsPremiumGun(const std::map<std::string, std::string> &customData) {
    for (const char *key : {"premiumRange", "premiumRateOfFire", "premiumDamage"}) {
        auto found = customData.find(key);
        if (found == customData.end()) {
            Log::Warning(std::string("A shop item has no '") + key + "'; counted as 0");
            continue;
        }
        std::optional<int> value = ProfileText::Int(found->second);
        if (!value)
            Log::Warning(std::string("A shop item's '") + key + "' is '" + found->second + "'; counted as 0");
        if (value.value_or(0) != 0)
            return true;
    }
    return false;
}

void PremiumShopUI::LoadPremiumShop() {
    // The reply only subtracts, so the count has to start afresh. With two premium guns a load
    // gives 3 - 2 = 1; without the reset the next one would give -1.
    availablePremiumSlots = PremiumSlots;
    StableConnectionSecure::Arm();
    Ref<PremiumShopUI> self(this);
    Backend::Client().GetUserInventory(
        [self](const InventoryResult &inventory) {
            for (const ItemInstance &item : inventory.items)
                if (IsPremiumGun(item.customData))
                    --self->availablePremiumSlots;
            StableConnectionSecure::Disarm();
            self->TuneShop();
        },
        // The watchdog stays armed: its full reload follows.
        [](const BackendError &) {
            if (GeneralMenu *menu = FindObjectOfType<GeneralMenu>())
                menu->StateShopUI(false);
            Log::Info("Error on Load Premium Store");
        },
        Guard());
}

void PremiumShopUI::TuneShop() {
    // The comparison also covers a negative count, which a player with more premium guns than
    // slots gets.
    if (nonFreeSlotsButton)
        nonFreeSlotsButton->SetActive(availablePremiumSlots <= 0);
    // The two lists may differ in length; offers beyond the shorter one keep the state they have.
    size_t kinds = std::min(premiumGuns.size(), GunCreateManager::lvlOpen.size());
    for (size_t k = 0; k < kinds; ++k) {
        GameObject *offer = premiumGuns[k].get();
        if (!offer)
            continue;
        int openLevel = GunCreateManager::lvlOpen[k];
        // The opening level itself already unlocks: for an offer opening at 5, level 4 is locked
        // and level 5 is not.
        bool locked = StaticVariables::Level < openLevel;
        if (Button *button = offer->GetComponent<Button>())
            button->interactable = !locked;
        EnableText(offer, "price Text", !locked);
        if (GameObject *icon = Child(offer, "lockIcon"))
            icon->SetActive(locked);
        // The label is written only while locked, since it is disabled otherwise.
        if (locked)
            if (GameObject *label = Child(offer, "lock Text"))
                if (Text *text = label->GetComponent<Text>())
                    text->text = std::to_string(openLevel) + " " + ShopInfoPanel::Localized("short_lvl");
        EnableText(offer, "lock Text", locked);
    }
    SuccesfullLoaded();
}

void PremiumShopUI::SuccesfullLoaded() {
    EditMenu *edit = FindObjectOfType<EditMenu>();
    if (edit)
        edit->SendingSuccessful();
    if (GeneralMenu *menu = FindObjectOfType<GeneralMenu>()) {
        auto screen = [&](int index) { return menu->screens[static_cast<size_t>(index)].get(); };
        auto shown = [](GameObject *go) { return go && go->activeSelf(); };
        if (GameObject *general = screen(GeneralUI))
            general->SetActive(false);
        // The market is put back on its offers while it closes, so that it does not reopen on the
        // choice grid. A market that is not showing is left untouched.
        if (GameObject *market = screen(MarketUI); shown(market)) {
            market->SetActive(false);
            if (menu->market_grid)
                menu->market_grid->SetActive(true);
            if (menu->chose_grid)
                menu->chose_grid->SetActive(false);
        }
        if (GameObject *garage = screen(EditUI); shown(garage)) {
            garage->SetActive(false);
            if (edit)
                edit->DefaultUIEdit();
        }
        if (GameObject *board = screen(LiderbordUI); shown(board))
            board->SetActive(false);
    }
    gameObject()->SetActive(true);
}

void PremiumShopUI::WarningSlotMessage() {
    if (infoPanel)
        ShopInfoPanel::Sound("3,0");
    ShopInfoPanel::Show(infoPanel.get(), "shop_noPremiumSlots");
    // The message has no other way to close here, so a timer hides it after four seconds.
    Invoke("CloseLoadMenu", 4.0f, &PremiumShopUI::CloseLoadMenu);
}

void PremiumShopUI::CloseLoadMenu() {
    ShopInfoPanel::Hide(infoPanel.get());
}
