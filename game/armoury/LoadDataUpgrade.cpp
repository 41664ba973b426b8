/*
 * Runs the timed upgrade of one gun: starts it on the backend, counts it down and, once due, has
 * it applied and copies the new levels into StaticVariables. GetTime starts an upgrade and two
 * inventory reloads then refresh the balances. GetTimeNow measures the elapsed time, and
 * UI_upgrade passes the gun's four rows to StateItem, which either starts the countdown or calls
 * ApplyUpgradeWeapon. That decision compares result_time_up with timeOpen, both in seconds, so
 * both must be set before the drawing. Requests arm a watchdog, and their success callbacks disarm
 * it.
 */
#include "game/armoury/LoadDataUpgrade.h"

#include <cstdio>
#include <optional>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/ProfileText.h"
#include "game/armoury/CollectionGun.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/ItemInveroryCells.h"
#include "game/armoury/upgrade_gun_item.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Animator.h"
#include "ui/Image.h"
#include "ui/Text.h"

// The position here is the row number used throughout: IndexItem multiplies it by three, and
// ApplyUpgradeWeapon reads these names as custom data keys and stores the values in this order.
// Reordering the names would put levels in the wrong slot arrays.
const std::array<std::string, 4> LoadDataUpgrade::RowNames{"towerUpgrade1", "towerUpgrade2", "bulletUpgrade1",
                                                           "bulletUpgrade2"};

namespace {
// Without a localization manager the key itself is returned, so a notification still gets some
// text.
std::string Localized(const std::string &key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}

// The order is that of StaticVariables::currency_virtual: WriteBalances checks arriving balances
// against it, and DrawingKind returns positions in it.
const char *const CurrencyCodes[StaticVariables::CurrencyCount] = {"B1", "B2", "B3", "B4", "B5",
                                                                   "B6", "GL", "GO", "PA"};

// A missing "messageValue" is logged as empty text; the default covers an absent key, not a result
// that is no JSON object.
void LogResult(const FunctionResult &answer) {
    for (const std::string &line : answer.logs)
        Log::Info(line);
    Log::Info("FULL RESULT: " + answer.result.value("messageValue", std::string()));
}

// GetTime registers the notification under this id and ApplyUpgradeWeapon cancels it by the same
// id, so both must build it here from the gun's instance id.
std::string NotificationId(const std::string &gun) {
    return "gunUpgrade" + gun;
}

// Looked up afresh at each use and null when the scene has none, so callers test the result.
AttributesOfChanges *Hub() {
    return FindObjectOfType<AttributesOfChanges>();
}

// The balance slot of a drawing code ("B1" to "B6"); -1 for any other text.
int DrawingKind(const std::string &code) {
    // The first six codes are the drawings: "B3" gives 2, while "GL", although in the table, gives
    // -1.
    for (int k = 0; k < 6; ++k)
        if (code == CurrencyCodes[k])
            return k;
    return -1;
}

// Every slot was written from the inventory's balances: every counter, the drawings' total too, shows them.
void RedrawCounters() {
    if (AttributesOfChanges *hub = Hub())
        hub->RedrawCounters();
}
} // namespace

// UI_upgrade finds the gun's slot by this id and the backend calls send it, so it has to be set
// before either.
void LoadDataUpgrade::SelectedUpGun(const std::string &id) {
    id_gun = id;
}

// The duration is kept in timeOpen, which the countdown, the price popup and the notification read
// later; it does not follow a change of gun by itself.
void LoadDataUpgrade::LoadTimeUp(int cell) {
    timeOpen = countTime(cell);
}

// Gives the duration of the gun's next upgrade, from the row reached and the gun's kind. A bad
// slot or a missing facade gives 0. It also saves the collection, so calling it is more than a
// lookup.
int LoadDataUpgrade::countTime(int slot) {
    if (!StaticVariables::IsSlot(slot) || !GunUpgradeCS) {
        Log::Error("Upgrade time: no inventory slot " + std::to_string(slot));
        return 0;
    }
    size_t s = static_cast<size_t>(slot);
    int row = 0;
    // The first row still at level 0 is the next one to study. Levels 3, 2, 0, 0 pick row 2; with
    // all four rows filled the row stays 0.
    if (StaticVariables::upTower1[s] == 0)
        row = 0;
    else if (StaticVariables::upTower2[s] == 0)
        row = 1;
    else if (StaticVariables::upBullet1[s] == 0)
        row = 2;
    else if (StaticVariables::upBullet2[s] == 0)
        row = 3;
    int kind = GroupPriceUpgrade::indexPrice(StaticVariables::nameItemBasaGun[s]);
    Log::Info("Upgrade time of gun kind " + std::to_string(kind) + " in cell " + std::to_string(slot));
    SaveCollection();
    return GunUpgradeCS->GroupPriceUpgradeClass.PriceUpgrade[static_cast<size_t>(kind)]
        .timePrice[static_cast<size_t>(row)];
}

