/*
 * Checks which screen triangles WorldProjector::Project makes of the shapes, lines and particles
 * in a scene. A test places a camera and objects, calls Project, and reads the list through
 * Visible, for the colour at a pixel, or BoundsOf, for the extent in pixels. The order of the list
 * counts as paint order, so a later triangle covers an earlier one. SetUp fixes the resolution
 * that the pixel numbers in the tests depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/EngineContext.h"
#include "render/ShapeRenderer.h"
#include "render/WorldProjector.h"
#include "ui/LineRenderer.h"
#include "ui/ParticleImages.h"
#include "ui/ParticleSystem.h"

namespace {
class WorldProjectorTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetResolution(1080, 1920); }

    Camera *MakeCamera(Vector3 position, Vector3 lookAt) {
        GameObject *go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(position);
        // The direction is worked out from where the camera stands, so the position has to be set
        // first.
        go->transform()->LookAt(lookAt);
        return go->AddComponent<Camera>();
    }

    ShapeRenderer *MakeShape(ShapeKind kind, Vector3 position, Vector3 size, Color color) {
        auto *shape = GameObject::Create("Shape")->AddComponent<ShapeRenderer>();
        shape->transform()->SetPosition(position);
        shape->kind = kind;
        shape->size = size;
        shape->color = color;
        return shape;
    }

    // The point is covered when it lies on the same side of all three edges, whichever way round
    // the corners go; a 0, on an edge, does not count against it. For (0,0), (4,0), (0,4) the
    // point (1,1) gives 4, 8 and 4, so it is in; (5,5) gives 20, -24 and 20, so it is out.
    static bool Covers(const ScreenTriangle &t, Vector2 p) {
        auto side = [](Vector2 a, Vector2 b, Vector2 c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        float d1 = side(t.points[0], t.points[1], p), d2 = side(t.points[1], t.points[2], p),
              d3 = side(t.points[2], t.points[0], p);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    }

    // The colour a painter drawing in order leaves at this pixel; clear when nothing covers it.
    static Color Visible(const std::vector<ScreenTriangle> &tris, Vector2 p) {
        Color c = Color::clear();
        for (const auto &t : tris)
            if (Covers(t, p))
                c = t.color;
        return c;
    }

    struct Bounds {
        // Starts inside out, so that the first point sets all four sides; for an empty list
        // width() and height() are negative.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        float width() const { return maxX - minX; }
        float height() const { return maxY - minY; }
    };
    static Bounds BoundsOf(const std::vector<ScreenTriangle> &tris) {
        Bounds b;
        for (const auto &t : tris)
            for (Vector2 p : t.points) {
                b.minX = std::min(b.minX, p.x);
                b.maxX = std::max(b.maxX, p.x);
                b.minY = std::min(b.minY, p.y);
                b.maxY = std::max(b.maxY, p.y);
            }
        return b;
    }

    EngineContext ctx;
};
} // namespace

TEST_F(WorldProjectorTest, BattleCameraProjectsWorldPointsToTheExpectedPixels) {
    // Looking down at the field at 45 degrees from 10 up and 10 back.
    Camera *cam = MakeCamera({0, 10, -10}, Vector3::zero());
    float distance = std::sqrt(200.0f);
    // The view's vertical half angle is taken as 30 degrees. The target is 14.14 away, so half the
    // view there is 8.165 units high and, at 1080 by 1920, 4.593 wide; the point 2 to the right
    // then lands at 540 + 2 / 4.593 * 540, about 775.
    float halfHeight = std::tan(30.0f * Mathf::Deg2Rad) * distance; // world units at the target's depth
    float halfWidth = halfHeight * 1080.0f / 1920.0f;
    struct Case {
        Vector3 world;
        float x, y;
    } cases[] = {
        {{0, 0, 0}, 540, 960},
        {{2, 0, 0}, 540 + 2 / halfWidth * 540, 960},
        {{-3, 0, 0}, 540 - 3 / halfWidth * 540, 960},
        // Along the camera's up (0, 1, 1)/sqrt2 at the same depth.
        {{0, 1, 1}, 540, 960 + std::sqrt(2.0f) / halfHeight * 960},
    };
    for (const auto &c : cases) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.x, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.y, c.y, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        // All four points lie in the plane through the target at right angles to the view, so one
        // depth fits them all although their straight distances differ.
        EXPECT_NEAR(s.z, distance, 1e-3f);
    }
    // The same camera draws a small box at the target over the middle pixel.
    MakeShape(ShapeKind::Box, Vector3::zero(), {0.5f, 0.5f, 0.5f}, Color::red());
    auto tris = WorldProjector::Project(*cam);
    EXPECT_NE(Visible(tris, {540, 960}), Color::clear());
    EXPECT_EQ(Visible(tris, {100, 100}), Color::clear());
}

TEST_F(WorldProjectorTest, OnlyFacesTurnedToTheCameraAreDrawn) {
    Camera *cam = MakeCamera({0, 0, -5}, Vector3::zero());
    MakeShape(ShapeKind::Box, Vector3::zero(), Vector3::one(), Color::white());
    // Straight on, only the front face of a small box shows: one quad.
    EXPECT_EQ(WorldProjector::Project(*cam).size(), 2u);
    cam->transform()->SetPosition({5, 5, -5});
    cam->transform()->LookAt(Vector3::zero());
    // From the diagonal the camera is in front of the planes of three faces (x = 0.5, y = 0.5, z =
    // -0.5), with two triangles each.
    EXPECT_EQ(WorldProjector::Project(*cam).size(), 6u);
}

TEST_F(WorldProjectorTest, NearerShapesAreDrawnOverFartherOnesWithinASortingOrder) {
    Camera *cam = MakeCamera({0, 0, -10}, Vector3::zero());
    MakeShape(ShapeKind::Sphere, {0, 0, 5}, {4, 4, 4}, Color::blue());
    MakeShape(ShapeKind::Box, {0, 0, 0}, Vector3::one(), Color::red());
    Color seen = Visible(WorldProjector::Project(*cam), {540, 960});
    // Shading changes how strong a colour is, so the test asks which channel is there instead of
    // comparing with pure red.
    EXPECT_GT(seen.r, 0.0f);
    EXPECT_EQ(seen.b, 0.0f);

    // A lower sorting order goes under everything, however near.
    ShapeRenderer *ground = MakeShape(ShapeKind::Box, {0, 0, -5}, {6, 6, 0.1f}, Color::green());
    // The slab stands 5 from the camera, the box 10, so by distance alone the slab would hide the
    // box; the lower order has it painted first.
    ground->sortingOrder = -1;
    seen = Visible(WorldProjector::Project(*cam), {540, 960});
    EXPECT_GT(seen.r, 0.0f);
    EXPECT_EQ(seen.g, 0.0f);
}

TEST_F(WorldProjectorTest, ShapesTurnWithTheirTransform) {
    Camera *cam = MakeCamera({0, 0, -10}, Vector3::zero());
    ShapeRenderer *pen = MakeShape(ShapeKind::Cylinder, Vector3::zero(), {0.5f, 4, 0.5f}, Color::yellow());
    Bounds standing = BoundsOf(WorldProjector::Project(*cam));
    EXPECT_GT(standing.height(), 3 * standing.width());
    pen->transform()->SetEulerAngles({0, 0, 90});
    Bounds lying = BoundsOf(WorldProjector::Project(*cam));
    EXPECT_GT(lying.width(), 3 * lying.height());
    // A pixel covers the same length across and up, so a turn by 90 degrees swaps the two extents
    // with no change of scale.
    EXPECT_NEAR(lying.width(), standing.height(), 1.0f);
}

TEST_F(WorldProjectorTest, EveryKindDrawsSomethingWhereItIs) {
    for (ShapeKind kind : {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Cylinder, ShapeKind::Capsule, ShapeKind::Disc,
                           ShapeKind::Line}) {
        // A context per round keeps the shape of the kind before out of the picture, where it
        // could cover the middle pixel in place of this one.
        EngineContext fresh;
        Camera *cam = MakeCamera({0, 10, -10}, Vector3::zero());
        ShapeRenderer *s = MakeShape(kind, Vector3::zero(), {1, 1, 1}, Color::white());
        s->points = {{-1, 0, 0}, {1, 0, 0}};
        auto tris = WorldProjector::Project(*cam);
        EXPECT_FALSE(tris.empty()) << int(kind);
        EXPECT_NE(Visible(tris, {540, 960}), Color::clear()) << int(kind);
    }
}

TEST_F(WorldProjectorTest, HiddenShapesAndInactiveObjectsAreNotDrawn) {
    Camera *cam = MakeCamera({0, 0, -5}, Vector3::zero());
    ShapeRenderer *a = MakeShape(ShapeKind::Box, Vector3::zero(), Vector3::one(), Color::white());
    ShapeRenderer *b = MakeShape(ShapeKind::Sphere, {1, 0, 0}, Vector3::one(), Color::white());
    a->visible = false;
    b->gameObject()->SetActive(false);
    EXPECT_TRUE(WorldProjector::Project(*cam).empty());
}

TEST_F(WorldProjectorTest, ShapesReachingBehindTheCameraAreCutAtTheNearPlane) {
    // The camera stands inside a long ground slab that runs far behind it.
    Camera *cam = MakeCamera({0, 1, 0}, {0, 0, 10});
    // The top of the slab is at y = 0, one below the camera, and it runs from z = -100 to 100, so
    // its long faces have corners both ahead of the camera and behind it.
    MakeShape(ShapeKind::Box, {0, -0.5f, 0}, {10, 1, 200}, Color::green());
    ShapeRenderer *line = MakeShape(ShapeKind::Line, Vector3::zero(), Vector3::one(), Color::white());
    line->points = {{0, 0, -50}, {0, 0, 50}};
    auto tris = WorldProjector::Project(*cam);
    ASSERT_FALSE(tris.empty());
    for (const auto &t : tris)
        for (Vector2 p : t.points) {
            // Dividing by a depth of zero gives infinity or NaN, and a depth just above zero a
            // huge value: one unit below the camera at depth 0.001 is about 1.7 million pixels
            // from the middle.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            // Cut at the near plane, nothing can go past a bound set by the field of view there.
            EXPECT_LT(std::fabs(p.y - 960), 1e5f);
        }
    // The ground fills the bottom of the view.
    EXPECT_NE(Visible(tris, {540, 100}), Color::clear());
}

TEST_F(WorldProjectorTest, FacesTowardsTheLightAreBrighter) {
    Color base{0.8f, 0.6f, 0.4f, 0.5f};
    Color lit = WorldProjector::Shade(base, WorldProjector::LightDirection());
    Color away = WorldProjector::Shade(base, -WorldProjector::LightDirection());
    // A normal equal to LightDirection() leaves the base colour unchanged, so that vector points
    // from the surface to the light.
    EXPECT_EQ(lit, base);
    EXPECT_LT(away.r, lit.r);
    EXPECT_GT(away.r, 0.0f); // ambient keeps the shadow side visible
    EXPECT_FLOAT_EQ(away.a, base.a);
}

TEST_F(WorldProjectorTest, LinesTrailsAndParticlesOfTheEffectsAreDrawn) {
    Camera *cam = MakeCamera({0, 0, -10}, Vector3::zero());
    auto *line = GameObject::Create("Aim")->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.5f;
    // Across the view near, then the same length far: the far one is thinner on screen.
    line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
    Bounds nearLine = BoundsOf(WorldProjector::Project(*cam));
    line->SetPositions({{-1, 0, 20}, {1, 0, 20}});
    Bounds farLine = BoundsOf(WorldProjector::Project(*cam));
    // The camera is 10 from the near line and 30 from the far one, so the same width of 0.5 is 3
    // times as high on screen.
    EXPECT_NEAR(nearLine.height() / farLine.height(), 3.0f, 0.05f);
    // Left enabled, the line would add its own triangles and the count of 2 below would not hold.
    line->SetEnabled(false);

    auto *sparks = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    sparks->SetParticles({Particle{{0, 0, 0}, {}, 1, 1, 1.0f, Color::yellow()}});
    auto tris = WorldProjector::Project(*cam);
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(Visible(tris, {540, 960}), Color::yellow());
    // Particles of a canvas, drawn by the UI, lie in its space, not the camera's.
    sparks->gameObject()->AddComponent<ParticleImages>();
    EXPECT_TRUE(WorldProjector::Project(*cam).empty());
}
