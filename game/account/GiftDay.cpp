/*
 * Runs the daily gift: a countdown to the moment it is due, the draw of gold or a gun, and the
 * claim on the server. Server time starts a once-a-second loop that shows either the time left or
 * the open button. Pressing the button loads the inventory, draws a gift and opens a window, and
 * accepting it calls a server function. After a GOOD answer the claim time is saved and read back,
 * which starts the countdown again. Requests are bracketed by Arm before sending and Disarm once
 * an answer is taken, so in a chain Disarm must come before the next request's Arm.
 */
#include "game/account/GiftDay.h"

#include <cstdio>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/ProfileText.h"
#include "game/foundation/AnsweredChanges.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/menus/MenuAnswers.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
// In the same order as nameGUNGift, with iconArray one place behind because its first icon is the
// gold. These strings are sent to the server as ItemId.
const char *const GiftGuns[] = {"PaperGun", "BulletGun", "LaserGun", "ElectricityGun"};

int FirstOr(const std::vector<int> &list, int fallback) {
    return list.empty() ? fallback : list.front();
}
} // namespace

// Days appear only when there are some: 7384 gives "02:03:04" and 93784 gives "1.02:03:04".
std::string GiftDay::TimeSpan(int64_t seconds) {
    char buffer[48];
    int64_t days = seconds / 86400, rest = seconds % 86400;
    if (days > 0)
        std::snprintf(buffer, sizeof buffer, "%lld.%02lld:%02lld:%02lld", static_cast<long long>(days),
                      static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                      static_cast<long long>(rest % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(rest / 3600),
                      static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return buffer;
}

void GiftDay::Arm() {
    StableConnectionSecure::Arm();
}

void GiftDay::Disarm() {
    StableConnectionSecure::Disarm();
}

// Does nothing when the scene has no EditMenu.
void GiftDay::Overlay(bool shown) {
    if (EditMenu *menu = FindObjectOfType<EditMenu>())
        shown ? menu->StartSuccessful() : menu->SendingSuccessful();
}

void GiftDay::Failed(const BackendError &error) {
    if (EditMenu *menu = FindObjectOfType<EditMenu>())
        menu->OnLoginFailure(error);
}

// The label is also data: GetGiftGun sends this text as the gun's name, so whatever SetTitle
// writes reaches the server.
std::string GiftDay::Title() const {
    return nameGiftTitle ? nameGiftTitle->text : std::string();
}

void GiftDay::SetTitle(const std::string &title) {
    if (nameGiftTitle)
        nameGiftTitle->text = title;
}

// For an answer other than GOOD. Reading the gift time again restarts the countdown, and that
// brings back the button or the timer that ApplyGift hid.
void GiftDay::Refused(const std::string &code) {
    if (EditMenu *menu = FindObjectOfType<EditMenu>())
        menu->ShowRefusal(code);
    else
        Overlay(false);
    // Before GetPlayerData, which arms for its own request.
    Disarm();
    GetPlayerData();
}

// Replaces the gun names for Russian; any other setting, or none, keeps those already there. The
// countdown starts from the Time_Gift already in StaticVariables, which is not fetched here.
void GiftDay::Start() {
    if (PlayerPrefs::GetString("settings_Language", "NONE") == "RU")
        nameGUNGift = {"Золотолист", "ШквалГолд", "Луч Бога", "Крик Зевса"};
    GetTime();
}

void GiftDay::GetTime() {
    Arm();
    Ref<GiftDay> self(this);
    Backend::Client().GetServerTime(
        [self](int64_t now) {
            // The countdown rests on the server's clock, not the device's. Both fields must be set
            // before the routine starts, as it tests b_time first.
            self->result_time = now;
            self->b_time = true;
            self->StartRoutine(self->LoopTime());
            self->Disarm();
        },
        [self](const BackendError &e) { self->Failed(e); }, Guard());
}

// Counts up from the server's time without asking again. Were openGift 86400 and 82800 seconds had
// passed, the text would read "01:00:00".
Routine GiftDay::LoopTime() {
    while (b_time) {
        int64_t elapsed = result_time - StaticVariables::Time_Gift;
        if (elapsed >= openGift) {
            StateBtn(1);
            if (timeText)
                timeText->text.clear();
            // Ends the loop after one more wait. result_time stops advancing here, and it is this
            // value that UpdateInvestigate saves as the new gift time.
            b_time = false;
        } else {
            StateBtn(0);
            if (timeText)
                timeText->text = TimeSpan(openGift - elapsed);
            ++result_time;
        }
        co_await WaitSecondsRealtime{1.0f};
    }
}

// Only 1 means ready; any other value shows the waiting state. Objects that are not set are
// skipped.
void GiftDay::StateBtn(int state) {
    bool ready = state == 1;
    for (auto *shown : {&btnGift, &check})
        if (*shown)
            (*shown)->SetActive(ready);
    for (auto *hidden : {&timerObj, &textTitle})
        if (*hidden)
            (*hidden)->SetActive(!ready);
    if (icon)
        icon->sprite = ready ? giftOpen : giftClose;
}

void GiftDay::PressedGiftOpen() {
    GetPlayerInventory();
}

// Copies the guns' premium figures into StaticVariables in inventory order and counts the premium
// guns on the way, since that count decides whether a gun can be drawn at all.
void GiftDay::GetPlayerInventory() {
    Overlay(true);
    Arm();
    Ref<GiftDay> self(this);
    Backend::Client().GetUserInventory(
        [self](const InventoryResult &inventory) {
            Log::Info("We have a <color=yellow>" + std::to_string(inventory.items.size()) + "</color> items");
            for (const ItemInstance &item : inventory.items) {
                // Tested before the index is used, so that a long inventory cannot write past the
                // slots.
                if (!StaticVariables::IsSlot(self->countItemGun)) {
                    Log::Warning("Gift: more than nine guns; the rest are not counted");
                    break;
                }
                // A missing key and a value that is not an integer both read as 0, which counts as
                // not premium.
                auto value = [&](const char *key) {
                    auto found = item.customData.find(key);
                    std::optional<int> number =
                        found == item.customData.end() ? std::nullopt : ProfileText::Int(found->second);
                    return number.value_or(0);
                };
                size_t k = static_cast<size_t>(self->countItemGun++);
                StaticVariables::premiumDamage[k] = value("premiumDamage");
                StaticVariables::premiumRange[k] = value("premiumRange");
                StaticVariables::premiumRateOfFire[k] = value("premiumRateOfFire");
                // One figure above zero is enough, and a gun with all three still counts once.
                if (StaticVariables::premiumDamage[k] > 0 || StaticVariables::premiumRange[k] > 0 ||
                    StaticVariables::premiumRateOfFire[k] > 0)
                    ++self->goldPrem;
            }
            // Three premium places: once they are all taken the gift is gold.
            self->RandomGift(self->goldPrem < 3 ? Random::Range(0, 100) : 0);
            if (self->windowGift)
                self->windowGift->SetActive(true);
            // The counters are members, so without this reset the next press would go on filling
            // from where this one ended.
            self->countItemGun = 0;
            self->goldPrem = 0;
            self->Overlay(false);
            self->Disarm();
        },
        [self](const BackendError &e) { self->Failed(e); }, Guard());
}

// Rolls below 85 give gold, 85 to 92 PaperGun, 93 to 96 BulletGun, 97 and 98 LaserGun, and 99 or
// more ElectricityGun. A roll of 0, as passed when the premium places are taken, is therefore sure
// to be gold.
void GiftDay::RandomGift(int roll) {
    int gun = roll >= 99 ? 3 : roll >= 97 ? 2 : roll >= 93 ? 1 : roll >= 85 ? 0 : -1;
    if (gun < 0) {
        int gold = GameCloudPreference::instance ? GameCloudPreference::instance->goldDayGift : 0;
        IconGiftnUI(0);
        SetTitle(std::to_string(gold) + " G");
        nameGift = "gold";
        return;
    }
    // Icon 0 is the gold, so LaserGun, gun 2, takes icon 3. The title below is indexed by the gun
    // itself.
    IconGiftnUI(gun + 1);
    SetTitle(nameGUNGift[static_cast<size_t>(gun)]);
    nameGift = GiftGuns[gun];
}

// An index outside the array leaves the former picture in place.
void GiftDay::IconGiftnUI(int index) {
    if (iconGift && index >= 0 && static_cast<size_t>(index) < iconArray.size())
        iconGift->sprite = iconArray[static_cast<size_t>(index)];
}

// Takes the button away before the request goes out, so that it cannot be pressed again while the
// claim is running. A refusal brings it back through the restarted countdown.
void GiftDay::ApplyGift() {
    if (btnGift)
        btnGift->SetActive(false);
    if (textTitle)
        textTitle->SetActive(false);
    if (icon)
        icon->sprite = giftClose;
    // "gold" is the mark RandomGift leaves; anything else is passed on as a gun's ItemId.
    if (nameGift == "gold")
        GetGiftGold();
    else
        GetGiftGun(nameGift);
    if (windowGift)
        windowGift->SetActive(false);
}

void GiftDay::GetGiftGold() {
    Arm();
    int gold = GameCloudPreference::instance ? GameCloudPreference::instance->goldDayGift : 0;
    Ref<GiftDay> self(this);
    Backend::Client().ExecuteFunction(
        "GetGoldsGift", {{"GoldGift", gold}},
        [self](const FunctionResult &r) {
            std::string status = MenuAnswers::Status(r);
            if (status != "GOOD") {
                self->Refused(status);
                return;
            }
            // The gold the server paid, not the configured amount.
            MenuAnswers::ApplyBalances(r);
            // Disarm comes first because UpdateInvestigate arms for its own request; the other way
            // round it would undo that.
            self->Disarm();
            self->UpdateInvestigate();
            self->Overlay(false);
        },
        [](const BackendError &) { Log::Info("Error On BuyGolds"); }, Guard());
}

// The durability and upgrade values are fixed, while the premium figures are the first entries of
// the configured lists, or 0 when a list is empty or there is no configuration.
void GiftDay::GetGiftGun(const std::string &gunType) {
    Arm();
    const GameCloudPreference *config = GameCloudPreference::instance;
    nlohmann::json record = {{"ItemId", gunType},
                             {"GunName", Title()},
                             {"Durability", "2"},
                             {"TowerUpg1", "2"},
                             {"TowerUpg2", "1"},
                             {"BulletUpg1", "1"},
                             {"BulletUpg2", "3"},
                             {"PremDmg", config ? FirstOr(config->premiumDamage, 0) : 0},
                             {"PremRoF", config ? FirstOr(config->premiumRateOfFire, 0) : 0},
                             {"PremRange", config ? FirstOr(config->premiumRange, 0) : 0}};
    Ref<GiftDay> self(this);
    Backend::Client().ExecuteFunction(
        "BuyPremiumGun", record,
        [self](const FunctionResult &r) {
            // No free cell, three premium guns or a gift not due: the gift stays for another try.
            std::string status = MenuAnswers::Status(r);
            if (status != "GOOD") {
                self->Refused(status);
                return;
            }
            self->Disarm();
            self->UpdateInvestigate();
            self->Overlay(false);
        },
        [](const BackendError &) { Log::Info("Error On GetGiftGun"); }, Guard());
}

// Saves result_time as the start of the next wait. The reminder is registered after the save has
// succeeded, with the whole openGift span as its delay.
void GiftDay::UpdateInvestigate() {
    Arm();
    Ref<GiftDay> self(this);
    Backend::Client().UpdateUserData(
        {{"TimeGiftDay", std::to_string(result_time)}}, UserDataPermission::Private,
        [self] {
            self->Disarm();
            if (MobileNotificationManager *notifications = MobileNotificationManager::instance) {
                // Without a LocalizationManager the key itself becomes the text.
                auto text = [](const char *key) {
                    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key)
                                                         : std::string(key);
                };
                notifications->RegisterNotification("gift", self->openGift, text("notification_gift_title"),
                                                    text("notification_gift_msg"));
            }
            self->GetPlayerData();
        },
        [](const BackendError &) { Log::Error("Error update new player data"); }, Guard());
}

// Reads the saved time back, so the countdown runs from what the server holds and not from the
// local copy.
void GiftDay::GetPlayerData() {
    Arm();
    Ref<GiftDay> self(this);
    Backend::Client().GetUserData(
        {"TimeGiftDay"},
        [self](const UserDataMap &data) {
            auto found = data.find("TimeGiftDay");
            std::optional<long long> time = found == data.end() ? std::nullopt : ProfileText::Long(found->second.value);
            if (!time) {
                Log::Error("Gift: 'TimeGiftDay' is missing or not an integer");
                return;
            }
            // Set before GetTime, whose loop subtracts it. A missing or non-integer value never
            // gets here, so the former time stays.
            StaticVariables::Time_Gift = *time;
            self->Disarm();
            self->GetTime();
        },
        [self](const BackendError &e) { self->Failed(e); }, Guard());
}
