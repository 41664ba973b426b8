// Server-side functions of the account: creation, version, pending rewards, the daily gift, another
// player's balances and equipping a gun.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "FunctionArgs.h"
#include "PendingReward.h"
#include "ServerFunctionContext.h"
#include "ServerFunctionRegistry.h"
#include "ServerFunctions.h"
#include "WeaponData.h"
#include "server/backend/BackendProtocol.h"

using nlohmann::json;

namespace {
constexpr int GiftInterval = 14400;
const char *const GiftClaimedKey = "giftClaimedAt";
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

// The client may send the reward multiplied by the roulette (x2 to x4); anything else is paid plain.
json AppendReward(ServerFunctionContext &context, const FunctionArgs &args) {
    if (!PendingReward::HasBattleReward(context))
        return Good("NO_REWARD");
    PendingReward::Amounts pending = PendingReward::BattleReward(context);
    pending[PendingReward::Gold] = 0;
    const std::pair<const char *, int> sent[] = {{"B1Reward", 0},
                                                 {"B2Reward", 1},
                                                 {"B3Reward", 2},
                                                 {"B4Reward", 3},
                                                 {"B5Reward", 4},
                                                 {"B6Reward", 5},
                                                 {"GlueReward", PendingReward::Glue},
                                                 {"PaperReward", PendingReward::Paper}};
    int multiplier = 0;
    for (int m = 1; m <= 4 && multiplier == 0; ++m) {
        bool matches = true;
        for (const auto &[name, slot] : sent)
            if (static_cast<long long>(args.Int(name, 0)) != static_cast<long long>(pending[slot]) * m)
                matches = false;
        if (matches)
            multiplier = m;
    }
    std::string status = multiplier ? "GOOD" : "ADJUSTED";
    for (int &amount : pending)
        amount =
            static_cast<int>(std::min<long long>(static_cast<long long>(amount) * std::max(1, multiplier), INT32_MAX));
    Credit(context, pending);
    PendingReward::ClearBattleReward(context);
    context.Log("credited x" + std::to_string(std::max(1, multiplier)));
    return Good(status);
}

json GetLevelReward(ServerFunctionContext &context, const FunctionArgs &) {
    if (!PendingReward::HasLevelReward(context))
        return Good("NO_LEVEL");
    int level = context.Statistic("Level").value_or(1);
    LogAmounts(context, PendingReward::LevelReward(level + 1), true);
    return Good();
}

// Answers the level after the call as decimal text, whether or not a level-up was pending.
json LevelUp(ServerFunctionContext &context, const FunctionArgs &) {
    int level = context.Statistic("Level").value_or(1);
    if (!PendingReward::HasLevelReward(context))
        return Good(std::to_string(level));
    ++level;
    Credit(context, PendingReward::LevelReward(level));
    context.SetStatistic("Level", level);
    PendingReward::CheckLevelUp(context);
    return Good(std::to_string(level));
}

json GetGoldsGift(ServerFunctionContext &context, const FunctionArgs &) {
    // The amount is the title data's, not the one the client names.
    int64_t claimed = 0;
    if (std::optional<std::string> text = context.UserData(GiftClaimedKey))
        claimed = std::strtoll(text->c_str(), nullptr, 10);
    if (context.Now() - claimed < GiftInterval)
        return context.Refuse("NOT_READY");
    int gold = 0;
    if (std::optional<nlohmann::ordered_json> prefs = context.TitleJson("monetizationPrefs");
        prefs && prefs->is_object() && prefs->contains("GoldDayGift") && (*prefs)["GoldDayGift"].is_number_integer())
        gold = std::max(0, (*prefs)["GoldDayGift"].get<int>());
    context.ChangeBalance("GO", gold);
    context.SetUserData(GiftClaimedKey, std::to_string(context.Now()));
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
    registry.Add("AppendReward", AppendReward);
    registry.Add("GetLevelReward", GetLevelReward);
    registry.Add("LevelUp", LevelUp);
    registry.Add("GetGoldsGift", GetGoldsGift);
    registry.Add("GetUserVirtualCurrency", GetUserVirtualCurrency);
    registry.Add("EquipeWeapon", EquipeWeapon);
}
