/*
 * Turns a press in the shop into one backend purchase and shows its outcome. Offers are looked up
 * by position in title lists; a missing price or amount ends in the failure message without a
 * request. The rest goes through one of three senders: BuyPaperGlue, SendGolds or SendPremiumGun.
 * Their answers are judged by the text in "messageValue", where "GOOD" alone counts as a sale.
 * Paper, glue and gold balances are taken from the answer, not computed here. Every final outcome
 * schedules CloseLoadMenu, which brings the player back to the shop.
 */
#include "game/armoury/InAppManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/armoury/ShopInfoPanel.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/MenuAnswers.h"
#include "game/services/AnalyticsManager.h"

namespace {
constexpr float CloseDelay = 4.0f;

// One premium gun: the two texts sent to the backend and the name reported to analytics. The last
// is kept apart because it differs from itemId for two kinds, such as "ElectricityGun" against
// "ElectroGun".
struct PremiumGun {
    const char *itemId;
    const char *gunName;
    const char *analyticsName;
};
// The position is the gun kind. It also indexes the premiumDamage, premiumRateOfFire and
// premiumRange lists, and the six named purchase methods pass it as a literal, so reordering the
// rows would sell one gun under another's button.
const std::array<PremiumGun, 6> PremiumGuns{{{"PaperGun", "Супер Бумагомет", "PaperGun"},
                                             {"BulletGun", "Супер Пулемет", "BulletGun"},
                                             {"LaserGun", "Супер Лазеромет", "LaserGun"},
                                             {"ElectricityGun", "Супер Электромет", "ElectroGun"},
                                             {"GrenadesGun", "Супер Гранатомет", "GrenadesGun"},
                                             {"RocketsGun", "Супер Ракетомет", "RocketGun"}}};

// Takes the list as a member pointer, so one lookup serves all title lists. Without the preference
// object it returns a static empty list: the reference stays valid and Entry reports the entry as
// missing.
const GameCloudPreference::List &ListOf(GameCloudPreference::List GameCloudPreference::*list) {
    static const GameCloudPreference::List none;
    return GameCloudPreference::instance ? GameCloudPreference::instance->*list : none;
}

// Entry index of a title list, or nothing (logged) when the list is shorter.
std::optional<int> Entry(GameCloudPreference::List GameCloudPreference::*list, int index, const char *name) {
    const GameCloudPreference::List &values = ListOf(list);
    // In a list of 4 entries 0 to 3 pass; 4 and -1 are logged and give nothing.
    if (index < 0 || static_cast<size_t>(index) >= values.size()) {
        Log::Error(std::string("The shop has no entry ") + std::to_string(index) + " in " + name);
        return std::nullopt;
    }
    return values[static_cast<size_t>(index)];
}

// Gives an empty text when the answer is no object or the value is no string. Empty is not "GOOD",
// so a malformed answer is handled as a refusal.
std::string MessageValue(const FunctionResult &r) {
    if (!r.result.is_object())
        return {};
    auto value = r.result.find("messageValue");
    return value != r.result.end() && value->is_string() ? value->get<std::string>() : std::string();
}


void SendAnalytics(const std::string &itemName) {
    if (AnalyticsManager::instance)
        AnalyticsManager::instance->BuyItemInPremiumStore(itemName);
}
} // namespace

void InAppManager::ProcessingStep() {
    ShopInfoPanel::Show(infoPanel.get(), "shop_processingPurchase");
}

void InAppManager::MessageStep(const std::string &sound, const std::string &key) {
    if (infoPanel) {
        ShopInfoPanel::Sound(sound);
        ShopInfoPanel::Show(infoPanel.get(), key);
    }
    // Scheduled even without a panel, because CloseLoadMenu is also what opens the shop again.
    Invoke("CloseLoadMenu", CloseDelay, &InAppManager::CloseLoadMenu);
}

void InAppManager::FailPurchase() {
    MessageStep("3,0", "shop_failPurchase");
}

void InAppManager::CloseLoadMenu() {
    ShopInfoPanel::Hide(infoPanel.get());
    // The menu is searched for at the time of the call. If there is none, the panel is still
    // hidden and a warning is logged.
    if (GeneralMenu *menu = FindObjectOfType<GeneralMenu>())
        menu->StateShopUI(true);
    else
        Log::Warning("No menu switcher to open the shop");
}

