// The premium shop's server-side functions: "BuyPaperGlue", "BuyGolds", "BuyPremiumGun".
//
// Offers, prices and gun bonuses are the title data's ("monetizationOfficialShop", "monetizationPrefs"); what
// the client sends only names the offer. The title lists are read by position, in the order their members
// are written, as the client reads them. The premium offers' level locks are the shop screen's: the daily
// gift grants premium guns of kinds the player may not have opened yet.
//
// This machine has no store billing: "BuyGolds" credits a pack of the title data without any payment,
// and "BuyPremiumGun" grants a premium gun for no price, at most three per player and only into a free open
// cell. A release that sells them needs a store receipt checked here before the credit. The daily gift's
// gun comes through "BuyPremiumGun" too, told apart by its durability sent as a text (the shop sends a
// number): that one is granted only while the server's gift timer says the gift is ready, and takes it.
// A premium gun records that it cost nothing, so that its sale pays nothing either.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "DailyGift.h"
#include "FunctionArgs.h"
#include "ServerFunctionContext.h"
#include "ServerFunctionRegistry.h"
#include "ServerFunctions.h"
#include "WeaponData.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {
constexpr int MaxPremiumGuns = 3;
constexpr int MaxItems = 9;
constexpr size_t MaxGunNameLength = 64;
constexpr int FallbackPremiumDurability = 15;

struct PremiumKind {
    const char *itemId;    // catalog id
    const char *titleName; // the title data's name of the kind
    const char *gunName;   // the shop's name of the premium gun
};

const std::array<PremiumKind, 6> Kinds{{{"PaperGun", "PaperGun", "Супер Бумагомет"},
                                        {"BulletGun", "BulletGun", "Супер Пулемет"},
                                        {"LaserGun", "LaserGun", "Супер Лазеромет"},
                                        {"ElectricityGun", "ElectricityGun", "Супер Электромет"},
                                        {"GrenadesGun", "GrenadeGun", "Супер Гранатомет"},
                                        {"RocketsGun", "RocketGun", "Супер Ракетомет"}}};

json Good() {
    return json{{"messageValue", "GOOD"}};
}

// The integer values of a title object's member, in written order; entries that are no integer end it.
std::vector<int> TitleList(const ordered_json &object, const char *member) {
    std::vector<int> list;
    if (!object.is_object() || !object.contains(member) || !object[member].is_object())
        return list;
    for (const auto &[key, value] : object[member].items()) {
        if (!value.is_number_integer())
            break;
        list.push_back(value.get<int>());
    }
    return list;
}

std::optional<int> TitleInt(const ordered_json &object, const char *member) {
    if (object.is_object() && object.contains(member) && object[member].is_number_integer())
        return object[member].get<int>();
    return std::nullopt;
}

struct PaperGlueOffer {
    int gold, paper, glue;
    bool operator==(const PaperGlueOffer &) const = default;
};

// The five kinds of offer the shop sells: each paper and each glue offer of the lists, and the pack.
std::vector<PaperGlueOffer> PaperGlueOffers(ServerFunctionContext &context) {
    std::vector<PaperGlueOffer> offers;
    std::optional<ordered_json> shop = context.TitleJson("monetizationOfficialShop");
    if (!shop)
        return offers;
    std::vector<int> papers = TitleList(*shop, "PremiumPapersAmount");
    std::vector<int> paperPrices = TitleList(*shop, "PremiumPapersPrice");
    for (size_t i = 0; i < std::min(papers.size(), paperPrices.size()); ++i)
        offers.push_back({paperPrices[i], papers[i], 0});
    std::vector<int> glues = TitleList(*shop, "PremiumGluesAmount");
    std::vector<int> gluePrices = TitleList(*shop, "PremiumGluesPrice");
    for (size_t i = 0; i < std::min(glues.size(), gluePrices.size()); ++i)
        offers.push_back({gluePrices[i], 0, glues[i]});
    std::vector<int> pack = TitleList(*shop, "PremiumPaperGlueAmount");
    std::vector<int> packPrices = TitleList(*shop, "PremiumPaperGluePrice");
    if (pack.size() >= 2 && !packPrices.empty())
        offers.push_back({packPrices[0], pack[0], pack[1]});
    return offers;
}

// {"GoldPrice", "PaperAmount", "GlueAmount"}: one of the title's offers, paid in gold.
json BuyPaperGlue(ServerFunctionContext &context, const FunctionArgs &args) {
    PaperGlueOffer asked{args.Int("GoldPrice"), args.Int("PaperAmount"), args.Int("GlueAmount")};
    std::vector<PaperGlueOffer> offers = PaperGlueOffers(context);
    if (std::find(offers.begin(), offers.end(), asked) == offers.end() || asked.gold <= 0) {
        context.Log("no such offer");
        return context.Refuse("OTHER_PROBLEM");
    }
    if (!context.Pay({{"GO", asked.gold}}))
        return context.Refuse("MONEY_PROBLEM");
    context.ChangeBalance("PA", asked.paper);
    context.ChangeBalance("GL", asked.glue);
    context.Log("paper " + std::to_string(asked.paper) + ", glue " + std::to_string(asked.glue) + " for " +
                std::to_string(asked.gold) + " gold");
    return Good();
}

