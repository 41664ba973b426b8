/*
 * Drives the upgrade screen: it fills the price tables of each gun kind from the cloud
 * configuration, opens the screen for an inventory cell and shortens a running upgrade for gold or
 * a video. The LoadDataUpgrade section holds the chosen gun's data and its clock, and the methods
 * here read and set that clock. The speed-up popup fixes a price first, and ReduceUpgradeTime then
 * sends it with the static ID_GUN, where "none" means that there is nothing to speed up.
 */
#include "game/armoury/GunUpgrade.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/InAppManager.h"
#include "game/armoury/upgrade_gun_item.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/services/AdsManager.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {
// The kind's four configuration lists (paper, glue, gold, duration), by gun kind.
struct KindLists {
    // Pointers to members, so one loader serves each kind and the lists are read from whichever
    // configuration object exists at the time of the call.
    GameCloudPreference::List GameCloudPreference::*paper, GameCloudPreference::*glue, GameCloudPreference::*gold,
        GameCloudPreference::*time;
};

// The row order must match GroupPriceUpgrade::indexPrice: "ElectricityGun" is kind 3, so the
// electro lists stand in row 3. Swapped rows would give a gun another kind's prices.
const KindLists Lists[GroupPriceUpgrade::KindCount] = {
    {&GameCloudPreference::upgradePricePaperGun_Paper, &GameCloudPreference::upgradePricePaperGun_Glue,
     &GameCloudPreference::upgradePricePaperGun_Gold, &GameCloudPreference::upgradeTimerPaperGun},
    {&GameCloudPreference::upgradePriceBulletGun_Paper, &GameCloudPreference::upgradePriceBulletGun_Glue,
     &GameCloudPreference::upgradePriceBulletGun_Gold, &GameCloudPreference::upgradeTimerBulletGun},
    {&GameCloudPreference::upgradePriceLaserGun_Paper, &GameCloudPreference::upgradePriceLaserGun_Glue,
     &GameCloudPreference::upgradePriceLaserGun_Gold, &GameCloudPreference::upgradeTimerLaserGun},
    {&GameCloudPreference::upgradePriceElectroGun_Paper, &GameCloudPreference::upgradePriceElectroGun_Glue,
     &GameCloudPreference::upgradePriceElectroGun_Gold, &GameCloudPreference::upgradeTimerElectroGun},
    {&GameCloudPreference::upgradePriceGrenadeGun_Paper, &GameCloudPreference::upgradePriceGrenadeGun_Glue,
     &GameCloudPreference::upgradePriceGrenadeGun_Gold, &GameCloudPreference::upgradeTimerGrenadeGun},
    {&GameCloudPreference::upgradePriceRocketGun_Paper, &GameCloudPreference::upgradePriceRocketGun_Glue,
     &GameCloudPreference::upgradePriceRocketGun_Gold, &GameCloudPreference::upgradeTimerRocketGun},
};
} // namespace

void GunUpgrade::Awake() {
    instance = this;
    // The section works back on this screen through the pointer, so it is set before a gun can be
    // selected.
    LoadDataUpgradeClass.GunUpgradeCS = this;
}

void GunUpgrade::Start() {
    LoadPriceUpgrade();
}

void GunUpgrade::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void GunUpgrade::LoadPriceUpgrade() {
    for (int kind = 0; kind < GroupPriceUpgrade::KindCount; ++kind)
        ArraiPriceLoad(kind);
}

// A short list fills what it has and keeps the scene's values for the rest; the other kinds are still
// filled.
void GunUpgrade::ArraiPriceLoad(int kind) {
    GameCloudPreference *config = GameCloudPreference::instance;
    // The kind is checked before it is used as an index into Lists and the price tables.
    if (!config || kind < 0 || kind >= GroupPriceUpgrade::KindCount) {
        Log::Error("Upgrade prices: no configuration for gun kind " + std::to_string(kind));
        return;
    }
    const KindLists &lists = Lists[kind];
    PriceUpgradeGun &prices = GroupPriceUpgradeClass.PriceUpgrade[static_cast<size_t>(kind)];
    // Each pair refers to the stored table itself, so the values land where PricesGunName may
    // already have pointed the screen. The draft prices are not among the four and keep what they
    // have.
    std::pair<std::array<int, 4> &, const GameCloudPreference::List &> tables[] = {
        {prices.paperPrice, config->*lists.paper},
        {prices.gluePrice, config->*lists.glue},
        {prices.goldPrice, config->*lists.gold},
        {prices.timePrice, config->*lists.time}};
    for (auto &[table, list] : tables)
        if (!ArraiTypePrices(table, list))
            Log::Error("Upgrade prices: a list of gun kind " + std::to_string(kind) + " has " +
                       std::to_string(list.size()) + " entries, not 4");
}