// Nodes are numbered three to a row, so index 7 gives 7 / 3 = 2, the third price row. An index
// outside 0 to 11 falls back to tier 0.
int LoadDataUpgrade::Tier(int index) {
    return index >= 0 && index <= 11 ? index / 3 : 0;
}

// Gives -1 for "none", for empty text and for any other name outside the table, which IndexItem
// relies on to skip its row step.
int LoadDataUpgrade::RowOf(const std::string &name) {
    for (size_t row = 0; row < RowNames.size(); ++row)
        if (name == RowNames[row])
            return static_cast<int>(row);
    return -1;
}

void LoadDataUpgrade::TextPrice(int index) {
    // Whole minutes, rounded down: 3599 seconds show as 59. This comes before the index check, so
    // the time is refreshed even when the prices are not.
    if (timeTextPoupap)
        timeTextPoupap->text = std::to_string(timeOpen / 60);
    if (index > 11)
        return;
    size_t tier = static_cast<size_t>(Tier(index));
    // The tables must stand in the order of the groups in uiPriceText, since one index k picks
    // both.
    const Table *tables[] = {paperPrice, gluePrice, draftPrice, goldPrice};
    for (size_t k = 0; k < uiPriceText.size(); ++k) {
        GameObject *group = uiPriceText[k].get();
        if (!group)
            continue;
        int price = (*tables[k])[tier];
        // A price of zero hides the whole group, so the popup lists just the currencies this tier
        // costs.
        group->SetActive(price != 0);
        if (price != 0 && group->transform()->childCount() > 0)
            if (Text *text = group->transform()->GetChild(0)->gameObject()->GetComponent<Text>())
                text->text = std::to_string(price);
    }
}

// Turns the running upgrade's name and branch value into a node index. "bulletUpgrade1" is row 2
// with nodes 6, 7 and 8, so value 2 gives 7; value 0 gives NoNode.
int LoadDataUpgrade::IndexItem() {
    // Picks by the branch value and remembers the pick in valueCh. A value outside 0 to 3 changes
    // nothing and returns the previous pick.
    auto scratch = [&](int first, int second, int third) {
        switch (GunUpgrade::valueItemUp) {
        case 0:
            valueCh = NoNode;
            break;
        case 1:
            valueCh = first;
            break;
        case 2:
            valueCh = second;
            break;
        case 3:
            valueCh = third;
            break;
        default:
            break;
        }
        return valueCh;
    };
    const std::string &running = GunUpgrade::resultItemNameUp;
    if (int row = RowOf(running); row >= 0)
        indItem = scratch(row * 3, row * 3 + 1, row * 3 + 2);
    // A name that is neither "none" nor in RowNames keeps the index of the earlier call.
    if (running != "none" && !running.empty())
        return indItem;
    indItem = scratch(NoNode, NoNode, NoNode);
    return indItem;
}

// The shared error path of the requests here: the menu decides what the player sees, and without a
// facade or menu nothing happens.
void LoadDataUpgrade::OnFailure(const BackendError &error) {
    if (GunUpgradeCS)
        if (EditMenu *edit = GunUpgradeCS->Edit())
            edit->OnLoginFailure(error);
}

