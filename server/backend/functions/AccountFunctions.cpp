// Server-side functions of the account: creation, version, pending rewards, the daily gift, another
// player's balances and equipping a gun.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "DailyGift.h"
#include "FunctionArgs.h"
#include "PendingReward.h"
#include "PlayerStatistics.h"
#include "ServerFunctionContext.h"
#include "ServerFunctionRegistry.h"
#include "ServerFunctions.h"
#include "WeaponData.h"
#include "server/backend/BackendProtocol.h"

using nlohmann::json;

namespace {
// The highest level whose reward has been paid: a level is paid once, whatever its statistic did since.
const char *const LevelPaidKey = "levelPaid";
// The roulette's sectors in the wheel's order (every 60 degrees from 0), drawn with equal odds as the wheel
// stops on each with equal odds.
constexpr int SectorMultipliers[] = {4, 2, 3, 2, 3, 2};
const char *const Regions[] = {"RU", "EN", "CN", "DE"};
const char *const RewardNames[] = {"b1Reward", "b2Reward",   "b3Reward",   "b4Reward",   "b5Reward",
                                   "b6Reward", "glueReward", "goldReward", "paperReward"};

struct DefaultKey {
    const char *key;
    const char *value;
    UserDataPermission permission;
};

// Every user-data key a player's client reads, in its format.
const DefaultKey DefaultKeys[] = {
    {"IconID", "0", UserDataPermission::Public},
    {"Region", "RU", UserDataPermission::Public},
    {"Visibility", "1,1,1,1,1,1,1,1,1", UserDataPermission::Public},
    {"playerVersion", "0", UserDataPermission::Private},
    {"CompleteData", "false", UserDataPermission::Private},
    {"OpenCells", "2", UserDataPermission::Private},
    {"OpenBasaGun", "0", UserDataPermission::Private},
    {"TimeBasaGun", "999999", UserDataPermission::Private},
    {"InvestigateGun", "none", UserDataPermission::Private},
    {"TimeGiftDay", "0", UserDataPermission::Private},
    {"tutorialMenu", "0,0,1,0", UserDataPermission::Public},
    {"countСollectionGun", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", UserDataPermission::Public},
    {"hasReward", "false", UserDataPermission::Private},
    {"newLevel", "false", UserDataPermission::Private},
    {"currentPen", "0", UserDataPermission::Private},
    {"currentTank", "0", UserDataPermission::Private},
    {"availablePens", "1,0,0,0,0,0,0,0,0", UserDataPermission::Private},
    {"availableTanks", "1,0,0,0,0,0,0,0,0", UserDataPermission::Private},
};

const std::pair<const char *, int> DefaultStatistics[] = {{"AmountDamage", 0},   {"Level", 1},    {"Wins", 0},
                                                          {"Losses", 0},         {"GunsMade", 0}, {"GunsSold", 0},
                                                          {"UpgradeProgress", 0}};

json Good(const std::string &status = "GOOD") {
    return json{{"messageValue", status}};
}

// Writes the keys and statistics that are missing; what the player has is kept.
void FillMissingDefaults(ServerFunctionContext &context) {
    for (const DefaultKey &entry : DefaultKeys)
        if (!context.UserData(entry.key))
            context.SetUserData(entry.key, entry.value, entry.permission);
    for (const auto &[name, value] : DefaultStatistics)
        if (!context.Statistic(name))
            context.SetStatistic(name, value);
}

// A new account: every key, every statistic and the starter gun, in the login's transaction.
void SetUpAccount(ServerFunctionContext &context) {
    FillMissingDefaults(context);
    context.GrantItem("PaperGun", WeaponData::NewGun("Paper", true, 3));
}

// The shortest text that reads back as the same 32-bit float, as the client stores its version.
std::string FloatText(double value) {
    float f = static_cast<float>(value);
    char buffer[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buffer, nullptr) == f)
            break;
    }
    return buffer;
}

// The reward as log pairs: a name line, then its amount.
void LogAmounts(ServerFunctionContext &context, const PendingReward::Amounts &amounts, bool withGold) {
    for (size_t i = 0; i < amounts.size(); ++i) {
        if (i == PendingReward::Gold && !withGold)
            continue;
        context.Log(RewardNames[i]);
        context.Log(std::to_string(amounts[i]));
    }
}

void Credit(ServerFunctionContext &context, const PendingReward::Amounts &amounts) {
    for (size_t i = 0; i < amounts.size(); ++i)
        if (amounts[i] > 0)
            context.ChangeBalance(std::string(BackendProtocol::CurrencyCodes[i]), amounts[i]);
}

json CreateUserFirstTimePart1(ServerFunctionContext &context, const FunctionArgs &args) {
    std::string region = args.Text("Region", "RU");
    if (std::find(std::begin(Regions), std::end(Regions), region) == std::end(Regions))
        region = "RU";
    double version = args.Number("Version");
    FillMissingDefaults(context);
    context.SetUserData("Region", region, UserDataPermission::Public);
    context.SetUserData("playerVersion", FloatText(version));
    context.Log("account part 1 for " + context.PlayerId());
    return Good();
}