void InAppManager::BuyPremiumPapers(int numberOfPurchase) {
    // Price and amount come from two parallel lists at the same position. Both are looked up
    // before the test, so one press logs each missing entry.
    std::optional<int> price = Entry(&GameCloudPreference::premiumPapersPrice, numberOfPurchase, "paper prices");
    std::optional<int> amount = Entry(&GameCloudPreference::premiumPapersAmount, numberOfPurchase, "paper amounts");
    if (!price || !amount)
        return FailPurchase();
    // The amount becomes part of the analytics name: 500 papers are reported as "Papers500".
    BuyPaperGlue(*price, *amount, 0, "Papers" + std::to_string(*amount));
}

void InAppManager::BuyPremiumGlues(int numberOfPurchase) {
    std::optional<int> price = Entry(&GameCloudPreference::premiumGluesPrice, numberOfPurchase, "glue prices");
    std::optional<int> amount = Entry(&GameCloudPreference::premiumGluesAmount, numberOfPurchase, "glue amounts");
    if (!price || !amount)
        return FailPurchase();
    BuyPaperGlue(*price, 0, *amount, "Glues" + std::to_string(*amount));
}

void InAppManager::BuyPremiumPaperGlues() {
    // There is one pack only: its price is entry 0, and its amounts list holds paper at 0 and glue
    // at 1.
    std::optional<int> price = Entry(&GameCloudPreference::premiumPaperGluePrice, 0, "pack prices");
    std::optional<int> paper = Entry(&GameCloudPreference::premiumPaperGlueAmount, 0, "pack amounts");
    std::optional<int> glue = Entry(&GameCloudPreference::premiumPaperGlueAmount, 1, "pack amounts");
    if (!price || !paper || !glue)
        return FailPurchase();
    BuyPaperGlue(*price, *paper, *glue, "Paper&Glue");
}

// A paper-only or glue-only offer sends the currency it does not buy as the text "0".
void InAppManager::BuyPaperGlue(int goldPrice, int paper, int glue, const std::string &itemName) {
    ProcessingStep();
    nlohmann::json record = {{"GoldPrice", goldPrice},
                             {"PaperAmount", paper ? nlohmann::json(paper) : nlohmann::json("0")},
                             {"GlueAmount", glue ? nlohmann::json(glue) : nlohmann::json("0")}};
    // The callbacks run after this method has returned, so they hold the component through a Ref
    // and their own copy of itemName.
    Ref<InAppManager> self(this);
    Backend::Client().ExecuteFunction(
        "BuyPaperGlue", record,
        [self, itemName](const FunctionResult &r) {
            std::string message = MessageValue(r);
            Log::Info("FULL RESULT: " + message);
            // Lack of money has its own text; any other refusal, an empty status included, gets
            // the general failure message.
            if (message == "MONEY_PROBLEM")
                return self->MessageStep("3,0", "no_many");
            if (message != "GOOD") {
                Log::Warning("The backend refused the purchase: " + message);
                return self->FailPurchase();
            }
            self->MessageStep("13,0", "shop_successPurchase");
            // The balances the server holds after the sale, whatever the offer quoted.
            MenuAnswers::ApplyBalances(r);
            // Reached only after "GOOD", so refusals and transport errors are not reported as
            // purchases.
            SendAnalytics(itemName);
        },
        [self](const BackendError &) {
            // There is no resend here, unlike for gold packs and premium guns: a transport error
            // shows the failure at once.
            self->FailPurchase();
            Log::Info("Error On Purchase");
        },
        Guard());
}

void InAppManager::BuyPremiumGolds(int numberOfPurchase) {
    std::optional<int> amount = Entry(&GameCloudPreference::premiumGoldsAmount, numberOfPurchase, "gold packs");
    if (!amount)
        return FailPurchase();
    SendGolds(*amount, 0);
}

