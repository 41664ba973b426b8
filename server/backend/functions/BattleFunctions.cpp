// The battle's server-side functions: "BreakWeapon", "FinishRound", "UpdateFinishRound", "GetGoldsInBattle".
//
// A battle on the server is the user-data record "battleState" (JSON text, private):
//   {"weapon": item instance id, "gun": its catalog id, "started": server time,
//    "outcome": "" until "FinishRound" | "win" | "loss" | "none", "updated": bool, "golds": crates paid}
// "BreakWeapon" opens it (one durability point per battle); "FinishRound" is accepted once per opened
// battle; "UpdateFinishRound" once, after a "none" result; gold crates only while the battle is open.
//
// The pending battle reward that "GetReward" pays out is the user-data record "battleReward" (JSON text,
// private), written together with "hasReward" = "true":
//   {"RoundRslt": "win"|"loss"|"none", "RoundDmg": int, "RoundKills": int, "RoundGun": catalog id or "none",
//    "paperReward": int, "glueReward": int, "goldReward": 0,
//    "drawing": "B1".."B6" (the battle gun's drawing currency, "" for none)}
// The amounts are final; "GetReward" decides the drawing by its own chance roll and clears "hasReward".
// "UpdateFinishRound" rewrites the record with the final outcome while "hasReward" is still "true".
//
// A level-up is flagged by "newLevel" = "true" once "AmountDamage" reaches the damage of the level after
// the statistic "Level" in the title data's "levelProgressions".
#include <algorithm>
#include <array>
#include <string>

#include "ServerFunctionRegistry.h"
#include "ServerFunctions.h"

using nlohmann::json;

