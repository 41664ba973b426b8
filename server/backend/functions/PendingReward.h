#pragma once
#include <array>
#include <string>

class ServerFunctionContext;

// The rewards a player has earned and not yet collected, kept on the server: a battle reward that the
// battle result adds to ("hasReward"), and the level-up reward ("newLevel") that opens once the damage
// total reaches the next level's progression. Only server-side functions change them.
class PendingReward {
public:
    // Amounts by currency slot: B1..B6, GL, GO, PA (the order of the currency codes).
    using Amounts = std::array<int, 9>;
    static constexpr int Glue = 6, Gold = 7, Paper = 8;

    // Adds to the pending battle reward and marks it pending; a roulette drawn for it before is void.
    static void AddBattleReward(ServerFunctionContext &context, const Amounts &amounts);
    // The pending battle reward; all zero when none is pending.
    static Amounts BattleReward(ServerFunctionContext &context);
    static bool HasBattleReward(ServerFunctionContext &context);
    static void ClearBattleReward(ServerFunctionContext &context);

    // Marks the level-up reward pending when "AmountDamage" has reached the progression of the level
    // after "Level"; call after every change of either.
    static void CheckLevelUp(ServerFunctionContext &context);
    static bool HasLevelReward(ServerFunctionContext &context);
    // What reaching `level` pays.
    static Amounts LevelReward(int level);
    // The progression of `level` from the title data; -1 when the table has no such level.
    static int Progression(ServerFunctionContext &context, int level);

    static constexpr const char *BattleKey = "pendingBattleReward";
    // The roulette sector drawn for the pending battle reward (0 to 5); a reward that grows needs a new spin.
    static constexpr const char *SectorKey = "rouletteSector";
};
