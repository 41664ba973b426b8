// The gun upgrade functions: "ModifyWeapon" starts the upgrade of a gun's next row, "ApplyModifyWeapon"
// writes the branch into the row once the upgrade's time has run out, "ReduceUpgradeTime" shortens it for
// gold or a rewarded video.
//
// A running upgrade lives in the gun's custom data: "timeUpgrade" (server time of its start, moved earlier by
// speed-ups), "itemTimeUpgrade" (the row name; "none" when idle) and "valueTimeUpgrade" (the branch). Prices
// and durations come from the title data ("upgradePrices", "upgradeTimers", "upgradeDraftPrices") for the
// gun's kind and row, never from the client; the rows are upgraded in order, one at a time.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "PlayerStatistics.h"
#include "ServerFunctionRegistry.h"
#include "ServerFunctions.h"

using nlohmann::json;

namespace {
struct GunKind {
    const char *itemId;    // catalog id
    const char *titleName; // member name in the upgrade tables of the title data
    const char *drawing;   // currency code of its drawings
};

const std::array<GunKind, 6> Kinds{{{"PaperGun", "PaperGun", "B1"},
                                    {"BulletGun", "BulletGun", "B2"},
                                    {"LaserGun", "LaserGun", "B3"},
                                    {"ElectricityGun", "ElectricityGun", "B4"},
                                    {"GrenadesGun", "GrenadeGun", "B5"},
                                    {"RocketsGun", "RocketGun", "B6"}}};

const std::array<const char *, 4> Rows{"towerUpgrade1", "towerUpgrade2", "bulletUpgrade1", "bulletUpgrade2"};

// The client's countdown reaches the end a moment after the server does, never before; the slack covers
// the whole seconds both sides round to.
constexpr int64_t ApplySlackSeconds = 2;

const GunKind *KindOf(const std::string &itemId) {
    for (const GunKind &kind : Kinds)
        if (itemId == kind.itemId)
            return &kind;
    return nullptr;
}

int RowOf(const std::string &name) {
    for (size_t row = 0; row < Rows.size(); ++row)
        if (name == Rows[row])
            return static_cast<int>(row);
    return -1;
}

std::optional<int64_t> Number(const std::map<std::string, std::string> &data, const char *key) {
    auto found = data.find(key);
    if (found == data.end())
        return std::nullopt;
    try {
        size_t used = 0;
        int64_t value = std::stoll(found->second, &used);
        if (used != found->second.size())
            return std::nullopt;
        return value;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool Running(const ItemRecord &gun) {
    auto found = gun.customData.find("itemTimeUpgrade");
    return found != gun.customData.end() && RowOf(found->second) >= 0;
}

// The first row still at 0, or -1 when all four are upgraded or a row is unreadable.
int NextRow(const ItemRecord &gun) {
    for (size_t row = 0; row < Rows.size(); ++row) {
        std::optional<int64_t> value = Number(gun.customData, Rows[row]);
        if (!value)
            return -1;
        if (*value == 0)
            return static_cast<int>(row);
    }
    return -1;
}

// Entry `row` (in text order) of the kind's member of a title-data table; an object entry gives its member
// `field`. Nothing when the table, the kind or the entry is missing or no integer.
std::optional<int> TableEntry(ServerFunctionContext &context, const char *key, const GunKind &kind, int row,
                              const char *field = nullptr) {
    std::optional<nlohmann::ordered_json> table = context.TitleJson(key);
    if (!table || !table->is_object() || !table->contains(kind.titleName))
        return std::nullopt;
    const nlohmann::ordered_json &entries = (*table)[kind.titleName];
    if (!entries.is_object() || row < 0 || row >= static_cast<int>(entries.size()))
        return std::nullopt;
    const nlohmann::ordered_json *entry = &std::next(entries.begin(), row).value();
    if (field) {
        if (!entry->is_object() || !entry->contains(field))
            return std::nullopt;
        entry = &(*entry)[field];
    }
    if (!entry->is_number_integer())
        return std::nullopt;
    return std::max(0, entry->get<int>());
}

std::optional<int> Duration(ServerFunctionContext &context, const GunKind &kind, int row) {
    return TableEntry(context, "upgradeTimers", kind, row);
}

// What the player's gold buys of the remaining time: one gold for each started ten minutes, one for
// ten minutes or less.
int SpeedUpPrice(int64_t remaining) {
    float x = static_cast<float>(remaining) / 600.0f;
    return x <= 1.0f ? 1 : static_cast<int>(x) + 1;
}

void NoteDifference(ServerFunctionContext &context, const FunctionArgs &args, const char *name, int charged) {
    if (args.Has(name) && args.Int(name) != charged)
        context.Log(std::string(name) + " " + std::to_string(args.Int(name)) + " asked, " + std::to_string(charged) +
                    " charged");
}

json ModifyWeapon(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<ItemRecord> gun = context.Item(args.Text("InstanceItemID"));
    const GunKind *kind = gun ? KindOf(gun->itemId) : nullptr;
    if (!kind) {
        context.Log("no such gun");
        return context.Refuse("OTHER_PROBLEM");
    }
    if (Running(*gun)) {
        context.Log("an upgrade of this gun is already running");
        return context.Refuse("OTHER_PROBLEM");
    }
    int row = RowOf(args.Text("UpgradeName"));
    int branch = args.Int("UpgradeValue");
    if (row < 0 || branch < 1 || branch > 3 || row != NextRow(*gun)) {
        context.Log("rows are upgraded in order, one branch 1 to 3 each");
        return context.Refuse("OTHER_PROBLEM");
    }
    std::optional<int> paper = TableEntry(context, "upgradePrices", *kind, row, "PA"),
                       glue = TableEntry(context, "upgradePrices", *kind, row, "GL"),
                       gold = TableEntry(context, "upgradePrices", *kind, row, "GO"),
                       drawings = TableEntry(context, "upgradeDraftPrices", *kind, row);
    if (!paper || !glue || !gold || !drawings || !Duration(context, *kind, row)) {
        context.Log(std::string("no upgrade price or time for ") + kind->titleName + " row " + std::to_string(row));
        return context.Refuse("OTHER_PROBLEM");
    }
    NoteDifference(context, args, "PaperPrice", *paper);
    NoteDifference(context, args, "GluePrice", *glue);
    NoteDifference(context, args, "GoldPrice", *gold);
    NoteDifference(context, args, "DraftAmount", *drawings);
    if (!context.Pay({{"PA", *paper}, {"GL", *glue}, {kind->drawing, *drawings}, {"GO", *gold}}))
        return context.Refuse("MONEY_PROBLEM");
    // The start is the server's own clock: a client-sent time could backdate the upgrade.
    context.SetItemData(gun->instanceId, {{"timeUpgrade", std::to_string(context.Now())},
                                          {"itemTimeUpgrade", Rows[static_cast<size_t>(row)]},
                                          {"valueTimeUpgrade", std::to_string(branch)}});
    context.Log(std::string("upgrade ") + Rows[static_cast<size_t>(row)] + " " + std::to_string(branch) + " started");
    return json{{"messageValue", "GOOD"}};
}

json ApplyModifyWeapon(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<ItemRecord> gun = context.Item(args.Text("InstanceItemID"));
    const GunKind *kind = gun ? KindOf(gun->itemId) : nullptr;
    if (!kind)
        return context.Refuse("NO_GUN");
    if (!Running(*gun))
        return context.Refuse("NO_UPGRADE");
    int row = RowOf(gun->customData["itemTimeUpgrade"]);
    std::optional<int64_t> start = Number(gun->customData, "timeUpgrade");
    std::optional<int64_t> branch = Number(gun->customData, "valueTimeUpgrade");
    std::optional<int> duration = Duration(context, *kind, row);
    if (!start || !branch || *branch < 1 || *branch > 3 || !duration) {
        context.Log("the running upgrade is unreadable");
        return context.Refuse("OTHER_PROBLEM");
    }
    if (context.Now() + ApplySlackSeconds < *start + *duration) {
        context.Log(std::to_string(*start + *duration - context.Now()) + " s left");
        return context.Refuse("NOT_READY");
    }
    context.SetItemData(gun->instanceId, {{Rows[static_cast<size_t>(row)], std::to_string(*branch)},
                                          {"timeUpgrade", "0"},
                                          {"itemTimeUpgrade", "none"},
                                          {"valueTimeUpgrade", "0"}});
    PlayerStatistics::Add(context, "UpgradeProgress", 1);
    context.Log(std::string(Rows[static_cast<size_t>(row)]) + " = " + std::to_string(*branch));
    return json{{"messageValue", "GOOD"}};
}

// "GoldPrice" above 0 buys the rest of the time at the server's price; "0" is a rewarded video, which takes
// at most the title data's video bonus off.
json ReduceUpgradeTime(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<ItemRecord> gun = context.Item(args.Text("InstanceItemID"));
    const GunKind *kind = gun ? KindOf(gun->itemId) : nullptr;
    if (!kind || !Running(*gun))
        return context.Refuse("OTHER_PROBLEM");
    int row = RowOf(gun->customData["itemTimeUpgrade"]);
    std::optional<int64_t> start = Number(gun->customData, "timeUpgrade");
    std::optional<int> duration = Duration(context, *kind, row);
    if (!start || !duration)
        return context.Refuse("OTHER_PROBLEM");
    int asked = args.Int("GoldPrice");
    if (asked < 0)
        throw FunctionArgumentError("GoldPrice must not be negative");
    int64_t remaining = *start + *duration - context.Now();
    int64_t newStart = *start;
    if (asked > 0) {
        if (remaining > 0) {
            int price = SpeedUpPrice(remaining);
            NoteDifference(context, args, "GoldPrice", price);
            if (!context.Pay({{"GO", price}}))
                return context.Refuse("MONEY_PROBLEM");
        }
        newStart = std::min(*start, context.Now() - *duration);
    } else {
        int bonus = 0;
        if (std::optional<nlohmann::ordered_json> prefs = context.TitleJson("monetizationPrefs");
            prefs && prefs->is_object() && prefs->contains("TimeRewardByWatchVideo") &&
            (*prefs)["TimeRewardByWatchVideo"].is_number_integer())
            bonus = std::max(0, (*prefs)["TimeRewardByWatchVideo"].get<int>());
        // Each video is one the ad service saw watched to its end, used once.
        if (!context.TakeVideoCompletion("ReduceUpgradeTime")) {
            context.Log("no completed ReduceUpgradeTime video");
            return context.Refuse("NOT_VERIFIED");
        }
        int shift = std::clamp(args.Int("NewTime"), 0, bonus);
        newStart = *start - shift;
    }
    context.SetItemData(gun->instanceId, {{"timeUpgrade", std::to_string(newStart)}});
    context.Log(std::to_string(std::max<int64_t>(0, newStart + *duration - context.Now())) + " s left");
    return json{{"messageValue", "GOOD"}};
}
} // namespace

void RegisterUpgradeFunctions(ServerFunctionRegistry &registry) {
    registry.Add("ModifyWeapon", ModifyWeapon);
    registry.Add("ApplyModifyWeapon", ApplyModifyWeapon);
    registry.Add("ReduceUpgradeTime", ReduceUpgradeTime);
}
