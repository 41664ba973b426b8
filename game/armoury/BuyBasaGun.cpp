/*
 * Both purchases follow one pattern: raise the wait state, arm the connection timer, call a
 * backend function and branch on its status text. On "GOOD" the balances are read again from the
 * inventory instead of being subtracted locally. A creation has one more request in between, which
 * counts the new gun in the statistics. The requests run one after another because they share a
 * single timer.
 */
#include "game/armoury/BuyBasaGun.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/InAppManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/services/AnalyticsManager.h"
#include "ui/InputField.h"

namespace {
// Every slot was written from the inventory's balances: every counter, the drawings' total too, shows them.
void RedrawCounters() {
    if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>())
        hub->RedrawCounters();
}
} // namespace

void BuyBasaGun::StoreCurrencies(const InventoryResult &inventory, int &position) {
    // Balances go into the counters in the order the inventory lists them. position is the
    // caller's own member and stays where the writing ended: three balances from 0 fill slots 0 to
    // 2 and leave 3, so callers set it back to 0 before the next refill.
    for (const CurrencyBalance &balance : inventory.virtualCurrency) {
        if (position < 0 || position >= StaticVariables::CurrencyCount) {
            Log::Warning("More currencies in the inventory than counters; the rest are left out");
            break;
        }
        StaticVariables::currency_virtual[static_cast<size_t>(position++)] = balance.amount;
    }
}

void BuyBasaGun::CreateGun() {
    GunCreateManager *manager = GunCreateManagerCS.get();
    // The kind check also protects the price lookups below, which use IndexItem as an array index.
    if (!manager || !GunCreateManager::IsKind(manager->IndexItem))
        return;
    size_t k = static_cast<size_t>(manager->IndexItem);
    // Kept in members because item_id is needed again when the answer arrives; the members are
    // cleared after the inventory has been read.
    item_id = manager->ID_item;
    name_gun = manager->nameNewGun ? manager->nameNewGun->text() : std::string();
    pr_pa = std::to_string(StaticVariables::Price_BasaGun_PA[k]);
    pr_gl = std::to_string(StaticVariables::Price_BasaGun_GL[k]);
    manager->StartSuccessful();
    StableConnectionSecure::Arm();
    Ref<GunCreateManager> owner(manager);
    Backend::Client().ExecuteFunction(
        "CreateWeapon",
        {{"ItemId", item_id}, {"GunName", name_gun}, {"Durability", "8"}, {"GluePrice", pr_gl}, {"PaperPrice", pr_pa}},
        [owner](const FunctionResult &answer) {
            for (const std::string &line : answer.logs)
                Log::Info(line);
            std::string status = GunCreateManager::StatusOf(answer);
            Log::Info("FULL RESULT: " + status);
            EditMenu *edit = owner->EditMenuCS.get();
            if (status == "GOOD") {
                // Ends the timer for CreateWeapon and starts it afresh for the statistics request.
                StableConnectionSecure::Disarm();
                StableConnectionSecure::Arm();
                // The new total is sent, not a step: with 7 guns made, 8 goes out, and the local
                // count becomes 8 only once the backend has accepted it.
                Backend::Client().UpdateStatistics(
                    {{"GunsMade", StaticVariables::GunsMade + 1}},
                    [owner] {
                        StaticVariables::GunsMade += 1;
                        if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>())
                            hub->statistic_section.LoadText();
                        Log::Info("Success update GunsMade");
                        owner->BuyBasaGunClass.ReadInventoryAfterCreation();
                    },
                    [owner](const BackendError &e) {
                        // By now the gun itself has been created; only the count failed. The wait
                        // state ends with notice 5, and the inventory is not read on this path.
                        Log::Error("Error update GunsMade " + std::to_string(e.code));
                        if (EditMenu *menu = owner->EditMenuCS.get()) {
                            menu->SendingSuccessful();
                            menu->MassageNotifocationArray(5);
                        }
                    },
                    owner->Guard());
                SoundManagerUI::Play("13,0");
                if (AnalyticsManager::instance)
                    AnalyticsManager::instance->BuyWeapon(owner->BuyBasaGunClass.item_id);
            } else if (status == "MONEY_PROBLEM" || status == "OTHER_PROBLEM") {
                // Both statuses end alike and differ only in the notice: 4 for MONEY_PROBLEM, 5
                // for OTHER_PROBLEM.
                StableConnectionSecure::Disarm();
                SoundManagerUI::Play("3,0");
                if (edit)
                    edit->MassageNotifocationArray(status == "MONEY_PROBLEM" ? 4 : 5);
                owner->SendingSuccessful();
            } else {
                // Any other refusal says why too, and the catalogue stays usable.
                StableConnectionSecure::Disarm();
                SoundManagerUI::Play("3,0");
                if (edit)
                    edit->ShowRefusal(status);
                owner->SendingSuccessful();
            }
        },
        [owner](const BackendError &e) { owner->OnLoginFailure(e); }, manager->Guard());
}

