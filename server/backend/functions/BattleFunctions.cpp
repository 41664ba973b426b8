// The battle's server-side functions: "BreakWeapon", "FinishRound", "UpdateFinishRound", "GetGoldsInBattle".
//
// A battle on the server is the user-data record "battleState" (JSON text, private):
//   {"weapon": item instance id, "gun": its catalog id, "started": server time, "room": the relay room's key,
//    "outcome": "" until "FinishRound" | "win" | "loss" | "none", "updated": bool, "golds": crates paid}
// "BreakWeapon" opens it in the relay room the player is in (one durability point per room); "FinishRound"
// is accepted once per opened battle; "UpdateFinishRound" once, after a "none" result; gold crates only
// while the battle is open.
//
// What is paid is checked against the relay's record of the room (BattleRecord), never taken from the
// call: the damage and kills are at most what the room holds for the player, a "win" must be what the
// room's counters say, no result comes before the battle could have ended on the relay's clock, and crate
// gold is paid only for gold crates the room dropped, at most one per airplane interval, once per crate
// for the whole room. A backend without the relay's record pays no battle result at all ("NOT_VERIFIED").
//
// The battle's reward is added to the player's pending reward (PendingReward, which "GetReward" shows and
// "AppendReward" pays once): paper 20 + damage / 4 (+30 for a win), glue 5 per kill (+10 for a win) and, for
// a win, one drawing of the battle gun's kind. "UpdateFinishRound" adds what the final outcome adds on top
// of the "none" result saved at the death; the battle record keeps the damage and kills for that.
// The level-up flag "newLevel" follows "AmountDamage" (PendingReward::CheckLevelUp).
#include <algorithm>
#include <array>
#include <string>

#include "BattleRecord.h"
#include "PendingReward.h"
#include "PlayerStatistics.h"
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
// The gold crate's object template, as the battle's supply drops create it through the relay.
constexpr const char *GoldCrateTemplate = "DroppedObject_Golds";
// The master sends an airplane, which drops one crate, every 20 to 60 s from the map's start.
constexpr double AirplaneInterval = 20;
constexpr const char *Unverified = "NOT_VERIFIED";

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
                health = std::max(health, static_cast<int>(std::clamp<int64_t>(value.get<int64_t>(), 0, 100000)));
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
        PlayerStatistics::Add(context, "Wins", 1);
    else if (outcome == "loss")
        PlayerStatistics::Add(context, "Losses", 1);
}

// The relay's record of the room the player is in, when there is a relay.
std::optional<BattleRecord> CurrentRoom(ServerFunctionContext &context) {
    const BattleLedger *ledger = context.Ledger();
    if (!ledger)
        return std::nullopt;
    std::optional<BattleRoomRecord> room = ledger->LatestRoomOf(context.PlayerId());
    if (!room)
        return std::nullopt;
    return BattleRecord(std::move(*room), context.PlayerId(), ledger->Now());
}

// The opened battle's room as the relay holds it now; a reason in `why` when it is not that room.
std::optional<BattleRecord> BattleRoom(ServerFunctionContext &context, const json &state, std::string &why) {
    if (!context.Ledger()) {
        why = "no relay record to check a battle against";
        return std::nullopt;
    }
    std::optional<BattleRecord> record = CurrentRoom(context);
    if (!record || !record->Member() || record->Key() != state.value("room", std::string())) {
        why = "the battle's room is not the player's latest room";
        return std::nullopt;
    }
    return record;
}

// Whether the relay's record makes this outcome the player's. A loss or a "none" is never better than what
// happened; a win must be what the room's counters show, by elimination or when the rounds have run out.
bool OutcomeAgrees(const BattleRecord &record, const std::string &outcome, std::string &why) {
    double since = record.SinceClosed();
    if (since < 0) {
        why = "the room never closed for a battle";
        return false;
    }
    if (since < record.EarliestEnd()) {
        why = "no battle ends " + std::to_string(static_cast<int>(since)) + " s after its room closed";
        return false;
    }
    if (outcome != "win")
        return true;
    bool roundsOut = record.RoomInt("Turns") <= 1 && since >= record.RoundsEnd();
    if (record.Teams()) {
        int side = record.Team();
        int winner = record.WinnerByElimination();
        if (winner == 0 && roundsOut) {
            int red = record.RoomInt("RedTeamDamage"), blue = record.RoomInt("BlueTeamDamage");
            winner = red > blue ? 1 : 2;
        }
        if (side != 0 && side == winner)
            return true;
        why = winner == 0 ? "the room's battle is not over" : "the player's side did not win";
        return false;
    }
    if (record.Mode() == "dm") {
        if (!record.MemberAlive()) {
            why = "the player's tank is not alive";
            return false;
        }
        if (record.RoomInt("Players") <= 1)
            return true;
        if (roundsOut) {
            int own = record.MemberInt("DamageAmount");
            for (const BattleMemberRecord &other : record.Room().members) {
                auto alive = other.properties.find("Alive");
                auto damage = other.properties.find("DamageAmount");
                if (other.playerId != record.Member()->playerId && alive != other.properties.end() &&
                    alive->second.Or<int32_t>(0) != 0 && damage != other.properties.end() &&
                    damage->second.Or<int32_t>(0) > own) {
                    why = "another living player dealt more damage";
                    return false;
                }
            }
            return true;
        }
        why = "the room's battle is not over";
        return false;
    }
    why = "no battle mode in the room";
    return false;
}