// Needs timeOpen from LoadTimeUp first, because the drawing in the callback compares the elapsed
// time with it.
void LoadDataUpgrade::GetTimeNow() {
    if (!GunUpgradeCS)
        return;
    StableConnectionSecure::Arm();
    // The callbacks reach this object through the facade's Ref instead of capturing this, since it
    // lives as a member of the facade.
    Ref<GunUpgrade> facade = GunUpgradeCS;
    Backend::Client().GetServerTime(
        [facade](int64_t now) {
            LoadDataUpgrade &self = facade->LoadDataUpgradeClass;
            // Elapsed seconds by the server's clock, not the device's: a start at 1000 and a
            // server time of 1600 give 600.
            self.result_time_up = static_cast<int>(now - GunUpgrade::resultTimeUp);
            // Disarmed before the drawing, because UI_upgrade may call ApplyUpgradeWeapon, which
            // arms the watchdog for its own request; disarming afterwards would cancel that.
            StableConnectionSecure::Disarm();
            self.UI_upgrade();
            Log::Info("Upgrade time elapsed: " + std::to_string(self.result_time_up));
            facade->SpinerState(false);
            if (SaveManager::globals.TUTORIAL_STEP_1)
                if (AttributesOfChanges *hub = Hub())
                    hub->PressedMenuTutorial(3);
            self.ActivateHeaderIconUpgradeGun();
            self.SaveCollection();
        },
        [facade](const BackendError &e) { facade->LoadDataUpgradeClass.OnFailure(e); }, facade->Guard());
}

void LoadDataUpgrade::UI_upgrade() {
    if (!GunUpgradeCS)
        return;
    // The old countdown has to go first: StartLockTime refuses to start while a handle is kept, so
    // the new node's text would get no countdown.
    StopLockTime();
    // ApplyUpgradeWeapon begins reading the inventory at this index, so a drawing that applies an
    // upgrade must start it from zero.
    countItemGunInvertoryData = 0;
    if (draftText)
        draftText->text = std::to_string(GunUpgrade::draftValue);
    if (nameGun)
        nameGun->text = GunUpgrade::nameGun;
    if (iconGunSprite)
        iconGunSprite->sprite = GunUpgrade::iconGunSprite;
    // The number after the "B" is the icon's index, so "B3" shows draftIcon[3] and entry 0 is
    // never picked. Without a match the old picture stays.
    for (size_t i = 1; i < draftIcon.size(); ++i)
        if (GunUpgrade::draftName.size() > 1 && GunUpgrade::draftName[0] == 'B' &&
            GunUpgrade::draftName.substr(1) == std::to_string(i)) {
            if (draftImg)
                draftImg->sprite = draftIcon[i];
            break;
        }
    // Unlocks the upgrade buttons on the first drawing after the header was cleared. It comes
    // before the rows, so that a running upgrade found by StateItem can lock them again.
    if (!sensor_visible_now_windowUpgrade)
        GunUpgradeCS->LockPrecessLoadUpgrade(true);
    sensor_visible_now_windowUpgrade = true;
    for (size_t s = 0; s < StaticVariables::SlotCount; ++s) {
        // A slot without a gun may keep the id of a gun sold since.
        if (id_gun.empty() || StaticVariables::idGun[s] != id_gun || StaticVariables::IsSlotEmpty(static_cast<int>(s)))
            continue;
        // The row numbers must match RowNames; StateItem uses them to pick the line of nodes.
        StateItem(0, StaticVariables::upTower1[s]);
        StateItem(1, StaticVariables::upTower2[s]);
        StateItem(2, StaticVariables::upBullet1[s]);
        StateItem(3, StaticVariables::upBullet2[s]);
    }
    if (EditMenu *edit = GunUpgradeCS->Edit())
        edit->StateGrid();
}

