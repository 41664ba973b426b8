#pragma once
#include <cstdint>
#include <string>

class ServerFunctionContext;
class ServerFunctionRegistry;

// The player's statistics are the server's: the functions change them, a client's direct write is checked
// (only "GunsMade", never above the guns the server saw made, never downward), and every sum saturates at
// the 32-bit bounds instead of wrapping.
class PlayerStatistics {
public:
    // a + b held to the 32-bit range.
    static int SaturatedSum(int64_t a, int64_t b);
    // Adds to a statistic (missing counts as 0) and answers the new value.
    static int Add(ServerFunctionContext &context, const std::string &name, int64_t delta);
    // The level that a damage total reaches through the title data's level table: the highest level from 1
    // whose progression it has reached.
    static int LevelOf(ServerFunctionContext &context, int64_t damage);
    // The stored level, held to what "AmountDamage" reaches (a level above it is corrected and logged).
    static int Level(ServerFunctionContext &context);

    static void RegisterWriteCheck(ServerFunctionRegistry &registry);

    // The one statistic a client writes itself, after creating a gun.
    static constexpr const char *ClientWritten = "GunsMade";
    // The longest level table read; a table that runs on past it stops there.
    static constexpr int MaxLevel = 1000;
};
