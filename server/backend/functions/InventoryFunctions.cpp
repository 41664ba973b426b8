// Server-side functions of the inventory cells: the sale and repair of a gun, each with its quote, and
// the purchase of the next inventory cell.
//
// Prices come from the catalog price of the gun's kind, never from the client: a sale pays half of it;
// a full repair (from durability 0 to the maximum) costs half of it, a partial one the missing share,
// rounded down. A gun whose maximum durability is 0 or less cannot be repaired: its repair removes it.
// The next cell costs the entry of the title data's "monetizationSlotPrices" at position "OpenCells" - 2,
// in the order the title data lists them, as the client quotes it.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "PlayerStatistics.h"
#include "ServerFunctionRegistry.h"
#include "ServerFunctions.h"
#include "WeaponData.h"

using nlohmann::json;

namespace {
const char *const GunIds[] = {"PaperGun", "BulletGun", "LaserGun", "ElectricityGun", "GrenadesGun", "RocketsGun"};
constexpr int FirstCellForSale = 2;
constexpr int LastCell = 8;

struct Amounts {
    int glue = 0;
    int paper = 0;
};

json Answer(const std::string &status, const Amounts &amounts) {
    return json{{"messageValue", status}, {"GluePrice", amounts.glue}, {"PaperPrice", amounts.paper}};
}

std::optional<int> Decimal(const std::string &text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> DataInt(const ItemRecord &item, const char *key) {
    auto found = item.customData.find(key);
    return found == item.customData.end() ? std::nullopt : Decimal(found->second);
}

// The caller's own gun of that instance id; nothing for another player's item or one that is no gun.
std::optional<ItemRecord> OwnGun(ServerFunctionContext &context, const std::string &instanceId) {
    std::optional<ItemRecord> item = context.Item(instanceId);
    if (!item || std::find(std::begin(GunIds), std::end(GunIds), item->itemId) == std::end(GunIds))
        return std::nullopt;
    return item;
}

Amounts CatalogPrice(ServerFunctionContext &context, const std::string &itemId) {
    Amounts price;
    if (std::optional<CatalogRecord> record = context.CatalogItem(itemId))
        for (const auto &[code, amount] : record->prices) {
            if (code == "GL")
                price.glue = std::max(0, amount);
            else if (code == "PA")
                price.paper = std::max(0, amount);
        }
    return price;
}

bool IsPremium(const ItemRecord &gun) {
    for (const char *key : {"premiumDamage", "premiumRange", "premiumRateOfFire"})
        if (DataInt(gun, key).value_or(0) > 0)
            return true;
    return false;
}

// Half the catalog price, but never more than the gun cost: a premium gun, which cost nothing, sells for
// nothing, also one granted before its price was kept.
Amounts SalePrice(ServerFunctionContext &context, const ItemRecord &gun) {
    Amounts price = CatalogPrice(context, gun.itemId);
    Amounts sale{price.glue / 2, price.paper / 2};
    std::optional<int> paidGlue = DataInt(gun, WeaponData::PaidGlueKey), paidPaper = DataInt(gun, WeaponData::PaidPaperKey);
    if (!paidGlue && !paidPaper && IsPremium(gun))
        paidGlue = paidPaper = 0;
    if (paidGlue)
        sale.glue = std::clamp(*paidGlue, 0, sale.glue);
    if (paidPaper)
        sale.paper = std::clamp(*paidPaper, 0, sale.paper);
    return sale;
}

enum class Repair { Possible, Impossible, Unreadable };

struct RepairQuote {
    Repair state = Repair::Unreadable;
    Amounts cost;
    int maxDurability = 0;
};

RepairQuote QuoteRepair(ServerFunctionContext &context, const ItemRecord &gun) {
    RepairQuote quote;
    std::optional<int> current = DataInt(gun, "currentDurability"), maximum = DataInt(gun, "maxDurability");
    if (!current || !maximum)
        return quote;
    if (*maximum <= 0) {
        quote.state = Repair::Impossible;
        return quote;
    }
    quote.state = Repair::Possible;
    quote.maxDurability = *maximum;
    long long missing = std::clamp<long long>(*maximum - static_cast<long long>(*current), 0, *maximum);
    Amounts full = CatalogPrice(context, gun.itemId);
    quote.cost.glue = static_cast<int>(full.glue * missing / (2LL * *maximum));
    quote.cost.paper = static_cast<int>(full.paper * missing / (2LL * *maximum));
    return quote;
}

void NoteClientPrice(ServerFunctionContext &context, const FunctionArgs &args, const Amounts &charged) {
    if (args.Int("GluePrice", charged.glue) != charged.glue || args.Int("PaperPrice", charged.paper) != charged.paper)
        context.Log("client quote " + args.Text("GluePrice", "") + "/" + args.Text("PaperPrice", "") + " replaced by " +
                    std::to_string(charged.glue) + "/" + std::to_string(charged.paper));
}

json GetWeaponPrice(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<ItemRecord> gun = OwnGun(context, args.Text("InstanceItemID"));
    if (!gun)
        return Answer("NO_GUN", {});
    return Answer("GOOD", SalePrice(context, *gun));
}

// The gun is removed and paid for in one transaction, so a second sale of it finds no gun and pays nothing.
json SellWeapon(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<ItemRecord> gun = OwnGun(context, args.Text("InstanceItemID"));
    if (!gun)
        return context.Refuse("NO_GUN");
    Amounts price = SalePrice(context, *gun);
    NoteClientPrice(context, args, price);
    if (!context.RemoveItem(gun->instanceId))
        return context.Refuse("NO_GUN");
    context.ChangeBalance("GL", price.glue);
    context.ChangeBalance("PA", price.paper);
    PlayerStatistics::Add(context, "GunsSold", 1);
    context.Log("sold " + gun->instanceId);
    return Answer("GOOD", price);
}

json GetRepairPrice(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<ItemRecord> gun = OwnGun(context, args.Text("InstanceItemID"));
    if (!gun)
        return Answer("NO_GUN", {});
    RepairQuote quote = QuoteRepair(context, *gun);
    switch (quote.state) {
    case Repair::Possible:
        return Answer("GOOD", quote.cost);
    case Repair::Impossible:
        return Answer("DURABILITY_PROBLEM", {});
    case Repair::Unreadable:
        break;
    }
    return Answer("OTHER_PROBLEM", {});
}

json RepairWeapon(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<ItemRecord> gun = OwnGun(context, args.Text("InstanceItemID"));
    if (!gun)
        return context.Refuse("NO_GUN");
    RepairQuote quote = QuoteRepair(context, *gun);
    if (quote.state == Repair::Unreadable)
        return context.Refuse("OTHER_PROBLEM");
    if (quote.state == Repair::Impossible) {
        context.RemoveItem(gun->instanceId);
        context.Log("removed unrepairable " + gun->instanceId);
        return json{{"messageValue", "DURABILITY_PROBLEM"}};
    }
    NoteClientPrice(context, args, quote.cost);
    if (!context.Pay({{"GL", quote.cost.glue}, {"PA", quote.cost.paper}}))
        return context.Refuse("MONEY_PROBLEM");
    context.SetItemData(gun->instanceId, {{"currentDurability", std::to_string(quote.maxDurability)}});
    context.Log("repaired " + gun->instanceId);
    return json{{"messageValue", "GOOD"}};
}

json OpenBaseSlot(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<int> open = Decimal(context.UserData("OpenCells").value_or(""));
    if (!open)
        return context.Refuse("OTHER_PROBLEM");
    std::optional<nlohmann::ordered_json> prices = context.TitleJson("monetizationSlotPrices");
    if (!prices || !prices->is_object())
        return context.Refuse("OTHER_PROBLEM");
    int position = *open - FirstCellForSale;
    if (position < 0 || *open >= LastCell || position >= static_cast<int>(prices->size()))
        return context.Refuse("OTHER_PROBLEM");
    const nlohmann::ordered_json &entry = std::next(prices->begin(), position).value();
    if (!entry.is_number_integer() || entry.get<long long>() < 0 || entry.get<long long>() > INT32_MAX)
        return context.Refuse("OTHER_PROBLEM");
    int price = entry.get<int>();
    if (args.Int("GoldPrice", price) != price)
        context.Log("client slot price " + args.Text("GoldPrice", "") + " replaced by " + std::to_string(price));
    if (!context.Pay({{"GO", price}}))
        return context.Refuse("MONEY_PROBLEM");
    context.SetUserData("OpenCells", std::to_string(*open + 1));
    context.Log("opened cell " + std::to_string(*open + 1));
    return json{{"messageValue", "GOOD"}};
}
} // namespace

void RegisterInventoryFunctions(ServerFunctionRegistry &registry) {
    registry.Add("GetWeaponPrice", GetWeaponPrice);
    registry.Add("SellWeapon", SellWeapon);
    registry.Add("GetRepairPrice", GetRepairPrice);
    registry.Add("RepairWeapon", RepairWeapon);
    registry.Add("OpenBaseSlot", OpenBaseSlot);
}