// The watchdog is one timer: it is armed for this read only after the statistic's answer has disarmed it,
// and the slot reload arms it again only after this read's answer has disarmed it.
void BuyBasaGun::ReadInventoryAfterCreation() {
    Ref<GunCreateManager> owner = GunCreateManagerCS;
    StableConnectionSecure::Arm();
    Backend::Client().GetUserInventory(
        [owner](const InventoryResult &inventory) {
            BuyBasaGun &self = owner->BuyBasaGunClass;
            self.StoreCurrencies(inventory, self.count_currency);
            // Needs the balances stored just above; the counters would otherwise be redrawn with
            // the old amounts.
            RedrawCounters();
            StableConnectionSecure::Disarm();
            self.name_gun.clear();
            self.pr_pa.clear();
            self.pr_gl.clear();
            self.item_id.clear();
            // Back to the first slot, so the next creation refills the counters from the start.
            self.count_currency = 0;
            if (EditMenu *edit = owner->EditMenuCS.get()) {
                edit->ChoseBasaOpen(0);
                edit->LoadDataGunClass.GetPlayerData();
            }
        },
        [owner](const BackendError &e) { owner->OnLoginFailure(e); }, owner->Guard());
}

int BuyBasaGun::goldPrice() const {
    const GunCreateManager *manager = GunCreateManagerCS.get();
    // Without a manager the rest is 0, which still gives the minimum price of 1.
    int rest = manager ? manager->timeOpenCount - manager->result_time : 0;
    float x = static_cast<float>(rest) / 600.0f;
    // The cast drops the fraction, so only full units of 600 count: a rest of 3000 costs 5, 1500
    // gives 2.5 and costs 2, and 300 gives 0.5 and costs 1. A negative rest costs 1 as well.
    return x < 1.0f ? 1 : static_cast<int>(x);
}

void BuyBasaGun::ReduceInvestigateTime() {
    GunCreateManager *manager = GunCreateManagerCS.get();
    if (!manager)
        return;
    manager->StartSuccessful();
    StableConnectionSecure::Arm();
    Ref<GunCreateManager> owner(manager);
    // The price is worked out at the moment of the call from the manager's current times, and sent
    // as text.
    Backend::Client().ExecuteFunction(
        "ReduceInvestigateTime", {{"GoldPrice", std::to_string(goldPrice())}, {"NewTime", "-100000"}},
        [owner](const FunctionResult &answer) {
            std::string status = GunCreateManager::StatusOf(answer);
            Log::Info("FULL RESULT: " + status);
            if (status == "GOOD") {
                // Makes the remaining time 0 locally, without waiting for the inventory answer
                // that follows.
                owner->result_time = owner->timeOpenCount;
                StableConnectionSecure::Disarm();
                // Set to 0 before the read as well as after it, so the refill starts at the first
                // counter even if an earlier one ended midway.
                owner->BuyBasaGunClass.count_currency_time_gold = 0;
                StableConnectionSecure::Arm();
                Backend::Client().GetUserInventory(
                    [owner](const InventoryResult &inventory) {
                        BuyBasaGun &self = owner->BuyBasaGunClass;
                        self.StoreCurrencies(inventory, self.count_currency_time_gold);
                        self.count_currency_time_gold = 0;
                        RedrawCounters();
                        if (EditMenu *edit = owner->EditMenuCS.get()) {
                            edit->ChoseBasaOpen(0);
                            edit->SendingSuccessful();
                        }
                        StableConnectionSecure::Disarm();
                    },
                    [owner](const BackendError &e) {
                        // The time was already bought here, so this failure concerns only the
                        // balance refresh; the counters keep their old amounts.
                        if (EditMenu *edit = owner->EditMenuCS.get())
                            edit->OnLoginFailure(e);
                    },
                    owner->Guard());
            } else if (status == "MONEY_PROBLEM") {
                // The shop's info panel tells the player and opens the shop 4 s later, whose load hides the
                // wait overlay.
                if (InAppManager *shop = FindObjectOfType<InAppManager>()) {
                    shop->MessageStep("3,0", "no_many");
                } else {
                    // With no shop in the scene nothing else would end the wait state, so it is
                    // ended here after the refusal sound.
                    SoundManagerUI::Play("3,0");
                    owner->SendingSuccessful();
                }
                StableConnectionSecure::Disarm();
            } else {
                StableConnectionSecure::Disarm();
                if (EditMenu *edit = owner->EditMenuCS.get())
                    edit->ShowRefusal(status);
                owner->SendingSuccessful();
            }
        },
        [owner](const BackendError &) {
            // When the call itself fails, only the wait state is taken down; result_time and the
            // counters stay as they were.
            if (EditMenu *edit = owner->EditMenuCS.get())
                edit->SendingSuccessful();
        },
        manager->Guard());
}