json CreateUserFirstTimePart2(ServerFunctionContext &context, const FunctionArgs &) {
    FillMissingDefaults(context);
    context.SetUserData("CompleteData", "true");
    context.Log("account complete for " + context.PlayerId());
    return Good();
}

json UpdatePlayerVersion(ServerFunctionContext &context, const FunctionArgs &args) {
    double version = args.Number("Version");
    context.SetUserData("playerVersion", FloatText(version));
    return Good();
}

json GetReward(ServerFunctionContext &context, const FunctionArgs &) {
    // "ChanceToGetBP" comes from the client and is not trusted: the battle result decided the drawings.
    if (!PendingReward::HasBattleReward(context))
        return Good("NO_REWARD");
    LogAmounts(context, PendingReward::BattleReward(context), false);
    return Good();
}

// The roulette's sector of the pending battle reward, once drawn; -1 before.
int DrawnSector(ServerFunctionContext &context) {
    std::optional<std::string> text = context.UserData(PendingReward::SectorKey);
    if (!text || text->size() != 1 || (*text)[0] < '0' || (*text)[0] > '5')
        return -1;
    return (*text)[0] - '0';
}

// The roulette of the battle-reward screen: the server draws its sector, once per pending reward and only
// after a rewarded video "GetX4Reward" that the ad service saw completed; the wheel then stops there.
json SpinRoulette(ServerFunctionContext &context, const FunctionArgs &) {
    if (!PendingReward::HasBattleReward(context))
        return Good("NO_REWARD");
    int sector = DrawnSector(context);
    if (sector < 0) {
        if (!context.TakeVideoCompletion("GetX4Reward")) {
            context.Log("no completed GetX4Reward video");
            return context.Refuse("NOT_VERIFIED");
        }
        sector = static_cast<int>(context.Random(std::size(SectorMultipliers)));
        context.SetUserData(PendingReward::SectorKey, std::to_string(sector));
    }
    return json{{"messageValue", "GOOD"}, {"Sector", sector}, {"Multiplier", SectorMultipliers[sector]}};
}

// Pays the pending reward times the roulette's drawn multiplier, or once when no wheel was spun. What the
// client sends is only compared: a client that shows other amounts is told "ADJUSTED".
json AppendReward(ServerFunctionContext &context, const FunctionArgs &args) {
    if (!PendingReward::HasBattleReward(context))
        return Good("NO_REWARD");
    PendingReward::Amounts pending = PendingReward::BattleReward(context);
    pending[PendingReward::Gold] = 0;
    int sector = DrawnSector(context);
    int multiplier = sector < 0 ? 1 : SectorMultipliers[sector];
    for (int &amount : pending)
        amount = PlayerStatistics::SaturatedSum(0, static_cast<int64_t>(amount) * multiplier);
    const std::pair<const char *, int> sent[] = {{"B1Reward", 0},
                                                 {"B2Reward", 1},
                                                 {"B3Reward", 2},
                                                 {"B4Reward", 3},
                                                 {"B5Reward", 4},
                                                 {"B6Reward", 5},
                                                 {"GlueReward", PendingReward::Glue},
                                                 {"PaperReward", PendingReward::Paper}};
    bool matches = true;
    json answer = json::object();
    for (const auto &[name, slot] : sent) {
        if (args.Int(name, 0) != pending[slot])
            matches = false;
        answer[name] = pending[slot];
    }
    Credit(context, pending);
    PendingReward::ClearBattleReward(context);
    context.Log("credited x" + std::to_string(multiplier));
    answer["messageValue"] = matches ? "GOOD" : "ADJUSTED";
    answer["Multiplier"] = multiplier;
    return answer;
}

// The level whose reward "LevelUp" pays next: the one after the player's, when the damage total has
// reached it and it has not been paid before.
std::optional<int> NextPaidLevel(ServerFunctionContext &context, int level) {
    if (!PendingReward::HasLevelReward(context))
        return std::nullopt;
    int reached = PlayerStatistics::LevelOf(context, context.Statistic("AmountDamage").value_or(0));
    if (level + 1 > reached)
        return std::nullopt;
    return level + 1;
}

int LevelPaid(ServerFunctionContext &context, int level) {
    std::optional<std::string> text = context.UserData(LevelPaidKey);
    if (!text)
        return level;
    char *end = nullptr;
    long paid = std::strtol(text->c_str(), &end, 10);
    return end && *end == '\0' && !text->empty() ? static_cast<int>(std::clamp<long>(paid, 0, INT32_MAX)) : level;
}

