#include "PlayerStatistics.h"

#include <algorithm>
#include <climits>

#include "FunctionArgs.h"
#include "ServerFunctionContext.h"
#include "ServerFunctionRegistry.h"

int PlayerStatistics::SaturatedSum(int64_t a, int64_t b) {
    // Both operands come from 32-bit values or small amounts, so the 64-bit sum itself cannot wrap.
    int64_t sum = std::clamp<int64_t>(a, INT32_MIN, INT32_MAX) + std::clamp<int64_t>(b, INT32_MIN, INT32_MAX);
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int PlayerStatistics::Add(ServerFunctionContext &context, const std::string &name, int64_t delta) {
    int value = SaturatedSum(context.Statistic(name).value_or(0), delta);
    context.SetStatistic(name, value);
    return value;
}

int PlayerStatistics::LevelOf(ServerFunctionContext &context, int64_t damage) {
    // The table is read once: every call of a battle's result passes here.
    std::optional<nlohmann::ordered_json> table = context.TitleJson("levelProgressions");
    if (!table || !table->is_object())
        return 1;
    int level = 1;
    for (int next = 2; next <= MaxLevel; ++next) {
        auto found = table->find(std::to_string(next));
        if (found == table->end() || !found->is_number_integer() || damage < found->get<int64_t>())
            break;
        level = next;
    }
    return level;
}

int PlayerStatistics::Level(ServerFunctionContext &context) {
    int stored = context.Statistic("Level").value_or(1);
    int reached = LevelOf(context, context.Statistic("AmountDamage").value_or(0));
    if (stored <= reached && stored >= 1)
        return stored;
    int level = std::clamp(stored, 1, reached);
    context.Log("Level " + std::to_string(stored) + " does not follow AmountDamage; held to " + std::to_string(level));
    context.SetStatistic("Level", level);
    return level;
}

void PlayerStatistics::RegisterWriteCheck(ServerFunctionRegistry &registry) {
    registry.AddStatisticsWriteCheck([](ServerFunctionContext &context, std::vector<std::pair<std::string, int>> &values) {
        for (const auto &[name, value] : values)
            if (name != ClientWritten)
                throw FunctionArgumentError("the statistic '" + name.substr(0, 64) + "' is kept by the server");
        // "CreateWeapon" has already counted the gun: the client's local count plus one can only repeat that
        // count or lag behind it, so its write never changes what the server holds.
        int counted = context.Statistic(ClientWritten).value_or(0);
        for (const auto &[name, value] : values)
            if (value != counted)
                context.Log(std::string(ClientWritten) + " " + std::to_string(value) + " written, " +
                            std::to_string(counted) + " kept");
        values.clear();
    });
}