// A level of 1 to 3 names the branch already studied in the row; 0 means none yet, so the running
// upgrade decides the nodes' look. Other values leave the row untouched.
void LoadDataUpgrade::StateItem(int row, int value) {
    if (!GunUpgradeCS || row < 0 || row > 3)
        return;
    std::array<Ref<upgrade_gun_item>, 3> &nodes = GunUpgradeCS->LineItemUpgradeClass[static_cast<size_t>(row)].itemLine;
    // Sets itemChek on the nodes listed in the given node's stack_item; the node's own flag is not
    // touched.
    auto others = [](upgrade_gun_item *node, bool chek) {
        for (Ref<upgrade_gun_item> &other : node->stack_item)
            if (other)
                other->itemChek = chek;
    };
    // Levels count from 1 and nodes from 0: level 2 marks nodes[1] as studied.
    if (value >= 1 && value <= 3) {
        if (upgrade_gun_item *node = nodes[static_cast<size_t>(value - 1)].get()) {
            node->state_study = node->state_item = true;
            others(node, true);
        }
        return;
    }
    if (value != 0)
        return;
    for (Ref<upgrade_gun_item> &ref : nodes) {
        upgrade_gun_item *node = ref.get();
        if (!node)
            continue;
        const std::string &running = GunUpgrade::resultItemNameUp;
        if (running == "none") {
            node->state_study = node->state_item = false;
        } else if (node->name_upgrade == running && node->upgradeValue == GunUpgrade::valueItemUp) {
            // With timeOpen at 600, an elapsed 599 still counts down from 00:00:01, and 600
            // applies the upgrade.
            if (result_time_up < timeOpen) {
                // Studied but not yet an owned item is how a node in progress is marked; a
                // finished one has both flags set.
                node->state_study = true;
                node->state_item = false;
                node->time = true;
                TimeFormat(node->timeText);
                GunUpgradeCS->LockPrecessLoadUpgrade(false);
            } else {
                // The request is asynchronous: the node is shown as finished at once, while the
                // slot's level changes when the inventory has come back.
                ApplyUpgradeWeapon();
                node->state_study = node->state_item = true;
                others(node, true);
                std::string names;
                for (Ref<upgrade_gun_item> &other : node->stack_item)
                    if (other)
                        names += " " + other->gameObject()->name;
                Log::Info("Upgrade applied on node " + std::to_string(node->index_item) + "; beside it:" + names);
            }
        } else if (node->name_upgrade != running && node->upgradeValue != GunUpgrade::valueItemUp) {
            node->state_study = node->state_item = false;
            others(node, false);
        }
    }
}

// Formats as [-][d.]hh:mm:ss, with the days left out when zero: 90061 seconds give "1.01:01:01"
// and -5 gives "-00:00:05".
std::string LoadDataUpgrade::TimeSpanText(long long seconds) {
    const char *sign = seconds < 0 ? "-" : "";
    // Negated in unsigned arithmetic, because the smallest long long has no positive counterpart
    // and negating it as signed would overflow.
    unsigned long long left = seconds < 0 ? 0ULL - static_cast<unsigned long long>(seconds) : seconds;
    unsigned long long days = left / 86400, hours = left / 3600 % 24, minutes = left / 60 % 60, secs = left % 60;
    // Ample for the longest text: fifteen digits of days, a sign, the clock part and the
    // terminator take 26 characters.
    char buffer[64];
    if (days > 0)
        std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu:%02llu:%02llu", sign, days, hours, minutes, secs);
    else
        std::snprintf(buffer, sizeof buffer, "%s%02llu:%02llu:%02llu", sign, hours, minutes, secs);
    return buffer;
}

// Shows the remaining time straight away, then makes sure a countdown runs.
void LoadDataUpgrade::TimeFormat(const Ref<Text> &text) {
    if (Text *t = text.get())
        t->text = TimeSpanText(static_cast<long long>(timeOpen) - result_time_up);
    StartLockTime(text);
}

// One countdown at a time: while a handle is kept, a further call is ignored and the first text
// goes on being updated.
void LoadDataUpgrade::StartLockTime(const Ref<Text> &text) {
    if (countdown || !GunUpgradeCS)
        return;
    // Set before the start, since the routine's loop tests it first and would end at once on
    // false.
    b_time = true;
    countdown = GunUpgradeCS->StartRoutine(Countdown(text));
}

void LoadDataUpgrade::StopLockTime() {
    if (countdown && GunUpgradeCS)
        GunUpgradeCS->StopRoutine(countdown);
    // The handle is cleared in any case, because StartLockTime takes a set handle as a countdown
    // still running.
    countdown = {};
}

// Advances result_time_up by one per second without asking the server again. With timeOpen 3 and 1
// elapsed it shows 2, 1 and 0 seconds, then redraws. The Ref is taken by value, so the coroutine
// holds its own copy across its waits.
Routine LoadDataUpgrade::Countdown(Ref<Text> text) {
    while (b_time) {
        if (Text *t = text.get())
            t->text = TimeSpanText(static_cast<long long>(timeOpen) - result_time_up);
        if (result_time_up >= timeOpen) {
            // The drawing stops this routine and, through the row rule, applies the upgrade.
            UI_upgrade();
            // Ends the loop should the routine be resumed once more, so it does not trigger a
            // second drawing.
            b_time = false;
        } else {
            result_time_up += 1;
        }
        co_await WaitSecondsRealtime{1.0f};
    }
}

