// What the battle camera shows on every shipped map: while the player aims, the ground around its tank far
// enough to aim at the tanks near it; in the action phase's overview, the map's spawn points; and neither
// under the battle screen's own elements.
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
#include "render/ShapeRenderer.h"
#include "ui/RectTransform.h"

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

// The battle screen's fixed elements as they lie on the screen now, in fractions of its size (origin bottom
// left): the top bar, the roster, the mode panel and the bottom row of buttons.
std::vector<std::pair<std::string, Rect>> ScreenElements() {
    std::vector<std::pair<std::string, Rect>> out;
    Transform *canvas = GameObject::Find("Canvas")->transform();
    for (int i = 0; i < canvas->childCount(); ++i) {
        GameObject *go = canvas->GetChild(i)->gameObject();
        const std::string &name = go->name;
        bool fixed = name == "Turns" || name == "TimerSlider" || name == "Settings" || name == "Move" ||
                     name == "Shoot" || name == "Chat" || name.rfind("Mode ", 0) == 0 || name.rfind("Own ", 0) == 0 ||
                     name.rfind("Enemy ", 0) == 0;
        if (!fixed || !go->activeInHierarchy())
            continue;
        Rect r = RectTransform::Of(go)->ScreenRect();
        out.push_back({name, Rect(r.x / Screen::width, r.y / Screen::height, r.width / Screen::width,
                                  r.height / Screen::height)});
    }
    return out;
}

// The screen element that lies over a point of the field, with a tank's half width of room round it.
std::optional<std::string> Covered(Vector2 at) {
    constexpr float room = 0.04f;
    for (const auto &[name, r] : ScreenElements())
        if (Rect(r.x - room, r.y - room, r.width + 2 * room, r.height + 2 * room).Contains(at))
            return name;
    return std::nullopt;
}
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
    // The pen standing on the tank is seen end on from above: its widest part must still show as a dot a
    // player finds on the turret, at least a sixtieth of the screen's width across.
    GameObject *pen = PencilManager::instance->pencilObj.get();
    float across = 0.0f;
    for (ShapeRenderer *shape : pen->GetComponentsInChildren<ShapeRenderer>()) {
        Transform *t = shape->transform();
        Vector3 middle = t->TransformPoint(shape->center);
        Vector3 edge = middle + Camera::main()->transform()->right() * (shape->size.x * 0.5f * t->lossyScale().x);
        across = std::max(across, 2 * (OnScreen(edge) - OnScreen(middle)).magnitude());
    }
    EXPECT_GE(across, 1.0f / 60) << map.scene << ": the standing pen shows " << across * Screen::width
                                 << " pixels across";
    for (int degrees = 0; degrees < 360; degrees += 30) {
        float a = degrees * Mathf::Deg2Rad;
        Vector3 around = tank + Vector3(std::cos(a), 0, std::sin(a)) * AimReach;
        EXPECT_TRUE(Inside(OnScreen(around))) << map.scene << ": the ground " << AimReach << " units off at " << degrees
                                              << " degrees is out of the aim view";
        EXPECT_EQ(Covered(OnScreen(around)), std::nullopt)
            << map.scene << ": the ground " << AimReach << " units off at " << degrees << " degrees lies under it";
    }

    ASSERT_TRUE(h.RunUntil([&] { return gm->turn == 1; }, 10));
    h.RunFor(3.0f); // the glide up to the overview
    // The screen's own elements lie side by side, none over another.
    std::vector<std::pair<std::string, Rect>> elements = ScreenElements();
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j) {
            Rect both = elements[i].second.Intersect(elements[j].second);
            EXPECT_EQ(both.width * both.height, 0.0f)
                << map.scene << ": " << elements[i].first << " and " << elements[j].first << " overlap";
        }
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
        if (Inside(at)) {
            EXPECT_EQ(Covered(at), std::nullopt) << map.scene << ": the spawn at " << spawn->transform()->position().x
                                                 << ", " << spawn->transform()->position().z << " (on the screen at "
                                                 << at.x << ", " << at.y << ") lies under it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, CameraView, ::testing::ValuesIn(ShippedMaps),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });
