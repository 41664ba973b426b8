// Server-side functions of the base-gun research and of gun creation. The client writes the research's
// start ("TimeBasaGun", "InvestigateGun") as user data itself; the write check below keeps the server's own
// copy of the start on its own clock, and only that copy decides when a research has ended.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "FunctionArgs.h"
#include "ServerFunctionContext.h"
#include "ServerFunctionRegistry.h"
#include "ServerFunctions.h"
#include "PlayerStatistics.h"
#include "WeaponData.h"

using nlohmann::json;

namespace {
constexpr int KindCount = 6;
const std::array<const char *, KindCount> GunIds{"PaperGun",       "BulletGun",   "LaserGun",
                                                 "ElectricityGun", "GrenadesGun", "RocketsGun"};
// The client's built-in tables, used while the title data lacks its own.
constexpr std::array<int, KindCount> DefaultOpenLevels{1, 3, 5, 8, 11, 14};
constexpr std::array<int, KindCount> DefaultResearchTimes{60, 60, 60, 60, 60, 60};

const char *const TimeKey = "TimeBasaGun";
const char *const GunKey = "InvestigateGun";
const char *const OpenKey = "OpenBasaGun";
const char *const IdleTime = "999999";
const char *const IdleGun = "none";
// The research as the server saw it start: kept by the server only, out of the clients' reach.
const char *const ShadowGunKey = "ResearchGun";
const char *const ShadowStartKey = "ResearchStart";

// How far before the server's clock a client-sent start may lie: the server time the client asked for
// just before its write.
constexpr long long StartSlack = 30;
// The client's countdown steps in whole seconds of its own clock; an end seen this much early still counts.
constexpr long long EndSlack = 2;
constexpr int GunDurability = 8;
constexpr size_t MaxGunNameCharacters = 32;

json Status(const std::string &status) {
    return json{{"messageValue", status}};
}

std::optional<int> KindOf(const std::string &itemId) {
    for (int k = 0; k < KindCount; ++k)
        if (itemId == GunIds[static_cast<size_t>(k)])
            return k;
    return std::nullopt;
}

std::optional<long long> Whole(const std::string &text) {
    if (text.empty())
        return std::nullopt;
    size_t used = 0;
    try {
        long long value = std::stoll(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

int OpenBaseGunIndex(ServerFunctionContext &context) {
    std::optional<std::string> text = context.UserData(OpenKey);
    std::optional<long long> value = text ? Whole(*text) : std::nullopt;
    return value ? static_cast<int>(*value) : 0;
}

// A research table of the title data, taken by position as kinds 0 to 5, as the client reads it.
std::array<int, KindCount> KindTable(ServerFunctionContext &context, const std::string &key,
                                     const std::array<int, KindCount> &fallback) {
    std::optional<nlohmann::ordered_json> table = context.TitleJson(key);
    if (!table || !table->is_object() || table->size() < KindCount)
        return fallback;
    std::array<int, KindCount> values = fallback;
    size_t k = 0;
    for (const auto &[name, value] : table->items()) {
        if (k == KindCount)
            break;
        if (!value.is_number_integer())
            return fallback;
        values[k++] = value.get<int>();
    }
    return values;
}

int ResearchTime(ServerFunctionContext &context, int kind) {
    return KindTable(context, "createBasaGunTime", DefaultResearchTimes)[static_cast<size_t>(kind)];
}

struct Research {
    int kind = 0;
    long long start = 0;
};

// The running research the server has seen start, when it is the next base gun.
std::optional<Research> RunningResearch(ServerFunctionContext &context) {
    std::optional<std::string> gun = context.UserData(ShadowGunKey);
    std::optional<std::string> startText = context.UserData(ShadowStartKey);
    if (!gun || !startText)
        return std::nullopt;
    std::optional<int> kind = KindOf(*gun);
    std::optional<long long> start = Whole(*startText);
    if (!kind || !start || *kind != OpenBaseGunIndex(context) + 1)
        return std::nullopt;
    return Research{*kind, *start};
}

// The server's copy and the client's key move together, so a reload shows the start the server holds.
void SetStart(ServerFunctionContext &context, const Research &research) {
    context.SetUserData(ShadowGunKey, GunIds[static_cast<size_t>(research.kind)]);
    context.SetUserData(ShadowStartKey, std::to_string(research.start));
}

// A research start written by the client: only the next base gun, only from its open level, and only with a
// start the server's clock allows. The stored start is the server's, written back into "TimeBasaGun".
void CheckResearchWrite(ServerFunctionContext &context, std::map<std::string, std::string> &data) {
    auto gun = data.find(GunKey);
    auto time = data.find(TimeKey);
    if (gun == data.end() && time == data.end())
        return;
    if (gun == data.end())
        throw FunctionArgumentError("'TimeBasaGun' is written together with 'InvestigateGun'");
    if (gun->second == IdleGun) {
        // The client clears its keys before it asks for the end; the server's copy stays for that call.
        data[TimeKey] = IdleTime;
        return;
    }
    std::optional<int> kind = KindOf(gun->second);
    if (!kind)
        throw FunctionArgumentError("'InvestigateGun' names no base gun");
    if (*kind != OpenBaseGunIndex(context) + 1)
        throw FunctionArgumentError("base guns are researched in order");
    int level = context.Statistic("Level").value_or(0);
    if (level < KindTable(context, "createBasaGunOpenLevel", DefaultOpenLevels)[static_cast<size_t>(*kind)])
        throw FunctionArgumentError("the player's level is below this base gun's open level");

    std::optional<Research> running = RunningResearch(context);
    Research research{*kind, context.Now()};
    if (running && running->kind == *kind) {
        research.start = running->start; // a repeated start keeps the time already researched
    } else if (time != data.end()) {
        std::optional<long long> sent = Whole(time->second);
        if (sent && *sent <= context.Now() && *sent >= context.Now() - StartSlack)
            research.start = *sent;
    }
    SetStart(context, research);
    data[TimeKey] = std::to_string(research.start);
}

// Advances "OpenBasaGun" when the server's own copy of the research has run its time. Safe to call again:
// the copy is used up by the first call.
json OpenBaseGun(ServerFunctionContext &context, const FunctionArgs &) {
    std::optional<Research> research = RunningResearch(context);
    if (!research) {
        context.Log("no research to finish");
        return Status("NO_RESEARCH");
    }
    long long left = research->start + ResearchTime(context, research->kind) - context.Now();
    if (left > EndSlack) {
        // The client has already cleared its keys: put the running research back for its next reload.
        context.SetUserData(TimeKey, std::to_string(research->start));
        context.SetUserData(GunKey, GunIds[static_cast<size_t>(research->kind)]);
        context.Log("research of " + std::string(GunIds[static_cast<size_t>(research->kind)]) + " ends in " +
                    std::to_string(left) + " s");
        return Status("NOT_READY");
    }
    context.SetUserData(OpenKey, std::to_string(research->kind));
    context.SetUserData(ShadowGunKey, IdleGun);
    context.SetUserData(ShadowStartKey, "0");
    context.SetUserData(TimeKey, IdleTime);
    context.SetUserData(GunKey, IdleGun);
    context.Log("base gun " + std::to_string(research->kind) + " researched");
    return Status("GOOD");
}

// Gold price of the rest of a research, as the client shows it: a tenth of an hour per gold, at least one.
int SpeedUpPrice(long long secondsLeft) {
    float x = static_cast<float>(secondsLeft) / 600.0f;
    return x < 1.0f ? 1 : static_cast<int>(x);
}

// "GoldPrice" above 0 buys the rest of the research at the server's price; "0" is the rewarded video, whose
// bonus is the title data's. "NewTime" is not trusted either way.
json ReduceInvestigateTime(ServerFunctionContext &context, const FunctionArgs &args) {
    int sentPrice = args.Int("GoldPrice");
    if (sentPrice < 0)
        throw FunctionArgumentError("'GoldPrice' must not be negative");
    std::optional<Research> research = RunningResearch(context);
    if (!research)
        return context.Refuse("OTHER_PROBLEM");
    int duration = ResearchTime(context, research->kind);
    long long left = research->start + duration - context.Now();
    if (sentPrice > 0) {
        if (left <= 0) {
            context.Log("the research has already ended");
            return Status("GOOD");
        }
        int price = SpeedUpPrice(left);
        if (!context.Pay({{"GO", price}}))
            return context.Refuse("MONEY_PROBLEM");
        research->start = context.Now() - duration;
        context.Log("paid " + std::to_string(price) + " gold");
    } else {
        int bonus = 0;
        if (std::optional<nlohmann::ordered_json> prefs = context.TitleJson("monetizationPrefs");
            prefs && prefs->is_object() && prefs->contains("TimeRewardByWatchVideo") &&
            (*prefs)["TimeRewardByWatchVideo"].is_number_integer())
            bonus = std::max(0, (*prefs)["TimeRewardByWatchVideo"].get<int>());
        // Each video is one the ad service saw watched to its end, used once.
        if (!context.TakeVideoCompletion("ReduceInvestigateTime")) {
            context.Log("no completed ReduceInvestigateTime video");
            return context.Refuse("NOT_VERIFIED");
        }
        research->start -= bonus;
        context.Log("video bonus " + std::to_string(bonus) + " s");
    }
    SetStart(context, *research);
    context.SetUserData(TimeKey, std::to_string(research->start));
    return Status("GOOD");
}

// At most MaxGunNameCharacters characters, cut on a character boundary.
std::string GunNameOf(const std::string &typed) {
    size_t characters = 0;
    for (size_t i = 0; i < typed.size(); ++i)
        if ((static_cast<unsigned char>(typed[i]) & 0xC0) != 0x80 && characters++ == MaxGunNameCharacters)
            return typed.substr(0, i);
    return typed;
}

// A new gun of a researched base gun in a free open cell, for the catalog's paper and glue. The client's
// prices and durability are not used.
json CreateWeapon(ServerFunctionContext &context, const FunctionArgs &args) {
    std::string itemId = args.Text("ItemId");
    std::optional<int> kind = KindOf(itemId);
    if (!kind || *kind > OpenBaseGunIndex(context)) {
        context.Log("base gun " + itemId.substr(0, 64) + " is not researched");
        return context.Refuse("OTHER_PROBLEM");
    }
    std::optional<std::string> cellsText = context.UserData("OpenCells");
    std::optional<long long> openCells = cellsText ? Whole(*cellsText) : std::nullopt;
    long long cells = std::min<long long>(9, openCells ? *openCells + 1 : 0);
    if (static_cast<long long>(context.Items().size()) >= cells) {
        context.Log("no free cell");
        return context.Refuse("OTHER_PROBLEM");
    }
    std::optional<CatalogRecord> entry = context.CatalogItem(itemId);
    if (!entry) {
        context.Log("no catalog entry for " + itemId);
        return context.Refuse("OTHER_PROBLEM");
    }
    std::vector<std::pair<std::string, int>> price;
    for (const auto &[code, amount] : entry->prices)
        if ((code == "PA" || code == "GL") && amount > 0)
            price.emplace_back(code, amount);
    if (!context.Pay(price))
        return context.Refuse("MONEY_PROBLEM");
    std::map<std::string, std::string> data = WeaponData::NewGun(GunNameOf(args.Text("GunName", "")), false, GunDurability);
    int paidGlue = 0, paidPaper = 0;
    for (const auto &[code, amount] : price)
        (code == "GL" ? paidGlue : paidPaper) = amount;
    WeaponData::SetPaid(data, paidGlue, paidPaper);
    ItemRecord gun = context.GrantItem(itemId, data);
    PlayerStatistics::Add(context, "GunsMade", 1);
    context.Log("created " + itemId + " " + gun.instanceId);
    return Status("GOOD");
}
} // namespace

void RegisterResearchFunctions(ServerFunctionRegistry &registry) {
    registry.AddUserDataWriteCheck(CheckResearchWrite);
    registry.Add("OpenBaseGun", OpenBaseGun);
    registry.Add("ReduceInvestigateTime", ReduceInvestigateTime);
    registry.Add("CreateWeapon", CreateWeapon);
}