json BreakWeapon(ServerFunctionContext &context, const FunctionArgs &args) {
    std::optional<ItemRecord> item = context.Item(args.Text("InstanceItemID"));
    if (!item || !IsGun(item->itemId))
        return context.Refuse("NO_GUN");
    // With a relay, a battle is the room the player is in: one durability point, and one result, per room.
    std::string room;
    if (context.Ledger()) {
        std::optional<BattleRecord> record = CurrentRoom(context);
        if (!record || !record->Member() || record->Member()->leftAt >= 0 || record->Room().endedAt >= 0) {
            context.Log("the player is in no battle room");
            return context.Refuse("NO_BATTLE");
        }
        room = record->Key();
        json previous = ReadRecord(context, StateKey);
        if (previous.is_object() && previous.value("room", std::string()) == room) {
            context.Log("this room's battle has started already");
            return context.Refuse("ALREADY_STARTED");
        }
    }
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
                     {"room", room},
                     {"outcome", ""},
                     {"updated", false},
                     {"golds", 0}});
    return json{{"messageValue", "GOOD"}, {"currentDurability", durability - 1}};
}

// The answer of an accepted result: what was counted, and the statistics as they now stand.
json ResultAnswer(ServerFunctionContext &context, const std::string &outcome, int damage, int kills) {
    return json{{"messageValue", "GOOD"},
                {"RoundRslt", outcome},
                {"RoundDmg", damage},
                {"RoundKills", kills},
                {"AmountDamage", context.Statistic("AmountDamage").value_or(0)},
                {"Wins", context.Statistic("Wins").value_or(0)},
                {"Losses", context.Statistic("Losses").value_or(0)},
                {"Level", context.Statistic("Level").value_or(1)}};
}

json FinishRound(ServerFunctionContext &context, const FunctionArgs &args) {
    std::string outcome = Outcome(args, true);
    json state = ReadRecord(context, StateKey);
    if (!state.is_object())
        return context.Refuse("NO_BATTLE");
    if (!state.value("outcome", std::string()).empty())
        return context.Refuse("ALREADY_SAVED");

    std::string why;
    std::optional<BattleRecord> record = BattleRoom(context, state, why);
    if (!record || !OutcomeAgrees(*record, outcome, why)) {
        context.Log("result " + outcome + " refused: " + why);
        return context.Refuse(Unverified);
    }
    if (outcome == "none" && record->Mode() != "team") {
        context.Log("a \"none\" result belongs to a team battle only");
        return context.Refuse(Unverified);
    }

    // At most what the room holds for the player (its own client may report a hit the relay has not seen
    // yet, which is then not paid), and never more than a battle can deal.
    int bound = MaxBattleDamage(context);
    int reported = args.Int("RoundDmg");
    int damage = std::clamp(std::min(reported, record->MemberInt("DamageAmount")), 0, bound);
    int reportedKills = args.Int("RoundKills");
    int kills = std::clamp(std::min(reportedKills, record->MemberInt("Kills")), 0, MaxEnemies);
    if (damage != reported || kills != reportedKills)
        context.Log("RoundDmg " + std::to_string(reported) + ", RoundKills " + std::to_string(reportedKills) +
                    " held to " + std::to_string(damage) + ", " + std::to_string(kills));
    // The gun of the battle is the one the battle was opened with, whatever the client names.
    std::string gun = state.value("gun", std::string("none"));

    PlayerStatistics::Add(context, "AmountDamage", damage);
    PlayerStatistics::Add(context, "Kills", kills);
    CountResult(context, outcome);
    PendingReward::CheckLevelUp(context);

    state["outcome"] = outcome;
    state["damage"] = damage;
    state["kills"] = kills;
    WriteRecord(context, StateKey, state);
    PendingReward::AddBattleReward(context, Reward(outcome, damage, kills, gun));
    return ResultAnswer(context, outcome, damage, kills);
}

json UpdateFinishRound(ServerFunctionContext &context, const FunctionArgs &args) {
    std::string outcome = Outcome(args, false);
    json state = ReadRecord(context, StateKey);
    if (!state.is_object() || state.value("outcome", std::string()) != "none" || state.value("updated", false))
        return context.Refuse("NOTHING_TO_UPDATE");
    std::string why;
    std::optional<BattleRecord> record = BattleRoom(context, state, why);
    if (!record || !OutcomeAgrees(*record, outcome, why)) {
        context.Log("result " + outcome + " refused: " + why);
        return context.Refuse(Unverified);
    }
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
    return ResultAnswer(context, outcome, damage, kills);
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
    std::string why;
    std::optional<BattleRecord> record = BattleRoom(context, state, why);
    if (!record) {
        context.Log("crate refused: " + why);
        return context.Refuse(Unverified);
    }
    auto created = record->Room().created.find(GoldCrateTemplate);
    int64_t dropped = created == record->Room().created.end() ? 0 : created->second;
    int64_t paced = static_cast<int64_t>(record->SinceCreated() / AirplaneInterval);
    int64_t paid = context.RoomCounter(record->Key(), "goldCrates");
    if (paid >= std::min(dropped, paced) || record->Member()->leftAt >= 0) {
        context.Log("crate refused: " + std::to_string(paid) + " of " + std::to_string(dropped) + " dropped (" +
                    std::to_string(paced) + " by the airplanes' pace) paid in this room");
        return context.Refuse(Unverified);
    }
    int amount = GoldsAmount(context);
    if (asked != amount)
        context.Log("Golds " + std::to_string(asked) + " asked, " + std::to_string(amount) + " paid");
    if (!context.ChangeBalance("GO", amount))
        return context.Refuse("OTHER_PROBLEM");
    context.AddRoomCounter(record->Key(), "goldCrates", 1);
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