// Resetting the visible flag makes the next UI_upgrade count as a first drawing, which unlocks the
// buttons again. The countdown stops too, so it no longer redraws a window that was left.
void LoadDataUpgrade::ClearHeaderUpgradeGun() {
    if (draftText)
        draftText->text.clear();
    if (nameGun)
        nameGun->text.clear();
    PlayHeader("iconNone");
    sensor_visible_now_windowUpgrade = false;
    StopLockTime();
}

void LoadDataUpgrade::ActivateHeaderIconUpgradeGun() {
    PlayHeader("iconUI");
}

// Plays the state on both header pictures; a missing image or one without an animator is skipped.
void LoadDataUpgrade::PlayHeader(const std::string &state) {
    for (Image *image : {draftImg.get(), iconGunSprite.get()})
        if (image)
            if (Animator *animator = image->GetComponent<Animator>())
                animator->Play(state);
}

void LoadDataUpgrade::SaveCollection() {
    if (!GunUpgradeCS)
        return;
    // The collection is a component of the menu's own object, so it is reached through the menu.
    if (EditMenu *edit = GunUpgradeCS->Edit())
        if (CollectionGun *collection = edit->GetComponent<CollectionGun>())
            collection->UpdatePlayerData();
}

// Stores balances by order of arrival, starting at the caller's position and moving it on. The
// inventory must therefore list them in the order of CurrencyCodes; a differing code is logged,
// and the amount is still written to that position.
void LoadDataUpgrade::WriteBalances(const InventoryResult &inventory, int &position, bool log) {
    for (const CurrencyBalance &balance : inventory.virtualCurrency) {
        // The slots end at CurrencyCount; a further balance would be written past the array.
        if (position >= StaticVariables::CurrencyCount) {
            Log::Warning("Upgrade: more than nine balances; the rest are ignored");
            break;
        }
        if (balance.code != CurrencyCodes[position])
            Log::Warning("Upgrade: balance " + balance.code + " where " + CurrencyCodes[position] + " belongs");
        StaticVariables::currency_virtual[static_cast<size_t>(position)] = balance.amount;
        if (log)
            Log::Info("currency " + std::to_string(position) + " = " + std::to_string(balance.amount));
        ++position;
    }
}

// Starts the selected upgrade in two steps: the server's time is fetched first because
// ModifyWeapon is sent it as the start moment.
void LoadDataUpgrade::GetTime() {
    if (!GunUpgradeCS)
        return;
    Ref<GunUpgrade> facade = GunUpgradeCS;
    if (EditMenu *edit = facade->Edit())
        edit->StartSuccessful();
    StableConnectionSecure::Arm();
    Backend::Client().GetServerTime(
        [facade](int64_t now) {
            LoadDataUpgrade &self = facade->LoadDataUpgradeClass;
            // Holds the absolute server time here, not the elapsed seconds; GetTimeNow puts the
            // difference back.
            self.result_time_up = static_cast<int>(now);
            Log::Info("Server time " + std::to_string(self.result_time_up));
            StableConnectionSecure::Disarm();
            // One tier indexes all four price tables, as in TextPrice: node 4 gives tier 1, so the
            // amounts sent match those shown for the same node.
            size_t tier = static_cast<size_t>(Tier(GunUpgrade::indexItem));
            // The upgrade value and the time travel as text, the prices as numbers.
            nlohmann::json arguments = {{"InstanceItemID", self.id_gun},
                                        {"UpgradeName", GunUpgrade::nameUpgrade},
                                        {"UpgradeValue", std::to_string(GunUpgrade::countUpgrade)},
                                        {"GluePrice", (*self.gluePrice)[tier]},
                                        {"PaperPrice", (*self.paperPrice)[tier]},
                                        {"DraftID", GunUpgrade::draftName},
                                        {"DraftAmount", (*self.draftPrice)[tier]},
                                        {"GoldPrice", (*self.goldPrice)[tier]},
                                        {"TimeUpgrade", std::to_string(self.result_time_up)}};
            StableConnectionSecure::Arm();
            Backend::Client().ExecuteFunction(
                "ModifyWeapon", arguments,
                [facade, arguments](const FunctionResult &answer) {
                    LoadDataUpgrade &s = facade->LoadDataUpgradeClass;
                    LogResult(answer);
                    StableConnectionSecure::Disarm();
                    std::string status = answer.result.value("messageValue", std::string());
                    EditMenu *edit = facade->Edit();
                    if (status == "GOOD") {
                        if (MobileNotificationManager::instance)
                            MobileNotificationManager::instance->RegisterNotification(
                                NotificationId(s.id_gun), s.timeOpen, Localized("notification_gunUpgrade_title"),
                                Localized("notification_gunUpgrade_msg"));
                        // The busy state begun by StartSuccessful is ended at the close of this
                        // reload chain, which is why this branch returns without calling
                        // SendingSuccessful.
                        s.FirstCurrencyReload();
                        Log::Info("Upgrade started: " + arguments.dump());
                        if (AnalyticsManager::instance)
                            AnalyticsManager::instance->WeaponUpgrade(GunUpgrade::nameUpgrade);
                        SoundManagerUI::Play("20,0");
                        return;
                    }
                    // Nothing started: the upgrade buttons unlock, so the player can try again once topped up.
                    facade->LockPrecessLoadUpgrade(true);
                    SoundManagerUI::Play("3,0");
                    if (!edit)
                        return;
                    edit->SendingSuccessful();
                    // Two statuses have fixed messages; any other, including the empty text of a
                    // missing "messageValue", goes to ShowRefusal as it came.
                    if (status == "MONEY_PROBLEM" || status == "OTHER_PROBLEM")
                        edit->ShowMessage(status == "MONEY_PROBLEM" ? 4 : 5);
                    else
                        edit->ShowRefusal(status);
                },
                [facade](const BackendError &e) { facade->LoadDataUpgradeClass.OnFailure(e); }, facade->Guard());
        },
        [facade](const BackendError &e) { facade->LoadDataUpgradeClass.OnFailure(e); }, facade->Guard());
}