bool GunUpgrade::ArraiTypePrices(std::array<int, 4> &table, const std::vector<int> &list) {
    // A list of 3 fills the first three places and returns false. A list of 5 fills all four,
    // ignores the last entry and returns true.
    for (size_t i = 0; i < table.size() && i < list.size(); ++i)
        table[i] = list[i];
    return list.size() >= table.size();
}

void GunUpgrade::SelectUpgradeGun(int cells) {
    SoundManagerUI::Play("0,0");
    // The number comes from the caller and is used as an index into idGun below, so a bad one ends
    // here with nothing selected.
    if (!StaticVariables::IsSlot(cells)) {
        Log::Error("Upgrade: no inventory cell " + std::to_string(cells));
        return;
    }
    LoadDataUpgradeClass.SelectedUpGun(StaticVariables::idGun[static_cast<size_t>(cells)]);
    IDSlots = cells;
    LoadDataUpgradeClass.LoadTimeUp(cells);
    // The window opens last, after the gun, the cell and the time have been dealt with.
    if (EditMenu *edit = Edit())
        edit->UpgradeWin(true);
}

void GunUpgrade::StartStugybUpgrade() {
    LoadDataUpgradeClass.GetTime();
    // The nodes are locked right away, so no other upgrade can be tapped until a call with true
    // frees them.
    LockPrecessLoadUpgrade(false);
}

void GunUpgrade::LockPrecessLoadUpgrade(bool state) {
    // Nodes without an upgrade object or a button are passed over, so a partly filled tree is
    // fine.
    for (LineItemUpgrade &row : LineItemUpgradeClass)
        for (Ref<upgrade_gun_item> &node : row.itemLine)
            if (node && node->visual_ui.upgrade_obj)
                if (Button *button = node->visual_ui.upgrade_obj->GetComponent<Button>())
                    button->interactable = state;
}

void GunUpgrade::SpinerState(bool state) {
    for (LineItemUpgrade &row : LineItemUpgradeClass)
        for (Ref<upgrade_gun_item> &node : row.itemLine)
            if (node && node->spiner)
                node->spiner->SetActive(state);
}

void GunUpgrade::ClarItem() {
    for (LineItemUpgrade &row : LineItemUpgradeClass)
        for (Ref<upgrade_gun_item> &node : row.itemLine)
            if (node)
                node->ClearItemUI();
    LoadDataUpgradeClass.ClearHeaderUpgradeGun();
}

// The price of ending the upgrade now, from the seconds left: one gold per 600 seconds, cut to a
// whole number, plus 1.
int GunUpgrade::goldPrice() const {
    float x = static_cast<float>(LoadDataUpgradeClass.timeOpen - LoadDataUpgradeClass.result_time_up) / 600.0f;
    // 1500 seconds left give 2.5, cut to 2, so 3 gold; 1200 give exactly 2.0 and also cost 3. With
    // 600 or fewer, or with the time already over, the price is 1.
    return x <= 1.0f ? 1 : static_cast<int>(x) + 1;
}

void GunUpgrade::OpenPoupapUpgradeTimeGun() {
    if (AdsManager::instance)
        AdsManager::instance->CacheRewardedVideo();
    // Fixed when the popup opens and sent unchanged by ReduceUpgradeTime, so the request carries
    // the price the player saw even if the countdown has moved on.
    priceSpeedTime = goldPrice();
    SoundManagerUI::Play("0,0");
    if (GunCreateManager::instance)
        GunCreateManager::instance->SwitchContentADS(1);
    if (priceTextAdsTime)
        priceTextAdsTime->text = std::to_string(priceSpeedTime);
}

void GunUpgrade::ADSTimeUpgrade(const std::string &key) {
    // Without an ads manager an "ads" tap matches neither branch and does nothing.
    if (key == "ads" && AdsManager::instance)
        AdsManager::instance->ShowRewardedVideo(AdsManager::ReduceUpgradeTimeId, ID_GUN);
    else if (key == "gold")
        ReduceUpgradeTime();
}