// {"Golds"}: one of the title's gold packs.
json BuyGolds(ServerFunctionContext &context, const FunctionArgs &args) {
    int golds = args.Int("Golds");
    std::optional<ordered_json> shop = context.TitleJson("monetizationOfficialShop");
    std::vector<int> packs = shop ? TitleList(*shop, "PremiumGoldsAmount") : std::vector<int>{};
    if (golds <= 0 || std::find(packs.begin(), packs.end(), golds) == packs.end()) {
        context.Log("no such gold pack");
        return context.Refuse("OTHER_PROBLEM");
    }
    if (!context.ChangeBalance("GO", golds))
        return context.Refuse("OTHER_PROBLEM");
    context.Log("gold pack " + std::to_string(golds));
    return Good();
}

bool IsPremium(const ItemRecord &item) {
    for (const char *key : {"premiumRange", "premiumRateOfFire", "premiumDamage"}) {
        auto found = item.customData.find(key);
        if (found != item.customData.end() && std::atoi(found->second.c_str()) != 0)
            return true;
    }
    return false;
}

// {"ItemId", "GunName", "Durability", ...}: a fully upgraded gun of the kind with the title's premium
// bonuses. The client's bonuses and upgrade rows are not used; its durability only up to the title's.
json BuyPremiumGun(ServerFunctionContext &context, const FunctionArgs &args) {
    std::string itemId = args.Text("ItemId");
    auto kind = std::find_if(Kinds.begin(), Kinds.end(), [&](const PremiumKind &k) { return itemId == k.itemId; });
    if (kind == Kinds.end())
        return context.Refuse("OTHER_PROBLEM");

    std::vector<ItemRecord> items = context.Items();
    if (std::count_if(items.begin(), items.end(), IsPremium) >= MaxPremiumGuns)
        return context.Refuse("NO_PREMIUM_SLOT");
    // Cells 0 to "OpenCells" are open; an item beyond them would sit in a locked cell.
    int openCells = std::clamp(std::atoi(context.UserData("OpenCells").value_or("0").c_str()), 0, MaxItems - 1) + 1;
    if (static_cast<int>(items.size()) >= std::min(MaxItems, openCells))
        return context.Refuse("NO_FREE_CELL");

    std::optional<ordered_json> prefs = context.TitleJson("monetizationPrefs");
    ordered_json bonuses;
    if (prefs && prefs->is_object())
        bonuses = prefs->value(std::string(kind->titleName) + "Premium", ordered_json());
    int damage = TitleInt(bonuses, "Damage").value_or(0);
    int range = TitleInt(bonuses, "Range").value_or(0);
    int rateOfFire = TitleInt(bonuses, "RateOfFire").value_or(0);
    // A gun without a bonus would not count as premium, and so would not be limited.
    if (damage <= 0 && range <= 0 && rateOfFire <= 0) {
        context.Log(std::string("no premium bonuses for ") + kind->titleName);
        return context.Refuse("OTHER_PROBLEM");
    }
    int maxDurability = prefs ? TitleInt(*prefs, "PremiumGunDurability").value_or(FallbackPremiumDurability)
                              : FallbackPremiumDurability;
    int durability = std::clamp(args.Int("Durability", maxDurability), 1, std::max(1, maxDurability));

    std::string name = args.Text("GunName", "");
    if (name.empty())
        name = kind->gunName;
    if (name.size() > MaxGunNameLength)
        name.resize(MaxGunNameLength);

    bool gift = args.Has("Durability") && args.Record()["Durability"].is_string();
    if (gift && !DailyGift::Claim(context))
        return context.Refuse("NOT_READY");

    std::map<std::string, std::string> data = WeaponData::NewGun(name, false, durability);
    WeaponData::SetPaid(data, 0, 0);
    data["towerUpgrade1"] = "2";
    data["towerUpgrade2"] = "1";
    data["bulletUpgrade1"] = "1";
    data["bulletUpgrade2"] = "3";
    data["premiumDamage"] = std::to_string(std::max(0, damage));
    data["premiumRange"] = std::to_string(std::max(0, range));
    data["premiumRateOfFire"] = std::to_string(std::max(0, rateOfFire));
    ItemRecord item = context.GrantItem(itemId, data);
    context.Log("premium gun " + itemId + " " + item.instanceId);
    return Good();
}
} // namespace

void RegisterShopFunctions(ServerFunctionRegistry &registry) {
    registry.Add("BuyPaperGlue", BuyPaperGlue);
    registry.Add("BuyGolds", BuyGolds);
    registry.Add("BuyPremiumGun", BuyPremiumGun);
}