// attempt counts the resends. With maxResends at 3, attempts 0 to 3 give at most four requests
// before the failure message appears.
void InAppManager::SendGolds(int amount, int attempt) {
    ProcessingStep();
    Ref<InAppManager> self(this);
    Backend::Client().ExecuteFunction(
        "BuyGolds", {{"Golds", amount}},
        [self, amount](const FunctionResult &r) {
            std::string message = MessageValue(r);
            Log::Info("FULL RESULT: " + message);
            // Only a credited pack is added locally, so the counter shows what the backend holds.
            if (message != "GOOD")
                return self->FailPurchase();
            ShopInfoPanel::Show(self->infoPanel.get(), "shop_successPurchase");
            if (self->infoPanel)
                ShopInfoPanel::Sound("15,0");
            self->Invoke("CloseLoadMenu", CloseDelay, &InAppManager::CloseLoadMenu);
            MenuAnswers::ApplyBalances(r);
            SendAnalytics("Golds" + std::to_string(amount));
        },
        [self, amount, attempt](const BackendError &) {
            // No closing is scheduled before a resend, so the processing message stays up until
            // the last attempt has its outcome.
            if (attempt < self->maxResends)
                self->SendGolds(amount, attempt + 1);
            else
                self->FailPurchase();
            Log::Info("Error On BuyGolds");
        },
        Guard());
}

void InAppManager::BuyPremiumPaperGun() {
    BuyPremiumGun(0);
}
void InAppManager::BuyPremiumBulletGun() {
    BuyPremiumGun(1);
}
void InAppManager::BuyPremiumLaserGun() {
    BuyPremiumGun(2);
}
void InAppManager::BuyPremiumElectroGun() {
    BuyPremiumGun(3);
}
void InAppManager::BuyPremiumGrenadeGun() {
    BuyPremiumGun(4);
}
void InAppManager::BuyPremiumRocketsGun() {
    BuyPremiumGun(5);
}

void InAppManager::BuyPremiumGun(int kind) {
    // Checked before the first send, so SendPremiumGun and its callbacks can index PremiumGuns
    // without a test of their own.
    if (kind < 0 || kind >= static_cast<int>(PremiumGuns.size())) {
        Log::Error("No premium gun of kind " + std::to_string(kind));
        return FailPurchase();
    }
    SendPremiumGun(kind, 0);
}

// The inventory is not changed here: the shop's reload 4 s later reads the new gun from the backend.
void InAppManager::SendPremiumGun(int kind, int attempt) {
    const PremiumGun &gun = PremiumGuns[static_cast<size_t>(kind)];
    // Unlike a missing price, a missing stat does not stop the purchase: Entry logs it and the
    // record carries 0.
    std::optional<int> damage = Entry(&GameCloudPreference::premiumDamage, kind, "premium damage");
    std::optional<int> rateOfFire = Entry(&GameCloudPreference::premiumRateOfFire, kind, "premium rate of fire");
    std::optional<int> range = Entry(&GameCloudPreference::premiumRange, kind, "premium range");
    ProcessingStep();
    nlohmann::json record = {
        {"ItemId", gun.itemId},
        {"GunName", gun.gunName},
        {"Durability", GameCloudPreference::instance ? GameCloudPreference::instance->premiumGunDurability : 0},
        {"TowerUpg1", "2"},
        {"TowerUpg2", "1"},
        {"BulletUpg1", "1"},
        {"BulletUpg2", "3"},
        {"PremDmg", damage.value_or(0)},
        {"PremRoF", rateOfFire.value_or(0)},
        {"PremRange", range.value_or(0)}};
    Ref<InAppManager> self(this);
    Backend::Client().ExecuteFunction(
        "BuyPremiumGun", record,
        [self, kind](const FunctionResult &r) {
            std::string message = MessageValue(r);
            Log::Info("FULL RESULT: " + message);
            // A full set of premium slots is told apart from other refusals, so that the player
            // learns the reason.
            if (message == "NO_PREMIUM_SLOT")
                return self->MessageStep("3,0", "shop_noPremiumSlots");
            if (message != "GOOD")
                return self->FailPurchase();
            self->MessageStep("15,0", "shop_successPurchase");
            SendAnalytics(PremiumGuns[static_cast<size_t>(kind)].analyticsName);
        },
        [self, kind, attempt](const BackendError &) {
            if (attempt < self->maxResends)
                self->SendPremiumGun(kind, attempt + 1);
            else
                self->FailPurchase();
            Log::Info("Error On BuyPremiumGun");
        },
        Guard());
}