void GunUpgrade::ReduceUpgradeTime() {
    // A granted or failed request sets "none", so a repeated tap sends nothing until ID_GUN is set
    // again.
    if (ID_GUN == "none")
        return;
    EditMenu *edit = Edit();
    if (edit)
        edit->StartSuccessful();
    StableConnectionSecure::Arm();
    // Goes out as NewTime; without a configuration it is 0.
    int bonus = GameCloudPreference::instance ? GameCloudPreference::instance->timeRewardByWatchVideo : 0;
    Ref<GunUpgrade> self(this);
    Backend::Client().ExecuteFunction(
        "ReduceUpgradeTime",
        {{"InstanceItemID", ID_GUN}, {"GoldPrice", std::to_string(priceSpeedTime)}, {"NewTime", bonus}},
        [self](const FunctionResult &answer) {
            // An answer object without the key gives an empty status, which ends up in the last
            // branch as a refusal.
            std::string status = answer.result.value("messageValue", std::string());
            Log::Info("FULL RESULT: " + status);
            LoadDataUpgrade &section = self->LoadDataUpgradeClass;
            if (status == "GOOD") {
                ID_GUN = "none";
                // The countdown's next step sees the end and applies the upgrade.
                section.result_time_up = section.timeOpen;
                // The first request's pair is closed here, since the inventory request below opens
                // one of its own.
                StableConnectionSecure::Disarm();
                section.count_currency = 0;
                StableConnectionSecure::Arm();
                // The balances are read back from the server rather than reduced locally, so the
                // counters show what it holds.
                Backend::Client().GetUserInventory(
                    [self](const InventoryResult &inventory) {
                        LoadDataUpgrade &s = self->LoadDataUpgradeClass;
                        // The amount has to be handed over before it is cleared below; clearing it
                        // keeps it out of the next speed-up.
                        s.WriteBalances(inventory, s.count_currency_time_gold, false);
                        s.count_currency_time_gold = 0;
                        StableConnectionSecure::Disarm();
                        // Every slot was written: every counter, the drawings' total too.
                        if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>())
                            hub->RedrawCounters();
                        // The page changes and the overlay goes only now, with the new balances
                        // already on the counters.
                        if (EditMenu *e = self->Edit()) {
                            e->ChoseBasaOpen(0);
                            e->SendingSuccessful();
                        }
                    },
                    [self](const BackendError &e) {
                        if (EditMenu *edit = self->Edit())
                            edit->OnLoginFailure(e);
                    },
                    self->Guard());
                // This does not wait for the inventory answer, so the tutorial popup can come
                // before the counters change.
                if (SaveManager::globals.TUTORIAL_STEP_1)
                    if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>())
                        hub->PoupapGracTutorial("grac_title_poupap_upgrade");
            } else if (status == "MONEY_PROBLEM") {
                // The shop's info panel tells the player and opens the shop 4 s later, whose load hides the
                // wait overlay.
                if (InAppManager *shop = FindObjectOfType<InAppManager>()) {
                    shop->MessageStep("3,0", "no_many");
                } else {
                    // Without a shop no load would hide the overlay, so it is taken down here
                    // after the sound.
                    SoundManagerUI::Play("3,0");
                    if (EditMenu *edit = self->Edit())
                        edit->SendingSuccessful();
                }
                StableConnectionSecure::Disarm();
            } else {
                StableConnectionSecure::Disarm();
                // Takes any status other than the two above, an empty one included.
                if (EditMenu *edit = self->Edit())
                    edit->ShowRefusal(status);
            }
        },
        [self](const BackendError &e) {
            if (EditMenu *edit = self->Edit())
                edit->SendingSuccessful();
            // Logged before ID_GUN is overwritten, or the message would name "none" instead of the
            // gun.
            Log::Error("Error On ReduceUpgradeTime for itemid: " + ID_GUN + " (" + e.message + ")");
            ID_GUN = "none";
        },
        Guard());
}

// The screen wired to this component goes first and the global one stands in for it. Both can be
// missing, so callers test the result for null.
EditMenu *GunUpgrade::Edit() const {
    if (EditMenu *edit = EditMenuCS.get())
        return edit;
    return EditMenu::instance;
}

// Forgets the chosen gun and upgrade but leaves the loaded price tables as they are, so the next
// selection needs no reload.
void GunUpgrade::ResetSelection() {
    ID_GUN.clear();
    nameBasa.clear();
    nameGun.clear();
    iconGunSprite.reset();
    draftName.clear();
    draftValue = 0;
    resultTimeUp = 0;
    resultItemNameUp.clear();
    valueItemUp = 0;
    // 0 is also the number of the first cell, so this field alone can't show that nothing is
    // chosen.
    IDSlots = 0;
    nameUpgrade.clear();
    countUpgrade = 0;
    indexItem = 0;
}
