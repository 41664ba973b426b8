/*
 * Keeps uncollected rewards in the player's user data: text flags, plus a JSON object of battle
 * amounts keyed by currency code. Adding a battle reward reads the pending one first, so battles
 * accumulate until a clear; without the flag, stored amounts count as nothing. For the level-up
 * reward only a flag is stored, recomputed from the statistics, while its amounts follow from the
 * level passed in.
 */
#include "PendingReward.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "PlayerStatistics.h"
#include "ServerFunctionContext.h"
#include "server/backend/BackendProtocol.h"

namespace {
bool IsTrue(const std::optional<std::string> &value) {
    return value && *value == "true";
}
} // namespace

void PendingReward::AddBattleReward(ServerFunctionContext &context, const Amounts &amounts) {
    Amounts total = BattleReward(context);
    nlohmann::json stored = nlohmann::json::object();
    for (size_t i = 0; i < total.size(); ++i) {
        // The 64-bit sum lets the cap see the true total: 2147483600 held plus 100 is stored as
        // 2147483647. A negative addition counts as 0.
        long long sum = static_cast<long long>(total[i]) + std::max(0, amounts[i]);
        total[i] = static_cast<int>(std::min<long long>(sum, INT32_MAX));
        stored[std::string(BackendProtocol::CurrencyCodes[i])] = total[i];
    }
    context.SetUserData(BattleKey, stored.dump());
    context.SetUserData("hasReward", "true");
    context.SetUserData(SectorKey, "");
}

PendingReward::Amounts PendingReward::BattleReward(ServerFunctionContext &context) {
    Amounts amounts{};
    if (!HasBattleReward(context))
        return amounts;
    // With exceptions off, malformed text parses to a discarded value, which is no object and so
    // reads as zero amounts.
    nlohmann::json stored = nlohmann::json::parse(context.UserData(BattleKey).value_or("{}"), nullptr, false);
    if (!stored.is_object())
        return amounts;
    for (size_t i = 0; i < amounts.size(); ++i) {
        auto found = stored.find(std::string(BackendProtocol::CurrencyCodes[i]));
        if (found != stored.end() && found->is_number_integer())
            amounts[i] = std::max(0, found->get<int>());
    }
    return amounts;
}

bool PendingReward::HasBattleReward(ServerFunctionContext &context) {
    return IsTrue(context.UserData("hasReward"));
}

void PendingReward::ClearBattleReward(ServerFunctionContext &context) {
    context.SetUserData("hasReward", "false");
    context.SetUserData(BattleKey, "{}");
    context.SetUserData(SectorKey, "");
}

void PendingReward::CheckLevelUp(ServerFunctionContext &context) {
    // A stored level 5 with damage for only level 3 is checked as level 3, so the flag stays false
    // until level 4's progression is reached.
    int level = std::max(1, std::min(context.Statistic("Level").value_or(1), PlayerStatistics::LevelOf(context, context.Statistic("AmountDamage").value_or(0))));
    int next = Progression(context, level + 1);
    // Past the table's end next is -1, which a damage total of 0 would otherwise satisfy.
    bool reached = next >= 0 && context.Statistic("AmountDamage").value_or(0) >= next;
    context.SetUserData("newLevel", reached ? "true" : "false");
}

bool PendingReward::HasLevelReward(ServerFunctionContext &context) {
    return IsTrue(context.UserData("newLevel"));
}

PendingReward::Amounts PendingReward::LevelReward(int level) {
    Amounts amounts{};
    // The level comes from the level table, but the sums are held to 32 bits whatever it holds.
    amounts[Paper] = static_cast<int>(std::min<int64_t>(200LL * std::max(0, level), INT32_MAX));
    amounts[Glue] = static_cast<int>(std::min<int64_t>(20LL * std::max(0, level), INT32_MAX));
    amounts[Gold] = 5;
    // One drawing, of each gun kind in turn.
    amounts[static_cast<size_t>(std::max(0, level) % 6)] = 1;
    return amounts;
}

int PendingReward::Progression(ServerFunctionContext &context, int level) {
    std::optional<nlohmann::ordered_json> table = context.TitleJson("levelProgressions");
    if (!table || !table->is_object())
        return -1;
    auto found = table->find(std::to_string(level));
    if (found == table->end() || !found->is_number_integer())
        return -1;
    return found->get<int>();
}
