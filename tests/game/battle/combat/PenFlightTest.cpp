#include <gtest/gtest.h>

#include <cmath>

#include "CombatFixture.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/PenFlick.h"
#include "game/battle/combat/Pencil.h"
#include "physics/Rigidbody.h"

namespace {
constexpr float Degrees = 57.29578f;

struct Landing {
    bool tipped = false;
    Vector3 at;
};

// A pen as a round starts it, standing 0.23 above a tank's origin on the floor, flicked with the given pushes
// and watched every frame until it tips.
Landing Flick(CombatFixture &f, const PenFlick::Forces &forces, float seconds = 3.0f) {
    GameObject *go = NetView::Find(f.relay->Instantiate("Pencil_0", {0, 0.23f, 0}, {0, 0, 0, 1}));
    EXPECT_NE(go, nullptr);
    if (!go)
        return {};
    go->GetComponent<Rigidbody>()->useGravity = false;
    f.Frames(1);
    go->GetComponent<Pencil>()->Throw(forces);
    Landing l;
    l.tipped = Engine::RunUntil([&] { return PenFlick::Tipped(go->transform()->rotation()); }, seconds);
    l.at = go->transform()->position();
    return l;
}

float Distance(Vector3 at) {
    return std::hypot(at.x, at.z);
}

// Unsigned angle between the landing point and the flick, in degrees.
float AngleOff(Vector3 at, Vector3 v) {
    float a = std::atan2(at.x, at.z) - std::atan2(v.x, v.z);
    return std::fabs(std::remainder(a, 2.0f * 3.14159265f)) * Degrees;
}

// A bot's flick, always a unit direction, sends the pen a few units off in that direction in any heading;
// the reverse push on x alone makes sideways flicks a little shorter and bends diagonal ones a few degrees.
TEST(PenFlight, BotFlickLandsAFewUnitsAwayInItsDirection) {
    for (int k = 0; k < 8; ++k) {
        float a = static_cast<float>(k) * 45.0f / Degrees;
        Vector3 v(std::sin(a), 0, std::cos(a));
        CombatFixture f;
        Landing l = Flick(f, PenFlick::BotForces(v));
        ASSERT_TRUE(l.tipped) << k * 45;
        EXPECT_GT(Distance(l.at), 2.0f) << k * 45;
        EXPECT_LT(Distance(l.at), 4.5f) << k * 45;
        EXPECT_LT(AngleOff(l.at, v), 12.0f) << k * 45;
        EXPECT_LT(l.at.y, 0.1f) << "it tips on the ground, not in the air";
    }
}

// The player's flick scales with the swipe; a middling swipe already goes farther than a bot's flick.
TEST(PenFlight, PlayerFlickGrowsWithTheSwipe) {
    struct Row {
        float swipe, nearest, farthest;
    };
    CombatFixture bf;
    float bot = Distance(Flick(bf, PenFlick::BotForces({0.6f, 0, 0.8f})).at);
    for (Row row : {Row{0.2f, 0.8f, 2.0f}, Row{0.5f, 3.0f, 4.8f}, Row{1.0f, 6.0f, 9.5f}}) {
        for (Vector3 dir : {Vector3(0.6f, 0, 0.8f), Vector3(-0.8f, 0, -0.6f)}) {
            Vector3 v = dir * row.swipe;
            CombatFixture f;
            Landing l = Flick(f, PenFlick::PlayerForces(v));
            ASSERT_TRUE(l.tipped) << row.swipe;
            EXPECT_GT(Distance(l.at), row.nearest) << row.swipe;
            EXPECT_LT(Distance(l.at), row.farthest) << row.swipe;
            EXPECT_LT(AngleOff(l.at, v), 12.0f) << row.swipe;
            if (row.swipe >= 0.5f) {
                EXPECT_GT(Distance(l.at), bot) << row.swipe;
            }
        }
    }
}

// A pen flicked straight into a wall ahead of its tank still ends its move: it tips, it never stands there.
TEST(PenFlight, FlickIntoAWallStillTips) {
    for (float wallAt : {0.3f, 1.0f, 2.0f}) {
        for (bool bot : {true, false}) {
            CombatFixture f;
            f.Wall({0, 1, wallAt + 0.25f}, {6, 2, 0.5f});
            Vector3 v(0, 0, bot ? 1.0f : 0.5f);
            Landing l = Flick(f, bot ? PenFlick::BotForces(v) : PenFlick::PlayerForces(v));
            EXPECT_TRUE(l.tipped) << wallAt << (bot ? " bot" : " player");
            EXPECT_LT(Distance(l.at), 6.0f) << wallAt << (bot ? " bot" : " player");
        }
    }
}
} // namespace
