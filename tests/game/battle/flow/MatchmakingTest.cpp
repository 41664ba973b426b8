/*
 * Checks how NetworkManager turns a player's damage into a matchmaking group and a mode name into
 * room settings. Each test gets a fresh engine with a known level table, so the band edges are
 * fixed numbers. Some results are drawn at random: tests of those repeat the call and check the
 * spread, while tests of fixed results repeat it to show that no chance is involved.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/EngineContext.h"
#include "game/battle/flow/NetworkManager.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"

namespace {
// Levels 0..16. The band edges this gives (upper bound U, coin zone from C):
//   band 1 (level 4):  C 640,   U 760
//   band 2 (level 6):  C 1400,  U 1620
//   band 3 (level 9):  C 3440,  U 3780
//   band 4 (level 12): C 6380,  U 6840
//   band 5 (level 15): C 10220, U 10800
const GameCloudPreference::List Levels = {0,    100,  200,  400,  700,  1000, 1500,  2100, 2800,
                                          3600, 4500, 5500, 6600, 7800, 9100, 10500, 12000};

// The engine member is built before SetUp runs, which needs it to create game objects. Both
// components are borrowed pointers, owned by their game objects.
class MatchmakingTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject *go = GameObject::Create("Config");
        config = go->AddComponent<GameCloudPreference>();
        config->levelProgressions = Levels;
        network = GameObject::Create("Menu")->AddComponent<NetworkManager>();
    }
    EngineContext engine{5};
    GameCloudPreference *config = nullptr;
    NetworkManager *network = nullptr;
};

struct FixedGroup {
    int damage, group;
};

// The cases sit on both sides of each zone: 639 is the last damage sure of group 1, and 760 the
// first sure of group 2. Twenty draws each would very likely expose a coin toss where there should
// be none.
TEST_F(MatchmakingTest, GroupOutsideTheCoinZones) {
    const FixedGroup cases[] = {
        {0, 0},    {199, 0},  {200, 1},  {639, 1},   {760, 2},   {1399, 2},  {1620, 3},  {3439, 3},
        {3780, 4}, {6379, 4}, {6840, 5}, {10219, 5}, {10800, 6}, {12000, 6}, {50000, 6}, {-5, 0},
    };
    for (const FixedGroup &c : cases)
        for (int draw = 0; draw < 20; ++draw)
            ASSERT_EQ(network->GetMatchmakingGroup(c.damage), c.group) << "damage " << c.damage;
}

struct CoinZone {
    int damage, lower;
};

// Within the last fifth before a band's level and the first fifth past it, a coin draws the band or the
// next one.
TEST_F(MatchmakingTest, CoinZonesDrawEitherGroupAboutHalfTheTime) {
    // Band 1 has its level at 700, with 400 before it and 1000 after. A fifth of each 300 step is
    // 60, so the coin is tossed from 640 up to 759.
    const CoinZone cases[] = {{640, 1}, {759, 1}, {1400, 2}, {1619, 2}, {3440, 3}, {6380, 4}, {10220, 5}, {10799, 5}};
    constexpr int Draws = 400;
    for (const CoinZone &c : cases) {
        int upper = 0;
        for (int draw = 0; draw < Draws; ++draw) {
            int group = network->GetMatchmakingGroup(c.damage);
            ASSERT_TRUE(group == c.lower || group == c.lower + 1) << "damage " << c.damage << " gave " << group;
            upper += group == c.lower + 1;
        }
        // Of 400 draws, 161 to 239 may give the upper group. A fair coin gives 200 with a standard
        // deviation of 10, so the limits are about four deviations away.
        EXPECT_GT(upper, Draws * 4 / 10) << "damage " << c.damage;
        EXPECT_LT(upper, Draws * 6 / 10) << "damage " << c.damage;
    }
}

TEST_F(MatchmakingTest, ATooShortLevelTableGivesGroupZero) {
    LogCapture log;
    // Band 5 ends a fifth of the way from level 15 to level 16, so the table needs all 17 entries.
    // With 16 of them even 50000, otherwise group 6, falls back to group 0.
    config->levelProgressions.assign(Levels.begin(), Levels.end() - 1);
    EXPECT_EQ(network->GetMatchmakingGroup(50000), 0);
    EXPECT_TRUE(log.Contains("too short"));
}

struct ModeCase {
    std::string mode;
    uint8_t size;
    // A pointer to member, so each case names the map list its level must be drawn from.
    std::vector<std::string> AssetManager::*maps;
};

TEST_F(MatchmakingTest, ModeFixesSizeMapAndGroup) {
    AssetManager *assets = GameObject::Create("Assets")->AddComponent<AssetManager>();
    assets->maps_1x1 = {"a1", "a2"};
    assets->maps_team = {"t1", "t2", "t3"};
    assets->maps_dm = {"d1"};
    const ModeCase cases[] = {
        {"1x1", 2, &AssetManager::maps_1x1}, {"team", 8, &AssetManager::maps_team}, {"dm", 8, &AssetManager::maps_dm}};
    for (const ModeCase &c : cases) {
        // Closed again before each mode, so that the check below proves this call opened the room.
        network->isOpenRoom = false;
        network->SetMatchProperties(c.mode);
        EXPECT_EQ(network->nameMatch, c.mode);
        EXPECT_EQ(network->maxPlayersPerRoom, c.size) << c.mode;
        EXPECT_TRUE(network->isOpenRoom) << c.mode;
        const auto &maps = assets->*c.maps;
        EXPECT_NE(std::find(maps.begin(), maps.end(), network->levelName), maps.end()) << network->levelName;
    }

    // Any other text changes the mode and the group only.
    network->matchmakingGroup = 5;
    // The size 8 and the map "d1" are left over from "dm", the last mode of the loop. The group is
    // set to 5 first so that its return to 0 can be seen.
    network->SetMatchProperties("clan");
    EXPECT_EQ(network->nameMatch, "clan");
    EXPECT_EQ(network->matchmakingGroup, 0);
    EXPECT_EQ(network->maxPlayersPerRoom, 8);
    EXPECT_EQ(network->levelName, "d1");
    EXPECT_TRUE(network->isOpenRoom);
}

TEST_F(MatchmakingTest, EveryMapOfAModeIsDrawn) {
    AssetManager *assets = GameObject::Create("Assets")->AddComponent<AssetManager>();
    assets->maps_team = {"t1", "t2", "t3"};
    std::set<std::string> drawn;
    // With three maps equally likely, the chance of missing one in 100 draws is below one in
    // 10^17.
    for (int draw = 0; draw < 100; ++draw) {
        network->SetMatchProperties("team");
        drawn.insert(network->levelName);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"t1", "t2", "t3"}));
}
} // namespace
