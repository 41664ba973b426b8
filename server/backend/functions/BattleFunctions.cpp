// The battle's server-side functions: "BreakWeapon", "FinishRound", "UpdateFinishRound", "GetGoldsInBattle".
//
// A battle on the server is the user-data record "battleState" (JSON text, private):
//   {"weapon": item instance id, "gun": its catalog id, "started": server time,
//    "outcome": "" until "FinishRound" | "win" | "loss" | "none", "updated": bool, "golds": crates paid}
// "BreakWeapon" opens it (one durability point per battle); "FinishRound" is accepted once per opened
// battle; "UpdateFinishRound" once, after a "none" result; gold crates only while the battle is open.
//
// The battle's reward is added to the player's pending reward (PendingReward, which "GetReward" shows and
// "AppendReward" pays once): paper 20 + damage / 4 (+30 for a win), glue 5 per kill (+10 for a win) and, for
// a win, one drawing of the battle gun's kind. "UpdateFinishRound" adds what the final outcome adds on top
// of the "none" result saved at the death; the battle record keeps the damage and kills for that.
// The level-up flag "newLevel" follows "AmountDamage" (PendingReward::CheckLevelUp).
#include <algorithm>
#include <array>
#include <string>

#include "PendingReward.h"
#include "ServerFunctionRegistry.h"
#include "ServerFunctions.h"

using nlohmann::json;

namespace {
constexpr const char *StateKey = "battleState";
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

PendingReward::Amounts Reward(const std::string &outcome, int damage, int kills, const std::string &gun) {
    bool win = outcome == "win";
    PendingReward::Amounts amounts{};
    amounts[PendingReward::Paper] = 20 + damage / 4 + (win ? 30 : 0);
    amounts[PendingReward::Glue] = 5 * kills + (win ? 10 : 0);
    for (size_t kind = 0; kind < gunDrawings.size(); ++kind)
        if (win && gun == gunDrawings[kind].first)
            amounts[kind] = 1;
    return amounts;
}

void CountResult(ServerFunctionContext &context, const std::string &outcome) {
    if (outcome == "win")
        context.SetStatistic("Wins", context.Statistic("Wins").value_or(0) + 1);
    else if (outcome == "loss")
        context.SetStatistic("Losses", context.Statistic("Losses").value_or(0) + 1);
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

    context.SetStatistic("AmountDamage", context.Statistic("AmountDamage").value_or(0) + damage);
    context.SetStatistic("Kills", context.Statistic("Kills").value_or(0) + kills);
    CountResult(context, outcome);
    PendingReward::CheckLevelUp(context);

    state["outcome"] = outcome;
    state["damage"] = damage;
    state["kills"] = kills;
    WriteRecord(context, StateKey, state);
    PendingReward::AddBattleReward(context, Reward(outcome, damage, kills, gun));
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
    int damage = state.value("damage", 0), kills = state.value("kills", 0);
    std::string gun = state.value("gun", std::string("none"));
    PendingReward::Amounts before = Reward("none", damage, kills, gun), after = Reward(outcome, damage, kills, gun);
    PendingReward::Amounts extra{};
    for (size_t i = 0; i < extra.size(); ++i)
        extra[i] = std::max(0, after[i] - before[i]);
    PendingReward::AddBattleReward(context, extra);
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
