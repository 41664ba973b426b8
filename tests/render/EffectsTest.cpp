/*
 * Checks that MeshEffect places particles on a shape's surface and that ShapeFade drives scale and
 * alpha over time. Each test first makes its own EngineContext, which has to exist before any
 * object is created. The tests about behaviour over time then run the engine for chosen spans and
 * compare the state after each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineContext.h"
#include "render/MeshEffect.h"
#include "render/ShapeFade.h"
#include "render/ShapeRenderer.h"
#include "render/WorldProjector.h"
#include "ui/ParticleSystem.h"

namespace {
ShapeRenderer *MakeShape(ShapeKind kind, Vector3 at, Vector3 size) {
    ShapeRenderer *shape = GameObject::Create("mesh")->AddComponent<ShapeRenderer>();
    shape->kind = kind;
    shape->size = size;
    shape->transform()->SetPosition(at);
    return shape;
}

// How far a point lies from the surface of an axis-aligned box of these full extents around centre.
float FromBoxSurface(Vector3 p, Vector3 centre, Vector3 size) {
    Vector3 d = p - centre;
    Vector3 h = size * 0.5f;
    // The largest of the three per-axis gaps is zero on a face and negative inside, where its size
    // is the distance to the nearest face. Beyond an edge or corner it is the largest single-axis
    // gap, not the full distance. For size {2, 1, 4} the offset (1, 0.2, 0) gives max(0, -0.3, -2)
    // = 0, a point on the surface.
    float inside = std::max({std::fabs(d.x) - h.x, std::fabs(d.y) - h.y, std::fabs(d.z) - h.z});
    return std::fabs(inside);
}
} // namespace

// Points on each kind of shape lie on its surface, in world space, with the shape's own offset and turn.
TEST(MeshEffect, PointsLieOnTheShapesSurface) {
    EngineContext ctx(5);
    struct Row {
        ShapeKind kind;
        Vector3 size;
    };
    for (const Row &row : {Row{ShapeKind::Box, {2, 1, 4}}, Row{ShapeKind::Sphere, {2, 2, 2}},
                           Row{ShapeKind::Cylinder, {1, 3, 1}}, Row{ShapeKind::Disc, {4, 1, 4}}}) {
        ShapeRenderer *shape = MakeShape(row.kind, {10, 0, -3}, row.size);
        shape->center = {0, 0.5f, 0};
        for (int i = 0; i < 200; ++i) {
            // Taking off the position and the centre offset, (10, 0, -3) + (0, 0.5, 0), leaves a
            // point relative to the shape's middle. This is enough because the shape is neither
            // turned nor scaled here.
            Vector3 p = MeshEffect::PointOn(*shape) - Vector3(10, 0.5f, -3);
            switch (row.kind) {
            case ShapeKind::Box:
                EXPECT_LT(FromBoxSurface(p, Vector3::zero(), row.size), 1e-4f);
                break;
            case ShapeKind::Sphere:
                EXPECT_NEAR(p.magnitude(), 1.0f, 1e-4f);
                break;
            case ShapeKind::Cylinder: {
                float r = std::hypot(p.x, p.z);
                // A point may be on the wall or on either end cap, so each has its own test: size
                // {1, 3, 1} means radius 0.5 and half height 1.5.
                bool side = std::fabs(r - 0.5f) < 1e-4f && std::fabs(p.y) <= 1.5f + 1e-4f;
                bool cap = std::fabs(std::fabs(p.y) - 1.5f) < 1e-4f && r <= 0.5f + 1e-4f;
                EXPECT_TRUE(side || cap) << p.x << " " << p.y << " " << p.z;
                break;
            }
            // The disc is the kind left over: flat at its centre's height, with radius 4 / 2 = 2.
            // The 1 in its size's y gives it no thickness.
            default:
                EXPECT_NEAR(p.y, 0.0f, 1e-4f);
                EXPECT_LE(std::hypot(p.x, p.z), 2.0f + 1e-4f);
            }
        }
    }
}

// A fitted effect is born on its shape wherever the shape goes, is drawn, and runs out once unfitted or
// once the shape is gone.
TEST(MeshEffect, FollowsItsShapeAndRunsOutWithoutIt) {
    EngineContext ctx(5);
    Screen::SetResolution(540, 960);
    GameObject *cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0, 8, -8});
    cameraObject->transform()->LookAt({0, 0, 0});
    Camera *camera = cameraObject->AddComponent<Camera>();
    ShapeRenderer *hull = MakeShape(ShapeKind::Box, {0, 0, 0}, {1, 0.5f, 1.4f});
    GameObject *effect = GameObject::Create("effect");
    ParticleSystem *ps = effect->AddComponent<ParticleSystem>();
    ps->startLifetime = 0.5f;
    ps->startSize = 0.1f;
    ps->emissionRate = 100;
    MeshEffect *fit = effect->AddComponent<MeshEffect>();
    // Without drift the particles stay near their birthplace, which is what lets the checks below
    // hold them within 0.1 of the hull.
    fit->drift = Vector3::zero();
    fit->FitTo(hull);
    EXPECT_EQ(fit->fittedShape(), hull);
    EXPECT_FLOAT_EQ(ps->emissionRate, 0.0f) << "the effect places the particles itself";
    size_t bare = 0;
    {
        // Counts what the camera draws with the hull hidden and before any frame has run. The
        // later count hides the hull too, so the difference between them is the particles.
        hull->visible = false;
        bare = WorldProjector::Project(*camera).size();
        hull->visible = true;
    }
    Engine::RunFor(0.3f);
    // The loop below would pass on an empty list, so it first has to be certain that there are
    // particles to look at.
    ASSERT_GT(ps->particleCount(), 5);
    for (const Particle &p : ps->particles())
        EXPECT_LT(FromBoxSurface(p.position, Vector3::zero(), {1, 0.5f, 1.4f}), 0.1f);
    hull->visible = false;
    EXPECT_GT(WorldProjector::Project(*camera).size(), bare) << "the particles are drawn";
    hull->visible = true;

    hull->transform()->SetPosition({5, 0, 0});
    // 0.6 seconds is longer than the 0.5 second lifetime, so particles born at the old place have
    // died before the check.
    Engine::RunFor(0.6f);
    for (const Particle &p : ps->particles())
        EXPECT_LT(FromBoxSurface(p.position, {5, 0, 0}, {1, 0.5f, 1.4f}), 0.1f) << "born where the shape is now";

    // The effect sits on its own object and outlives the hull, so it has to let go of the shape.
    // Running longer than one lifetime means that a count of zero also rules out later births.
    Object::Destroy(hull->gameObject());
    Engine::RunFor(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(fit->fittedShape(), nullptr);
}

// A fade scales the object from its start to its end factor and fades every shape on it over its time,
// then holds.
TEST(ShapeFade, GrowsAndFadesOverItsDuration) {
    EngineContext ctx;
    ShapeRenderer *shape = MakeShape(ShapeKind::Sphere, Vector3::zero(), Vector3::one());
    // A second shape on a child object shows that the fade reaches below the object it sits on.
    ShapeRenderer *child = GameObject::Create("child", shape->transform())->AddComponent<ShapeRenderer>();
    // A scale other than 1 tells a factor from an absolute value: the end factor 3 must give 2 * 3
    // = 6.
    shape->transform()->SetLocalScale({2, 2, 2});
    ShapeFade *fade = shape->gameObject()->AddComponent<ShapeFade>();
    fade->duration = 0.5f;
    fade->startScale = 1;
    fade->endScale = 3;
    fade->startAlpha = 0.8f;
    fade->endAlpha = 0;
    Engine::RunFrames(1);
    EXPECT_NEAR(shape->color.a, 0.8f, 0.05f);
    // Halfway through, the factor is 1 + (3 - 1) * 0.5 = 2, so the scale is 4, and alpha is 0.8 *
    // 0.5 = 0.4. The tolerances leave room for the frame already run.
    Engine::RunFor(0.25f);
    EXPECT_NEAR(shape->transform()->localScale().x, 2 * 2.0f, 0.15f);
    EXPECT_NEAR(child->color.a, 0.4f, 0.05f);
    // This runs well past the 0.5 second duration, so the tight tolerances show the end values
    // being held.
    Engine::RunFor(0.5f);
    EXPECT_NEAR(shape->transform()->localScale().x, 6.0f, 1e-4f);
    EXPECT_NEAR(shape->color.a, 0.0f, 1e-6f);
}
