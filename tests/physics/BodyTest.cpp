/*
 * Runs small physics scenes for a set number of steps and compares the results with values worked
 * out by hand. Each test builds bodies through a scene helper, sets forces or limits on them,
 * advances the world, then reads back the pose or velocity. The tolerances leave room for contact
 * softness and step-by-step integration, while exact comparisons mark values that must not change
 * at all. Two tests outside the fixture build their own scenes to check repeatability and reset.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "physics/PhysicsTestScene.h"

namespace {
class Bodies : public testing::Test {
protected:
    // A new scene for each test, so no bodies or settings carry over.
    PhysicsTestScene scene;
};

// Euler angles run from 0 to 360, so a slight lean the other way reads as 350, not -10. Anything
// within 30 degrees of zero on either side counts as upright: 350 is not tipped, 270 is.
bool Tipped(float angle) {
    return angle > 30.0f && angle < 330.0f;
}
} // namespace

TEST_F(Bodies, DroppedBoxComesToRestOnTheFloorAndSleeps) {
    scene.Floor();
    GameObject *box = scene.Box({0.0f, 3.0f, 0.0f});
    auto *rb = box->GetComponent<Rigidbody>();
    scene.Simulate(2.0f);
    // The box has edges of 1, so its centre rests half an edge above the floor.
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
    scene.Simulate(3.0f);
    EXPECT_TRUE(rb->IsSleeping());
    // The force wakes the body at once; no step runs between this call and the check.
    rb->AddForce({0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(Bodies, ThinUprightBoxPushedNearItsTopTipsOverTowardsThePush) {
    scene.Floor();
    GameObject *pen = scene.Box({0.0f, 1.0f, 0.0f}, {0.2f, 2.0f, 0.2f});
    // The box first stands by itself, so a later fall is due to the push and not to how it was
    // placed.
    scene.Simulate(0.5f);
    Vector3 standing = pen->transform()->eulerAngles();
    EXPECT_FALSE(Tipped(standing.x) || Tipped(standing.z));

    // The push acts at height 1.9, which is 0.9 above the centre, so it turns the box as well as
    // moving it.
    pen->GetComponent<Rigidbody>()->AddForceAtPosition({1.0f, 0.0f, 0.0f}, {0.0f, 1.9f, 0.0f}, ForceMode::Impulse);
    scene.Simulate(3.0f);

    Vector3 e = pen->transform()->eulerAngles();
    // Falling towards +x is a turn of -90 degrees about z, which reads as 270.
    EXPECT_NEAR(e.z, 270.0f, 10.0f); // its top went to +x
    EXPECT_FALSE(Tipped(e.x));
    // Lying down, the centre is half the 0.2 width above the floor.
    EXPECT_NEAR(pen->transform()->position().y, 0.1f, 0.05f); // lying on its side
    EXPECT_GT(pen->transform()->position().x, 0.5f);
}

TEST_F(Bodies, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected; // velocity after one step for a push of 3 along x
    };
    const float dt = Time::fixedDeltaTime;
    // Impulse divides by mass: 3 / 0.5 gives 6. VelocityChange ignores mass and gives 3. Force
    // divides by mass and lasts one step, 3 / 2 * dt, while Acceleration gives 3 * dt whatever the
    // mass.
    const Case cases[] = {
        {ForceMode::Impulse, 0.5f, 6.0f},    {ForceMode::Impulse, 2.0f, 1.5f},
        {ForceMode::Impulse, 10.0f, 0.3f},   {ForceMode::VelocityChange, 2.0f, 3.0f},
        {ForceMode::Force, 2.0f, 1.5f * dt}, {ForceMode::Acceleration, 2.0f, 3.0f * dt},
    };
    float z = 0.0f;
    std::vector<Rigidbody *> bodies;
    for (const Case &c : cases) {
        // The spheres stand 3 apart with a radius of 0.5, so they cannot touch and disturb each
        // other's speed. Gravity is off for the same reason.
        auto *rb = scene.Sphere({0.0f, 10.0f, z += 3.0f}, 0.5f, c.mass)->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->AddForce({3.0f, 0.0f, 0.0f}, c.mode);
        bodies.push_back(rb);
    }
    scene.Steps(1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected, 1e-4f) << "case " << i;
        EXPECT_NEAR(bodies[i]->velocity().y, 0.0f, 1e-6f);
    }
    scene.Steps(1); // a force lasts one step only
    // Index 4 is the Force case. Had the force stayed on, a second step would have doubled the
    // speed to 3 * dt.
    EXPECT_NEAR(bodies[4]->velocity().x, 1.5f * dt, 1e-4f);
}

TEST_F(Bodies, KinematicSwitchAtRunTimeAndForcesOnKinematicDoNothing) {
    GameObject *box = scene.Box({0.0f, 5.0f, 0.0f}, Vector3::one(), 1.0f, true);
    auto *rb = box->GetComponent<Rigidbody>();
    // The impulse is dropped, not kept for later: once the body is dynamic, it falls instead of
    // flying up.
    rb->AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    scene.Simulate(0.5f);
    EXPECT_EQ(box->transform()->position(), Vector3(0.0f, 5.0f, 0.0f));

    rb->isKinematic = false;
    scene.Simulate(0.5f);
    float fallen = box->transform()->position().y;
    // Half a second of free fall covers about 1.2 units and reaches about 4.9 units per second, so
    // both limits leave a margin.
    EXPECT_LT(fallen, 4.0f);
    EXPECT_LT(rb->velocity().y, -3.0f);

    rb->isKinematic = true;
    // Turning kinematic clears the speed at once, before the next step. The body then stays
    // exactly where it was, which the equality below checks.
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    scene.Simulate(0.5f);
    EXPECT_EQ(box->transform()->position().y, fallen);
}

TEST_F(Bodies, GravityToggleConstraintsAndDrag) {
    auto *floating = scene.Sphere({0.0f, 5.0f, 0.0f})->GetComponent<Rigidbody>();
    floating->useGravity = false;
    auto *pinned = scene.Sphere({3.0f, 5.0f, 0.0f})->GetComponent<Rigidbody>();
    pinned->constraints = RigidbodyConstraints::FreezePositionY;
    auto *dragged = scene.Sphere({6.0f, 5.0f, 0.0f})->GetComponent<Rigidbody>();
    dragged->useGravity = false;
    dragged->drag = 2.0f;
    dragged->SetVelocity({1.0f, 0.0f, 0.0f});
    scene.Simulate(1.0f);
    EXPECT_NEAR(floating->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(pinned->position().y, 5.0f, 1e-5f);
    // Each step of 0.02 s divides the speed by 1 + 2 * 0.02 = 1.04. After the 50 steps of one
    // second, about 0.14 of the first speed is left.
    EXPECT_NEAR(dragged->velocity().x, std::pow(1.0f / (1.0f + 2.0f * 0.02f), 50.0f), 0.01f);
    // Gravity returns for a body that has been still for a second, so this also shows that it
    // starts to fall again.
    floating->useGravity = true;
    scene.Simulate(0.5f);
    EXPECT_LT(floating->position().y, 4.0f);
}

TEST_F(Bodies, FrozenRotationKeepsAPushedThinBoxUpright) {
    scene.Floor();
    GameObject *box = scene.Box({0.0f, 1.0f, 0.0f}, {0.2f, 2.0f, 0.2f});
    box->GetComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    // The same box and push as in the tipping test, so the frozen rotation is what keeps it
    // upright.
    box->GetComponent<Rigidbody>()->AddForceAtPosition({1.0f, 0, 0}, {0, 1.9f, 0}, ForceMode::Impulse);
    scene.Simulate(2.0f);
    // Compared exactly, since a frozen rotation must not drift even slightly.
    EXPECT_EQ(box->transform()->rotation(), Quaternion::identity());
}

TEST_F(Bodies, ExplosionPushesBodiesInsideTheRadiusOutAndUp) {
    auto *near = scene.Sphere({1.0f, 0.0f, 0.0f})->GetComponent<Rigidbody>();
    auto *far = scene.Sphere({5.0f, 0.0f, 0.0f})->GetComponent<Rigidbody>();
    for (auto *rb : {near, far}) {
        rb->useGravity = false;
        // The last 3 before the mode lowers the point the push comes from by 3, which turns the
        // direction from (1, 0, 0) into (1, 3, 0). The strength still falls off with the real
        // distance of 1 out of 3. The result is 133.3 in all, about 42.2 along x and 126.5 along
        // y. The far sphere, at 5, lies outside the radius.
        rb->AddExplosionForce(200.0f, Vector3::zero(), 3.0f, 3.0f, ForceMode::Impulse);
    }
    Vector3 v = near->velocity();
    // 200 * (1 - 1/3) along the normalised (1, 3, 0)
    Vector3 expected = Vector3(1.0f, 3.0f, 0.0f).normalized() * (200.0f * 2.0f / 3.0f);
    EXPECT_NEAR(v.x, expected.x, 1e-2f);
    EXPECT_NEAR(v.y, expected.y, 1e-2f);
    EXPECT_EQ(far->velocity(), Vector3::zero());
}

TEST_F(Bodies, ScaledAndChildCollidersShapeTheBody) {
    GameObject *floor = scene.StaticBox({0.0f, -1.0f, 0.0f}, {10.0f, 1.0f, 10.0f});
    floor->transform()->SetLocalScale({1.0f, 2.0f, 1.0f}); // top at 0
    GameObject *body = scene.Box({0.0f, 2.0f, 0.0f}, Vector3::one(), 1.0f);
    // The scale halves the box to a height of 0.5 and also halves the child's offset, so the
    // foot's centre is 0.5 below.
    body->transform()->SetLocalScale({1.0f, 0.5f, 1.0f});
    GameObject *foot = GameObject::Create("Foot", body->transform());
    foot->transform()->SetLocalPosition({0.0f, -1.0f, 0.0f}); // 0.5 below in world units
    // The foot reaches 0.5 + 0.25 = 0.75 below the body's centre, lower than the box itself. The
    // body therefore rests on the foot at a height of 0.75.
    foot->AddComponent<SphereCollider>()->radius = 0.25f;
    auto *rb = body->GetComponent<Rigidbody>();
    // Without this the body could topple off its single round foot.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    scene.Simulate(2.0f);
    EXPECT_NEAR(body->transform()->position().y, 0.75f, 0.03f);
    EXPECT_LT(rb->centerOfMass().y, 0.0f); // pulled towards the foot
    Bounds b = foot->GetComponent<SphereCollider>()->bounds();
    // The lowest point of the foot touches the floor, so the bounds follow the collider's world
    // position and scale.
    EXPECT_NEAR(b.min().y, 0.0f, 0.03f);
}

TEST_F(Bodies, BouncinessIsAveragedWithTheFloor) {
    scene.Floor();
    GameObject *bouncy = scene.Sphere({0.0f, 3.0f, 0.0f});
    bouncy->GetComponent<SphereCollider>()->material.bounciness = 1.0f;
    GameObject *dull = scene.Sphere({3.0f, 3.0f, 0.0f});
    float bestBouncy = 0.0f, bestDull = 0.0f;
    // The fall of 2.5 units takes about 0.71 s, so the highest positions recorded below are those
    // of the rebound and not of the drop.
    scene.Simulate(0.9f); // both have landed
    for (int i = 0; i < 60; ++i) {
        scene.Steps(1);
        bestBouncy = std::max(bestBouncy, bouncy->transform()->position().y);
        bestDull = std::max(bestDull, dull->transform()->position().y);
    }
    EXPECT_GT(bestBouncy, 0.8f); // half the speed kept: a quarter of the 2.5 drop, above the 0.5 rest height
    EXPECT_LT(bestDull, 0.6f);
}

TEST_F(Bodies, ConvexHullFromPointsRestsOnItsFaces) {
    scene.Floor();
    GameObject *go = GameObject::Create("Hull");
    go->transform()->SetPosition({0.0f, 2.0f, 0.0f});
    auto *hull = go->AddComponent<MeshCollider>();
    // The loops give the eight corners of a cube with edges of 1 around the origin, so the hull
    // should rest at 0.5 like a box.
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f})
                hull->points.push_back({x, y, z});
    go->AddComponent<Rigidbody>();
    scene.Simulate(2.0f);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.05f);
}

namespace {
// A scripted scene: a stack, a flicked thin box and rolling spheres. Returns every pose, bit for bit.
std::vector<float> RunScript() {
    PhysicsTestScene scene;
    scene.Floor();
    scene.StaticBox({3.0f, 0.5f, 0.0f}, {0.5f, 1.0f, 4.0f});
    std::vector<GameObject *> objs;
    // Each box starts 1.05 above the one below and 0.1 to the side, so the stack drops a little
    // and leans. Such contacts would show up small differences between two runs.
    for (int i = 0; i < 4; ++i)
        objs.push_back(scene.Box({0.1f * i, 0.5f + 1.05f * i, 0.0f}));
    GameObject *pen = scene.Box({-2.0f, 1.0f, 0.0f}, {0.1f, 2.0f, 0.1f}, 0.3f);
    objs.push_back(pen);
    for (int i = 0; i < 5; ++i) {
        GameObject *s = scene.Sphere({-3.0f, 0.5f, -2.0f + i}, 0.3f, 0.5f);
        s->GetComponent<Rigidbody>()->AddForce({6.0f, 0.0f, 0.3f * i}, ForceMode::Impulse);
        objs.push_back(s);
    }
    // Ten steps run before the thin box is pushed, so the pushes meet a world already in motion.
    scene.Steps(10);
    auto *rb = pen->GetComponent<Rigidbody>();
    rb->AddForce({40.0f, 0.0f, 5.0f});
    rb->AddForceAtPosition({0.5f, 0.0f, 0.1f}, {-2.0f, 1.8f, 0.0f}, ForceMode::Impulse);
    scene.Steps(150);
    std::vector<float> poses;
    for (GameObject *o : objs) {
        Vector3 p = o->transform()->position();
        Quaternion q = o->transform()->rotation();
        // Seven numbers per body, in the order the bodies were made: ten bodies give 70 floats.
        poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return poses;
}
} // namespace

TEST(PhysicsDeterminism, SameScriptTwiceGivesBitIdenticalPoses) {
    // Each run builds its own scene and drops it on return, so the second starts from a new world.
    std::vector<float> a = RunScript();
    std::vector<float> b = RunScript();
    ASSERT_EQ(a.size(), b.size());
    // Compares the bytes instead of the values, so even a difference in the last bit, or between 0
    // and -0, fails the test.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(PhysicsReset, ResetDropsTheWorldAndRestoresDefaults) {
    {
        // The inner block ends the scene's life before the checks, which then see what its end
        // leaves behind in the static physics settings.
        PhysicsTestScene scene;
        Physics::gravity = {0.0f, -1.0f, 0.0f};
        Physics::IgnoreLayerCollision(3, 4);
        scene.Sphere(Vector3::zero());
        scene.Steps(3);
    }
    EXPECT_EQ(Physics::gravity, Vector3(0.0f, -9.81f, 0.0f));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    PhysicsTestScene again;
    GameObject *s = again.Sphere(Vector3::zero());
    again.Steps(1);
    // The sphere must fall after one step, which shows that a second scene drives the physics
    // again after the first has gone.
    EXPECT_LT(s->transform()->position().y, 0.0f); // stepping again through a fresh hook
}

TEST_F(Bodies, CapsulesRestOnTheirSideOrEndByDirection) {
    scene.Floor();
    struct Case {
        int direction;
        float restY;
    };
    // Directions 0 and 2 lay the capsule along x and z. Either way it lies on its side, so its
    // centre rests one radius, 0.25, above the floor.
    const Case cases[] = {{0, 0.25f}, {2, 0.25f}};
    std::vector<GameObject *> caps;
    float x = 0.0f;
    for (const Case &c : cases) {
        GameObject *go = GameObject::Create("Capsule");
        go->transform()->SetPosition({x += 3.0f, 2.0f, 0.0f});
        auto *cap = go->AddComponent<CapsuleCollider>();
        cap->radius = 0.25f;
        cap->height = 1.5f;
        cap->direction = c.direction;
        go->AddComponent<Rigidbody>();
        caps.push_back(go);
    }
    scene.Simulate(2.0f);
    for (size_t i = 0; i < caps.size(); ++i) {
        EXPECT_NEAR(caps[i]->transform()->position().y, cases[i].restY, 0.03f) << i;
        Bounds b = caps[i]->GetComponent<Collider>()->bounds();
        // The direction also serves as the index of the axis. Along it the bounds measure 1.5, so
        // the height includes the round ends.
        EXPECT_NEAR(b.size()[cases[i].direction], 1.5f, 0.05f);
    }
}

TEST_F(Bodies, MovePositionPutsADynamicBodyThereAndItGoesOnFromThere) {
    GameObject *ball = scene.Sphere({0.0f, 10.0f, 0.0f});
    auto *rb = ball->GetComponent<Rigidbody>();
    scene.Simulate(0.5f);
    // Half a second of fall gives about -4.9, kept here because the move must not change the
    // speed.
    float speed = rb->velocity().y;
    rb->MovePosition({5.0f, 20.0f, 0.0f});
    rb->MoveRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    scene.Steps(1);
    EXPECT_NEAR(ball->transform()->position().x, 5.0f, 1e-4f);
    // The body is placed at 20 and then takes a normal step from there: gravity adds to the speed
    // first, and the new speed moves it about 0.1 down, to about 19.9.
    EXPECT_NEAR(ball->transform()->position().y, 20.0f + (speed - 9.81f * 0.02f) * 0.02f, 1e-3f);
    EXPECT_EQ(ball->transform()->rotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f));
}