// Reads the balances after the purchase, hands the gun's cell its new drawing count and then
// starts the second reload. GunUpgradeCS must be set, as it is used here without a test.
void LoadDataUpgrade::FirstCurrencyReload() {
    count_currency = 0;
    StableConnectionSecure::Arm();
    Ref<GunUpgrade> facade = GunUpgradeCS;
    Backend::Client().GetUserInventory(
        [facade](const InventoryResult &inventory) {
            LoadDataUpgrade &self = facade->LoadDataUpgradeClass;
            self.WriteBalances(inventory, self.count_currency, false);
            self.count_currency = 0;
            // Disarmed first: the cell's reload of the gun arms the watchdog for its own requests.
            StableConnectionSecure::Disarm();
            if (EditMenu *edit = facade->Edit())
                for (const Ref<ItemInveroryCells> &cell : edit->SlotControllerClass.ItemInveroryCellsCS)
                    if (cell && cell->ID == self.id_gun) {
                        // The cell's drawing count dates from the last slot reload; the header it hands on shows
                        // the balance just read, the upgrade's drawings spent.
                        int kind = DrawingKind(cell->drawing);
                        // A cell whose drawing is not one of the six keeps its old count; "B2"
                        // takes balance slot 1.
                        if (kind >= 0)
                            cell->drawingValue = StaticVariables::currency_virtual[static_cast<size_t>(kind)];
                        cell->DrawingGunUpgrade();
                        break;
                    }
            RedrawCounters();
            self.SecondCurrencyReload();
        },
        [facade](const BackendError &e) { facade->LoadDataUpgradeClass.OnFailure(e); }, facade->Guard());
}

// Closes the chain: it reads and logs the balances once more, goes back to menu section 0,
// finishes the tutorial step if one is open and ends the busy state.
void LoadDataUpgrade::SecondCurrencyReload() {
    StableConnectionSecure::Arm();
    Ref<GunUpgrade> facade = GunUpgradeCS;
    Backend::Client().GetUserInventory(
        [facade](const InventoryResult &inventory) {
            LoadDataUpgrade &self = facade->LoadDataUpgradeClass;
            int position = 0;
            self.WriteBalances(inventory, position, true);
            RedrawCounters();
            StableConnectionSecure::Disarm();
            EditMenu *edit = facade->Edit();
            if (edit)
                edit->ChoseBasaOpen(0);
            // The step is completed here, after the server has accepted the upgrade and the
            // balances are read. Clearing the flag keeps a later upgrade from repeating it.
            if (SaveManager::globals.TUTORIAL_STEP_1) {
                AttributesOfChanges *hub = Hub();
                if (hub)
                    hub->SwtichPoupapBtnUpgrade();
                SaveManager::globals.TUTORIAL_STEP_1 = false;
                if (edit && edit->Check)
                    edit->Check->SetActive(false);
                if (self.back_btn_edit_menu)
                    self.back_btn_edit_menu->SetActive(true);
                if (hub)
                    hub->SaveTutorialVar("1,1,1,0");
            }
            if (edit)
                edit->SendingSuccessful();
        },
        [facade](const BackendError &e) { facade->LoadDataUpgradeClass.OnFailure(e); }, facade->Guard());
}

