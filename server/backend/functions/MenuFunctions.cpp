// Server-side functions of the pen and tank editor: equipping an owned pen or tank and buying one. The
// ownership lists, the equipped ids and the balances are the server's; prices and level gates come from
// its title data, whatever the client sends beside the item id.
#include <charconv>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FunctionArgs.h"
#include "ServerFunctionContext.h"
#include "ServerFunctionRegistry.h"
#include "ServerFunctions.h"

using nlohmann::json;

namespace {
struct ItemKind {
    const char *name;       // for the log
    const char *listKey;    // user data: one 0 or 1 per item id, joined by ","
    const char *currentKey; // user data: the equipped id
    const char *pricesKey;  // title data: per item, {"PA", "GL", "GO"}
    const char *levelsKey;  // title data: per item, the level from which it is sold
};

const ItemKind Pens{"pen", "availablePens", "currentPen", "pencilPrices", "pencilLevels"};
const ItemKind Tanks{"tank", "availableTanks", "currentTank", "tankPrices", "tankLevels"};
// The pen that a rewarded video unlocks ("OpenPen_1").
constexpr int VideoPen = 1;

json Good() {
    return json{{"messageValue", "GOOD"}};
}

// The title data table read by position, as the client reads it.
nlohmann::ordered_json Table(ServerFunctionContext &context, const char *key) {
    std::optional<nlohmann::ordered_json> table = context.TitleJson(key);
    if (!table || !table->is_object())
        throw std::runtime_error(std::string("title data '") + key + "' is missing or no object");
    return *table;
}

const nlohmann::ordered_json &Entry(const nlohmann::ordered_json &table, int id) {
    auto it = table.begin();
    std::advance(it, id);
    return *it;
}

int Whole(const nlohmann::ordered_json &value, const char *what) {
    if (!value.is_number_integer())
        throw std::runtime_error(std::string("title data: ") + what + " is not an integer");
    return value.get<int>();
}

// Any entry but "1" counts as not owned.
std::vector<int> Ownership(ServerFunctionContext &context, const ItemKind &kind) {
    std::vector<int> owned;
    std::stringstream text(context.UserData(kind.listKey).value_or(""));
    for (std::string part; std::getline(text, part, ',');) {
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        owned.push_back(ec == std::errc() && end == part.data() + part.size() && value == 1 ? 1 : 0);
    }
    return owned;
}

bool Owns(const std::vector<int> &owned, int id) {
    return id >= 0 && static_cast<size_t>(id) < owned.size() && owned[static_cast<size_t>(id)] == 1;
}

json Equip(ServerFunctionContext &context, const FunctionArgs &args, const ItemKind &kind) {
    int id = args.Int("currentItem");
    if (!Owns(Ownership(context, kind), id))
        return context.Refuse("NOT_OWNER");
    context.SetUserData(kind.currentKey, std::to_string(id));
    context.Log(std::string("equiped ") + kind.name + " " + std::to_string(id));
    return Good();
}

// The client's prices and ownership list are not trusted: only the item id is taken from the call.
json Unlock(ServerFunctionContext &context, const FunctionArgs &args, const ItemKind &kind) {
    int id = args.Int("currentItem");
    nlohmann::ordered_json levels = Table(context, kind.levelsKey);
    nlohmann::ordered_json prices = Table(context, kind.pricesKey);
    int count = static_cast<int>(std::min(levels.size(), prices.size()));
    if (id < 0 || id >= count)
        throw FunctionArgumentError("currentItem " + std::to_string(id) + " is no " + kind.name);
    std::vector<int> owned = Ownership(context, kind);
    if (Owns(owned, id))
        return context.Refuse("ALREADY_OWNED");
    if (context.Statistic("Level").value_or(1) < Whole(Entry(levels, id), "level"))
        return context.Refuse("LEVEL_PROBLEM");
    const nlohmann::ordered_json &price = Entry(prices, id);
    if (!price.is_object())
        throw std::runtime_error(std::string("title data '") + kind.pricesKey + "': an entry is no object");
    std::vector<std::pair<std::string, int>> cost;
    for (const char *code : {"GL", "GO", "PA"}) {
        int amount = price.contains(code) ? Whole(price[code], code) : 0;
        if (amount > 0)
            cost.emplace_back(code, amount);
    }
    if (!context.Pay(cost))
        return context.Refuse("MONEY_PROBLEM");
    // Pen 1 is paid for by a rewarded video, which the ad service must have seen watched.
    if (&kind == &Pens && id == VideoPen && !context.TakeVideoCompletion("OpenPen_1")) {
        context.Log("no completed OpenPen_1 video");
        return context.Refuse("NOT_VERIFIED");
    }
    if (owned.size() < static_cast<size_t>(count))
        owned.resize(static_cast<size_t>(count), 0);
    owned[static_cast<size_t>(id)] = 1;
    std::string list;
    for (size_t p = 0; p < owned.size(); ++p) {
        list += p ? "," : "";
        list += std::to_string(owned[p]);
    }
    context.SetUserData(kind.listKey, list);
    context.Log(std::string("bought ") + kind.name + " " + std::to_string(id));
    for (const auto &[code, amount] : cost)
        context.Log(code + " -" + std::to_string(amount));
    return Good();
}
} // namespace

void RegisterMenuFunctions(ServerFunctionRegistry &registry) {
    registry.Add("EquipePen", [](ServerFunctionContext &c, const FunctionArgs &a) { return Equip(c, a, Pens); });
    registry.Add("UnlockPen", [](ServerFunctionContext &c, const FunctionArgs &a) { return Unlock(c, a, Pens); });
    registry.Add("EquipeTank", [](ServerFunctionContext &c, const FunctionArgs &a) { return Equip(c, a, Tanks); });
    registry.Add("UnlockTank", [](ServerFunctionContext &c, const FunctionArgs &a) { return Unlock(c, a, Tanks); });
}
