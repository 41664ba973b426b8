/*
 * Pins down who wins a battle, by calling the pure functions of BattleRules with plain numbers,
 * with no engine or room needed. An empty optional means the battle goes on. In the team rules
 * Blue takes every tie; in the free-for-all rules Blue stands for the local player winning and Red
 * for losing.
 */
#include <gtest/gtest.h>

#include "game/battle/flow/BattleRules.h"

namespace {
struct LivingCase {
    int red, blue;
    std::optional<Team> winner;
};

// Red wins only with a living tank against an empty Blue side; when both are empty, Blue wins.
TEST(BattleRulesTest, LivingCountsWhileRoundsAreLeft) {
    const LivingCase cases[] = {
        {1, 1, std::nullopt}, {0, 1, Team::Blue}, {1, 0, Team::Red}, {0, 0, Team::Blue}, {4, 3, std::nullopt},
        // A count pushed below 0 (two decrements for one tank) is an empty side, never the winner.
        {-1, 2, Team::Blue}, {3, -1, Team::Red}, {-1, 0, Team::Blue}, {0, -2, Team::Blue}, {-1, -1, Team::Blue},
    };
    for (const LivingCase &c : cases)
        EXPECT_EQ(BattleRules::TeamsByLivingCounts(c.red, c.blue), c.winner) << c.red << " red, " << c.blue << " blue";
}

TEST(BattleRulesTest, DamageWhenRoundsRunOutTieGoesToBlue) {
    EXPECT_EQ(BattleRules::TeamsByDamage(10, 10), Team::Blue);
    EXPECT_EQ(BattleRules::TeamsByDamage(11, 10), Team::Red);
    EXPECT_EQ(BattleRules::TeamsByDamage(0, 1), Team::Blue);
    EXPECT_EQ(BattleRules::TeamsByDamage(0, 0), Team::Blue);
}

struct FreeForAllCase {
    const char *what;
    bool alive;
    int damage;
    std::vector<int> livingPlayers, bots;
    Team winner;
};

// The list of living players includes the local player's own damage. A single point decides: 30
// loses to a bot's 31 but wins against 30.
TEST(BattleRulesTest, FreeForAllWhenRoundsRunOut) {
    const FreeForAllCase cases[] = {
        {"best damage", true, 50, {50, 20}, {10}, Team::Blue},
        {"tie with the best wins", true, 30, {30, 30}, {30}, Team::Blue},
        {"a dead bot's damage still counts", true, 30, {30}, {31}, Team::Red},
        {"a dead player always loses", false, 99, {}, {0}, Team::Red},
        {"no damage at all wins", true, 0, {0}, {}, Team::Blue},
    };
    for (const FreeForAllCase &c : cases)
        EXPECT_EQ(BattleRules::FreeForAllByDamage(c.alive, c.damage, c.livingPlayers, c.bots), c.winner) << c.what;
}

// Two tanks left decide nothing; from one down, whether the local player lives settles it.
TEST(BattleRulesTest, FreeForAllEndsWithOneTankLeft) {
    EXPECT_EQ(BattleRules::FreeForAllByLivingCount(2, true), std::nullopt);
    EXPECT_EQ(BattleRules::FreeForAllByLivingCount(1, true), Team::Blue);
    EXPECT_EQ(BattleRules::FreeForAllByLivingCount(1, false), Team::Red);
    EXPECT_EQ(BattleRules::FreeForAllByLivingCount(0, false), Team::Red);
}
} // namespace