// Has the server finish the upgrade, then rereads the levels from the inventory rather than
// working them out locally.
void LoadDataUpgrade::ApplyUpgradeWeapon() {
    if (!GunUpgradeCS)
        return;
    StableConnectionSecure::Arm();
    Ref<GunUpgrade> facade = GunUpgradeCS;
    // Copied because id_gun may name another gun by the time the answer arrives; the notification
    // to cancel belongs to this one.
    std::string gun = id_gun;
    Backend::Client().ExecuteFunction(
        "ApplyModifyWeapon", {{"InstanceItemID", gun}},
        [facade, gun](const FunctionResult &answer) {
            LogResult(answer);
            StableConnectionSecure::Disarm();
            if (MobileNotificationManager::instance)
                MobileNotificationManager::instance->CancelNotification(NotificationId(gun));
            if (EditMenu *edit = facade->Edit())
                edit->StartSuccessful();
            StableConnectionSecure::Arm();
            Backend::Client().GetUserInventory(
                [facade](const InventoryResult &inventory) {
                    LoadDataUpgrade &self = facade->LoadDataUpgradeClass;
                    Log::Info("We have a " + std::to_string(inventory.items.size()) + " items");
                    // Every row is read before any is written: a bad item leaves the slots as they are, and the
                    // watchdog, still armed, reloads the game.
                    std::vector<std::array<int, 4>> rows;
                    // Starting from the zero set by UI_upgrade, inventory item i goes to slot i;
                    // items beyond the slots are ignored.
                    for (size_t i = static_cast<size_t>(std::max(0, self.countItemGunInvertoryData));
                         i < inventory.items.size() && i < StaticVariables::SlotCount; ++i) {
                        std::array<int, 4> values{};
                        for (size_t r = 0; r < RowNames.size(); ++r) {
                            auto found = inventory.items[i].customData.find(RowNames[r]);
                            // A missing key counts as unreadable, just like text that is no
                            // number; it is not taken as level 0.
                            std::optional<int> value = found == inventory.items[i].customData.end()
                                                           ? std::nullopt
                                                           : ProfileText::Int(found->second);
                            if (!value) {
                                Log::Error("Gun " + inventory.items[i].instanceId + ": unreadable '" + RowNames[r] +
                                           "'");
                                return;
                            }
                            values[r] = *value;
                        }
                        rows.push_back(values);
                    }
                    for (const std::array<int, 4> &values : rows) {
                        // The counter advances with the writes and keeps its end value until
                        // UI_upgrade zeroes it again.
                        size_t s = static_cast<size_t>(self.countItemGunInvertoryData++);
                        StaticVariables::upTower1[s] = values[0];
                        StaticVariables::upTower2[s] = values[1];
                        StaticVariables::upBullet1[s] = values[2];
                        StaticVariables::upBullet2[s] = values[3];
                    }
                    StableConnectionSecure::Disarm();
                    EditMenu *edit = facade->Edit();
                    if (edit)
                        edit->SlotControllerClass.StateSlots();
                    if (ItemInveroryCells *cell = facade->upgradeGunScriptCells.get())
                        if (cell->icon && self.iconGunSprite)
                            self.iconGunSprite->sprite = cell->icon->sprite;
                    // Must follow the writes, since countTime looks for the first row at level 0:
                    // once the first row has gone from 0 to 2, it returns the second row's time.
                    self.timeOpen = self.countTime(GunUpgrade::IDSlots);
                    // StateItem locked the buttons while the upgrade ran; the next one can be
                    // chosen now that the levels and its duration are in place.
                    facade->LockPrecessLoadUpgrade(true);
                    if (edit)
                        edit->SendingSuccessful();
                },
                [facade](const BackendError &e) { facade->LoadDataUpgradeClass.OnFailure(e); }, facade->Guard());
        },
        [facade](const BackendError &e) { facade->LoadDataUpgradeClass.OnFailure(e); }, facade->Guard());
}