namespace {
constexpr const char *StateKey = "battleState";
constexpr const char *RewardKey = "battleReward";
// The most enemies one battle has (a room of eight).
constexpr int MaxEnemies = 7;
constexpr int FallbackTankHealth = 280;
constexpr int FallbackGoldsAmount = 1;
// A crate falls at most once per round of the longest mode.
constexpr int MaxGoldCrates = 26;

const std::array<std::pair<const char *, const char *>, 6> gunDrawings{{{"PaperGun", "B1"},
                                                                        {"BulletGun", "B2"},
                                                                        {"LaserGun", "B3"},
                                                                        {"ElectricityGun", "B4"},
                                                                        {"GrenadesGun", "B5"},
                                                                        {"RocketsGun", "B6"}}};

std::string DrawingOf(const std::string &gun) {
    for (const auto &[id, code] : gunDrawings)
        if (gun == id)
            return code;
    return "";
}

bool IsGun(const std::string &itemId) {
    return !DrawingOf(itemId).empty();
}

json ReadRecord(ServerFunctionContext &context, const char *key) {
    std::optional<std::string> text = context.UserData(key);
    if (!text || text->empty())
        return json();
    json record = json::parse(*text, nullptr, false);
    if (!record.is_object()) {
        context.Log(std::string("unreadable ") + key + " record replaced");
        return json();
    }
    return record;
}

void WriteRecord(ServerFunctionContext &context, const char *key, const json &record) {
    context.SetUserData(key, record.dump());
}

// Every enemy destroyed twice over (heals, a shield, overkill of the last shot) is more than any battle
// can deal.
int MaxBattleDamage(ServerFunctionContext &context) {
    int health = 0;
    if (std::optional<nlohmann::ordered_json> prefs = context.TitleJson("tankPrefs"); prefs && prefs->is_object())
        for (const auto &[name, value] : prefs->items())
            if (name.ends_with("_Health") && value.is_number())
                health = std::max(health, value.get<int>());
    if (health <= 0)
        health = FallbackTankHealth;
    return MaxEnemies * 2 * health;
}

int GoldsAmount(ServerFunctionContext &context) {
    std::optional<nlohmann::ordered_json> prefs = context.TitleJson("droppedObjsPrefs");
    if (prefs && prefs->is_object() && prefs->contains("goldsAmount") && (*prefs)["goldsAmount"].is_number_integer())
        return std::max(0, (*prefs)["goldsAmount"].get<int>());
    return FallbackGoldsAmount;
}

std::string Outcome(const FunctionArgs &args, bool allowNone) {
    std::string outcome = args.Text("RoundRslt");
    if (outcome == "win" || outcome == "loss" || (allowNone && outcome == "none"))
        return outcome;
    throw FunctionArgumentError("RoundRslt must be win, loss" + std::string(allowNone ? " or none" : ""));
}

json Reward(const std::string &outcome, int damage, int kills, const std::string &gun) {
    bool win = outcome == "win";
    return json{{"RoundRslt", outcome},
                {"RoundDmg", damage},
                {"RoundKills", kills},
                {"RoundGun", IsGun(gun) ? gun : "none"},
                {"paperReward", 20 + damage / 4 + (win ? 30 : 0)},
                {"glueReward", 5 * kills + (win ? 10 : 0)},
                {"goldReward", 0},
                {"drawing", DrawingOf(gun)}};
}

void CountResult(ServerFunctionContext &context, const std::string &outcome) {
    if (outcome == "win")
        context.SetStatistic("Wins", context.Statistic("Wins").value_or(0) + 1);
    else if (outcome == "loss")
        context.SetStatistic("Losses", context.Statistic("Losses").value_or(0) + 1);
}

void FlagLevelUp(ServerFunctionContext &context, int amountDamage) {
    std::optional<nlohmann::ordered_json> table = context.TitleJson("levelProgressions");
    if (!table || !table->is_object())
        return;
    int level = context.Statistic("Level").value_or(1);
    std::string next = std::to_string(level + 1);
    if (table->contains(next) && (*table)[next].is_number() && amountDamage >= (*table)[next].get<int>())
        context.SetUserData("newLevel", "true");
}

json BreakWeapon(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<ItemRecord> item = context.Item(args.Text("InstanceItemID"));
    if (!item || !IsGun(item->itemId))
        return context.Refuse("NO_GUN");
    int durability = 0;
    try {
        durability = std::stoi(item->customData["currentDurability"]);
    } catch (const std::exception &) {
        durability = 0;
    }
    if (durability <= 0)
        return context.Refuse("BROKEN_GUN");
    context.SetItemData(item->instanceId, {{"currentDurability", std::to_string(durability - 1)}});
    WriteRecord(context, StateKey,
                json{{"weapon", item->instanceId},
                     {"gun", item->itemId},
                     {"started", context.Now()},
                     {"outcome", ""},
                     {"updated", false},
                     {"golds", 0}});
    return json{{"messageValue", "GOOD"}, {"currentDurability", durability - 1}};
}

json FinishRound(ServerFunctionContext &context, const FunctionArgs &args) {
    std::string outcome = Outcome(args, true);
    json state = ReadRecord(context, StateKey);
    if (!state.is_object())
        return context.Refuse("NO_BATTLE");
    if (!state.value("outcome", std::string()).empty())
        return context.Refuse("ALREADY_SAVED");

    int bound = MaxBattleDamage(context);
    int reported = args.Int("RoundDmg");
    int damage = std::clamp(reported, 0, bound);
    if (damage != reported)
        context.Log("RoundDmg " + std::to_string(reported) + " held to " + std::to_string(damage));
    int kills = std::clamp(args.Int("RoundKills"), 0, MaxEnemies);
    // The gun of the battle is the one the battle was opened with, whatever the client names.
    std::string gun = state.value("gun", std::string("none"));

    int amountDamage = context.Statistic("AmountDamage").value_or(0) + damage;
    context.SetStatistic("AmountDamage", amountDamage);
    context.SetStatistic("Kills", context.Statistic("Kills").value_or(0) + kills);
    CountResult(context, outcome);
    FlagLevelUp(context, amountDamage);

    state["outcome"] = outcome;
    WriteRecord(context, StateKey, state);
    WriteRecord(context, RewardKey, Reward(outcome, damage, kills, gun));
    context.SetUserData("hasReward", "true");
    return json{{"messageValue", "GOOD"}};
}

json UpdateFinishRound(ServerFunctionContext &context, const FunctionArgs &args) {
    std::string outcome = Outcome(args, false);
    json state = ReadRecord(context, StateKey);
    if (!state.is_object() || state.value("outcome", std::string()) != "none" || state.value("updated", false))
        return context.Refuse("NOTHING_TO_UPDATE");
    CountResult(context, outcome);
    state["updated"] = true;
    WriteRecord(context, StateKey, state);
    json reward = ReadRecord(context, RewardKey);
    if (reward.is_object() && context.UserData("hasReward").value_or("") == "true")
        WriteRecord(context, RewardKey,
                    Reward(outcome, reward.value("RoundDmg", 0), reward.value("RoundKills", 0),
                           reward.value("RoundGun", std::string("none"))));
    return json{{"messageValue", "GOOD"}};
}

json GetGoldsInBattle(ServerFunctionContext &context, const FunctionArgs &args) {
    int asked = args.Int("Golds");
    json state = ReadRecord(context, StateKey);
    std::string outcome = state.is_object() ? state.value("outcome", std::string()) : "";
    // A battle whose result is final is over; a "none" result still has its tank's team playing, but its
    // own tank is gone and picks up nothing either.
    if (!state.is_object() || !outcome.empty())
        return context.Refuse("NO_BATTLE");
    int crates = state.value("golds", 0);
    if (crates >= MaxGoldCrates)
        return context.Refuse("TOO_MANY_CRATES");
    int amount = GoldsAmount(context);
    if (asked != amount)
        context.Log("Golds " + std::to_string(asked) + " asked, " + std::to_string(amount) + " paid");
    context.ChangeBalance("GO", amount);
    state["golds"] = crates + 1;
    WriteRecord(context, StateKey, state);
    return json{{"messageValue", "GOOD"}, {"Golds", amount}};
}
} // namespace

void RegisterBattleFunctions(ServerFunctionRegistry &registry) {
    registry.Add("BreakWeapon", BreakWeapon);
    registry.Add("FinishRound", FinishRound);
    registry.Add("UpdateFinishRound", UpdateFinishRound);
    registry.Add("GetGoldsInBattle", GetGoldsInBattle);
}