json GetLevelReward(ServerFunctionContext &context, const FunctionArgs &) {
    int level = PlayerStatistics::Level(context);
    std::optional<int> next = NextPaidLevel(context, level);
    if (!next) {
        PendingReward::CheckLevelUp(context);
        return Good("NO_LEVEL");
    }
    bool paid = *next <= LevelPaid(context, level);
    LogAmounts(context, paid ? PendingReward::Amounts{} : PendingReward::LevelReward(*next), true);
    return Good();
}

// Answers the level after the call as decimal text, whether or not a level-up was pending. The level
// follows "AmountDamage" through the level table, one level per call, each level's reward paid once.
json LevelUp(ServerFunctionContext &context, const FunctionArgs &) {
    int level = PlayerStatistics::Level(context);
    std::optional<int> next = NextPaidLevel(context, level);
    if (!next) {
        PendingReward::CheckLevelUp(context);
        return Good(std::to_string(level));
    }
    level = *next;
    if (level > LevelPaid(context, level - 1)) {
        Credit(context, PendingReward::LevelReward(level));
        context.SetUserData(LevelPaidKey, std::to_string(level));
    } else {
        context.Log("level " + std::to_string(level) + " was paid before");
    }
    context.SetStatistic("Level", level);
    PendingReward::CheckLevelUp(context);
    return Good(std::to_string(level));
}

json GetGoldsGift(ServerFunctionContext &context, const FunctionArgs &) {
    // The amount is the title data's, not the one the client names; the time is the server's own.
    if (!DailyGift::Claim(context))
        return context.Refuse("NOT_READY");
    int gold = 0;
    if (std::optional<nlohmann::ordered_json> prefs = context.TitleJson("monetizationPrefs");
        prefs && prefs->is_object() && prefs->contains("GoldDayGift") && (*prefs)["GoldDayGift"].is_number_integer())
        gold = std::max(0, (*prefs)["GoldDayGift"].get<int>());
    context.ChangeBalance("GO", gold);
    context.Log("goldReward");
    context.Log(std::to_string(gold));
    return Good();
}

json GetUserVirtualCurrency(ServerFunctionContext &context, const FunctionArgs &args) {
    std::string other = args.Text("OtherPlayerId");
    json answer = {{"b1", 0},          {"b2", 0}, {"b3", 0},           {"b4", 0},
                   {"b5", 0},          {"b6", 0}, {"glueCurrency", 0}, {"paperCurrency", 0},
                   {"goldCurrency", 0}};
    if (!context.PlayerExists(other)) {
        answer["messageValue"] = "NO_PLAYER";
        return answer;
    }
    // What the owner hides on its card is not handed out either: flags 5 paper, 6 glue, 7 gold, 8 drawings.
    std::map<std::string, std::string> data = context.PublicUserDataOf(other);
    std::vector<std::string> flags;
    std::stringstream visibility(data.count("Visibility") ? data["Visibility"] : "");
    for (std::string part; std::getline(visibility, part, ',');)
        flags.push_back(part);
    auto shown = [&](size_t flag) { return flag < flags.size() && flags[flag] == "1"; };
    for (const auto &[code, amount] : context.BalancesOf(other)) {
        if (code.size() == 2 && code[0] == 'B' && shown(8))
            answer[std::string("b") + code[1]] = amount;
        else if (code == "GL" && shown(6))
            answer["glueCurrency"] = amount;
        else if (code == "GO" && shown(7))
            answer["goldCurrency"] = amount;
        else if (code == "PA" && shown(5))
            answer["paperCurrency"] = amount;
    }
    answer["messageValue"] = "GOOD";
    return answer;
}

// Equips one of the caller's own guns; every other gun of the caller is taken off.
json EquipeWeapon(ServerFunctionContext &context, const FunctionArgs &args) {
    std::string equip = args.Text("InstanceItemIDEquipe");
    if (!context.Item(equip))
        return context.Refuse("NOT_OWNER");
    for (const ItemRecord &item : context.Items())
        if (item.instanceId != equip)
            context.SetItemData(item.instanceId, {{"equiped", "false"}});
    context.SetItemData(equip, {{"equiped", "true"}});
    context.Log("equiped " + equip);
    return Good();
}
} // namespace

void RegisterAccountFunctions(ServerFunctionRegistry &registry) {
    registry.SetAccountSetup(SetUpAccount);
    registry.Add("CreateUserFirstTimePart1", CreateUserFirstTimePart1);
    registry.Add("CreateUserFirstTimePart2", CreateUserFirstTimePart2);
    registry.Add("UpdatePlayerVersion", UpdatePlayerVersion);
    registry.Add("GetReward", GetReward);
    registry.Add("SpinRoulette", SpinRoulette);
    registry.Add("AppendReward", AppendReward);
    registry.Add("GetLevelReward", GetLevelReward);
    registry.Add("LevelUp", LevelUp);
    registry.Add("GetGoldsGift", GetGoldsGift);
    registry.AddUserDataWriteCheck(DailyGift::CheckTimeWrite);
    registry.Add("GetUserVirtualCurrency", GetUserVirtualCurrency);
    registry.Add("EquipeWeapon", EquipeWeapon);
}
