#pragma once
#include <optional>
#include <vector>

#include "BattleTypes.h"

// The end-of-battle rules, as every client applies them to its own copy of the room.
class BattleRules {
public:
    // While rounds are left, a side without living tanks loses (blue wins when both are empty);
    // nullopt while both sides live.
    static std::optional<Team> TeamsByLivingCounts(int redPlayers, int bluePlayers);
    // When the rounds have run out: the side that dealt more damage wins, blue on a tie.
    static Team TeamsByDamage(int redTeamDamage, int blueTeamDamage);
    // Free-for-all while rounds are left: over once at most one tank is left; blue when the local player
    // is alive (it won), red otherwise.
    static std::optional<Team> FreeForAllByLivingCount(int players, bool localAlive);
    // Free-for-all when the rounds have run out: the local player wins (blue) when alive and its damage is at
    // least that of every living player and of every bot, living or not.
    static Team FreeForAllByDamage(bool localAlive, int localDamage, const std::vector<int> &livingPlayersDamage,
                                   const std::vector<int> &botsDamage);
};
