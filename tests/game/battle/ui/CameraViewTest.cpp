// What the battle camera shows on every shipped map: while the player aims, the ground around its tank far
// enough to aim at the tanks near it; in the action phase's overview, the map's spawn points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "BattleHarness.h"
#include "engine/Engine.h"
#include "game/battle/combat/PencilManager.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/BattleMap.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/SpawnPoint.h"

namespace {
// A point's place on the screen as fractions of its width and height.
Vector2 OnScreen(Vector3 world) {
    Vector3 p = Camera::main()->WorldToScreenPoint(world);
    return {p.x / Screen::width, p.y / Screen::height};
}

bool Inside(Vector2 v) {
    return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
}

// How far round the tank the aim view must reach on the ground: a neighbour in free-for-all stands about
// nine units away, and a flick carries the pen a few units.
constexpr float AimReach = 6.0f;
} // namespace

const std::vector<std::string> ShippedMaps = {"map_1x1_field",   "map_1x1_ruins", "map_team_bridge",
                                              "map_team_valley", "map_dm_arena",  "map_dm_crater"};

class CameraView : public ::testing::TestWithParam<std::string> {};

TEST(CameraViews, CoverEveryShippedBattleMap) {
    std::vector<std::string> shipped;
    for (const BattleMap &map : BattleMap::LoadAll())
        if (map.mode != "Tutorial")
            shipped.push_back(map.scene);
    std::sort(shipped.begin(), shipped.end());
    std::vector<std::string> listed = ShippedMaps;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(shipped, listed);
}

TEST_P(CameraView, TheAimViewShowsTheTanksSurroundingsAndTheOverviewTheSpawns) {
    std::optional<BattleMap> found;
    for (BattleMap &map : BattleMap::LoadAll())
        if (map.scene == GetParam())
            found = std::move(map);
    ASSERT_TRUE(found) << GetParam();
    const BattleMap &map = *found;
    BattleHarness h;
    h.EnterBattle(map.mode, map.scene, map.mode == "1x1" ? 2 : 8);
    GameManager *gm = GameManager::instance;
    ASSERT_TRUE(h.RunUntil(
        [&] {
            return gm->isGameStarted && gm->turn == 0 && PencilManager::instance && PencilManager::instance->pencilObj;
        },
        40));
    h.RunFor(2.0f); // the glide down to the tank
    ASSERT_EQ(gm->turn, 0);
    Vector3 tank = LocalTank()->transform()->position();
    Vector2 centre = OnScreen(tank);
    EXPECT_NEAR(centre.x, 0.5f, 0.05f) << map.scene;
    EXPECT_NEAR(centre.y, 0.5f, 0.05f) << map.scene;
    for (int degrees = 0; degrees < 360; degrees += 30) {
        float a = degrees * Mathf::Deg2Rad;
        Vector3 around = tank + Vector3(std::cos(a), 0, std::sin(a)) * AimReach;
        EXPECT_TRUE(Inside(OnScreen(around))) << map.scene << ": the ground " << AimReach << " units off at " << degrees
                                              << " degrees is out of the aim view";
    }

    ASSERT_TRUE(h.RunUntil([&] { return gm->turn == 1; }, 10));
    h.RunFor(3.0f); // the glide up to the overview
    std::vector<SpawnPoint *> spawns = FindObjectsOfType<SpawnPoint>();
    ASSERT_FALSE(spawns.empty());
    for (SpawnPoint *spawn : spawns) {
        Vector2 at = OnScreen(spawn->transform()->position());
        // The whole depth of the battle shows; free-for-all's ring of eight is wider than a portrait screen,
        // so there the far side may lie a little past the edge, where its tanks get edge marks.
        float slack = map.mode == "dm" ? 0.1f : 0.0f;
        EXPECT_TRUE(at.y > 0 && at.y < 1 && at.x > -slack && at.x < 1 + slack)
            << map.scene << ": the spawn at " << spawn->transform()->position().x << ", "
            << spawn->transform()->position().z << " shows at " << at.x << ", " << at.y;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, CameraView, ::testing::ValuesIn(ShippedMaps),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });
