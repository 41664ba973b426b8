/*
 * Turns living counts and damage totals handed in by the caller into a winning team, keeping no
 * state and reading no room data. In free-for-all the answer is relative to the local player: Blue
 * means it won, Red that it lost.
 */
#include "BattleRules.h"

#include <algorithm>

std::optional<Team> BattleRules::TeamsByLivingCounts(int redPlayers, int bluePlayers) {
    // A count below 0 (two decrements of one tank) has no tank left either, and never makes its side win.
    bool redGone = redPlayers <= 0, blueGone = bluePlayers <= 0;
    if (!redGone && !blueGone)
        return std::nullopt;
    return redGone ? Team::Blue : Team::Red;
}

Team BattleRules::TeamsByDamage(int redTeamDamage, int blueTeamDamage) {
    return redTeamDamage > blueTeamDamage ? Team::Red : Team::Blue;
}

std::optional<Team> BattleRules::FreeForAllByLivingCount(int players, bool localAlive) {
    if (players > 1)
        return std::nullopt;
    return localAlive ? Team::Blue : Team::Red;
}

Team BattleRules::FreeForAllByDamage(bool localAlive, int localDamage, const std::vector<int> &livingPlayersDamage,
                                     const std::vector<int> &botsDamage) {
    if (!localAlive)
        return Team::Red;
    // The bar starts at 0, so a living player with 0 damage wins against empty lists. Against 40
    // and 55, a local 55 wins too, because a tie is enough.
    int best = 0;
    for (int d : livingPlayersDamage)
        best = std::max(best, d);
    for (int d : botsDamage)
        best = std::max(best, d);
    return localDamage >= best ? Team::Blue : Team::Red;
}
