/*
 * Moves, disables and destroys objects in a physics scene and checks which contact callbacks reach
 * which side. Mover builds a kinematic body with its sphere on a child, and Recorder components on
 * bodies, parts and static colliders count what they hear. Moves and destroys show up after the
 * next step, while disabling a collider reports within the call. The TriggerContacts tests make a
 * new scene for each case; the Contacts tests use the fixture's.
 */
#include <gtest/gtest.h>

#include "physics/Collision.h"
#include "physics/PhysicsTestScene.h"

namespace {
// Counts the contact callbacks its object hears.
struct Recorder : Component {
    int enter = 0, stay = 0, exit = 0, hits = 0;
    // Enters and exits go into the same list in the order they arrive, so front() is the first
    // collider entered and back() the latest of either kind.
    std::vector<Collider *> others;
    // Kept by value, so a test can read a collision after its callback has returned.
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider *c) override {
        ++enter;
        others.push_back(c);
    }
    void OnTriggerStay(Collider *) override { ++stay; }
    void OnTriggerExit(Collider *c) override {
        ++exit;
        others.push_back(c);
    }
    void OnCollisionEnter(const Collision &c) override {
        ++hits;
        collisions.push_back(c);
    }
};

// A kinematic mover whose collider sits on a child, so the body object hears it too.
GameObject *Mover(Vector3 at, bool trigger) {
    GameObject *root = GameObject::Create("Mover");
    root->transform()->SetPosition(at);
    root->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject *child = GameObject::Create("Shape", root->transform());
    auto *s = child->AddComponent<SphereCollider>();
    // With this radius the sphere overlaps a unit box at the origin while |x| is below 0.5 + 0.5 =
    // 1.
    s->radius = 0.5f;
    s->isTrigger = trigger;
    return root;
}

class Contacts : public testing::Test {
protected:
    PhysicsTestScene scene;
};
} // namespace

TEST(TriggerContacts, PassEntersOnceStaysEachStepAndExitsOnce) {
    struct Case {
        bool moverIsTrigger;
    };
    for (Case c : {Case{false}, Case{true}}) { // kinematic solid and trigger against a static trigger
        PhysicsTestScene local;
        GameObject *wall = local.StaticBox(Vector3::zero(), Vector3::one(), true, "Wall");
        auto *wallRec = wall->AddComponent<Recorder>();
        GameObject *mover = Mover({-3.0f, 0.0f, 0.0f}, c.moverIsTrigger);
        auto *bodyRec = mover->AddComponent<Recorder>();
        auto *shapeRec = mover->transform()->GetChild(0)->gameObject()->AddComponent<Recorder>();
        int inside = 0;
        // x runs from -3.05 to 2.95. It is inside from i = 21 (-0.95) to i = 40 (0.95), which
        // gives the 20 steps asserted below.
        for (int i = 0; i <= 60; ++i) {
            float x = -3.05f + 0.1f * i; // never just touching
            mover->transform()->SetPosition({x, 0.0f, 0.0f});
            local.Steps(1);
            inside += std::fabs(x) < 1.0f;
        }
        ASSERT_EQ(inside, 20);
        // The contact belongs to the child's collider, yet the body above it must count exactly
        // the same events as the child and the wall.
        for (Recorder *r : {wallRec, bodyRec, shapeRec}) {
            EXPECT_EQ(r->enter, 1) << c.moverIsTrigger;
            EXPECT_EQ(r->exit, 1);
            // The step that reports the enter reports no stay, so 20 steps inside give 19 stays.
            EXPECT_EQ(r->stay, inside - 1);
        }
        EXPECT_EQ(wallRec->others.front(), mover->transform()->GetChild(0)->gameObject()->GetComponent<Collider>());
        EXPECT_EQ(shapeRec->others.front(), wall->GetComponent<Collider>());
    }
}

TEST(TriggerContacts, LayerMatrixDecidesWhetherAKinematicBodyMeetsAStaticTrigger) {
    for (bool ignored : {false, true}) {
        PhysicsTestScene local;
        // SetCollisionMatrix below takes layer names, so both names have to exist before it is
        // called.
        LayerMask::SetLayerName(8, "Tank");
        LayerMask::SetLayerName(9, "Obstacles");
        if (ignored)
            Physics::SetCollisionMatrix({{"Tank", "Obstacles"}});
        GameObject *wall = local.StaticBox(Vector3::zero(), Vector3::one(), true, "Wall");
        wall->layer = 9;
        auto *rec = wall->AddComponent<Recorder>();
        GameObject *mover = Mover({-3.0f, 0.0f, 0.0f}, false);
        mover->transform()->GetChild(0)->gameObject()->layer = 8;
        // Rounding may end the loop just short of 0, which does not matter: anything past x = -1
        // is already inside the wall.
        for (float x = -3.0f; x <= 0.0f; x += 0.1f) {
            mover->transform()->SetPosition({x, 0.0f, 0.0f});
            local.Steps(1);
        }
        EXPECT_EQ(rec->enter, ignored ? 0 : 1);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(8, 9), ignored);
        // Changing the matrix while inside takes the pair apart.
        Physics::IgnoreLayerCollision(8, 9, !ignored);
        local.Steps(1);
        // If the pair was allowed, the enter came in the loop and the switch adds only an exit. If
        // it was ignored, the switch allows it and this step brings the first enter.
        EXPECT_EQ(rec->enter, 1);
        EXPECT_EQ(rec->exit, ignored ? 0 : 1);
    }
}

TEST_F(Contacts, CollidersUnderTheSameRootNeverReport) {
    GameObject *tank = GameObject::Create("Tank");
    tank->AddComponent<Rigidbody>()->isKinematic = true;
    auto *tankRec = tank->AddComponent<Recorder>();
    std::vector<Recorder *> parts;
    for (const char *name : {"Body", "Bumper", "Hit"}) {
        GameObject *part = GameObject::Create(name, tank->transform());
        // Two triggers and one solid part, so both trigger against trigger and trigger against
        // solid are covered within one root.
        part->AddComponent<BoxCollider>()->isTrigger = std::string(name) != "Hit";
        parts.push_back(part->AddComponent<Recorder>());
    }
    scene.Steps(5);
    EXPECT_EQ(tankRec->enter, 0);
    for (Recorder *r : parts)
        EXPECT_EQ(r->enter, 0);

    GameObject *crate = scene.StaticBox({0.5f, 0.0f, 0.0f}, Vector3::one(), true, "Crate");
    auto *crateRec = crate->AddComponent<Recorder>();
    scene.Steps(2);
    EXPECT_EQ(crateRec->enter, 3); // one per tank collider
    // The body hears the contacts of all three parts, though it has no collider of its own.
    EXPECT_EQ(tankRec->enter, 3);
}

TEST_F(Contacts, CollisionEnterOnLandingCarriesTheOtherSide) {
    GameObject *floor = scene.Floor();
    floor->tag = "Ground";
    auto *floorRec = floor->AddComponent<Recorder>();
    GameObject *ball = scene.Sphere({0.0f, 2.0f, 0.0f});
    auto *ballRec = ball->AddComponent<Recorder>();
    scene.Simulate(2.0f);
    // Two seconds include the time at rest, so one hit also shows that lying on the floor is not
    // reported as a new enter. The assertion guards the front() below.
    ASSERT_EQ(ballRec->hits, 1);
    const Collision &c = ballRec->collisions.front();
    EXPECT_EQ(c.collider, floor->GetComponent<Collider>());
    EXPECT_EQ(c.gameObject, floor);
    EXPECT_EQ(c.tag(), "Ground");
    EXPECT_EQ(c.rigidbody, nullptr);
    // The velocity is the other side's minus the receiver's own: 0 minus a negative fall speed is
    // positive.
    EXPECT_GT(c.relativeVelocity.y, 4.0f); // the floor comes up at the falling ball
    ASSERT_FALSE(c.contacts.empty());
    // The normal points from the other side towards the receiver: up for the ball, and down for
    // the floor further below.
    EXPECT_GT(c.contacts.front().normal.y, 0.9f);
    EXPECT_NEAR(c.contacts.front().point.y, 0.0f, 0.05f);

    ASSERT_EQ(floorRec->hits, 1);
    EXPECT_EQ(floorRec->collisions.front().gameObject, ball);
    EXPECT_EQ(floorRec->collisions.front().rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_LT(floorRec->collisions.front().contacts.front().normal.y, -0.9f);
    EXPECT_EQ(floorRec->enter, 0); // solid contacts are not trigger contacts
}

TEST_F(Contacts, ColliderLeavingWhileInsideSendsExitToTheSurvivorOnly) {
    GameObject *zone = scene.StaticBox(Vector3::zero(), {2.0f, 2.0f, 2.0f}, true, "Zone");
    auto *zoneRec = zone->AddComponent<Recorder>();
    GameObject *a = Mover(Vector3::zero(), false);
    GameObject *b = Mover({0.3f, 0.0f, 0.0f}, false);
    auto *aRec = a->AddComponent<Recorder>();
    scene.Steps(2);
    ASSERT_EQ(zoneRec->enter, 2);

    // Disabled: exit now; enabled again: a fresh enter.
    auto *aShape = a->transform()->GetChild(0)->gameObject()->GetComponent<Collider>();
    // Disabling sends the exit inside this call, which is why it is checked before another step
    // runs.
    aShape->SetEnabled(false);
    EXPECT_EQ(zoneRec->exit, 1);
    EXPECT_EQ(aRec->exit, 0);
    EXPECT_EQ(zoneRec->others.back(), aShape);
    scene.Steps(2);
    EXPECT_EQ(zoneRec->exit, 1);
    // Unlike the disable, enabling is noticed only by the next step.
    aShape->SetEnabled(true);
    scene.Steps(1);
    EXPECT_EQ(zoneRec->enter, 3);

    // Destroyed with its object: exit once, then the world goes on without it.
    Object::Destroy(b);
    // The destroy takes effect at the end of this step; the later steps must not repeat its exit.
    scene.Steps(1);
    EXPECT_EQ(zoneRec->exit, 2);
    scene.Steps(3);
    EXPECT_EQ(zoneRec->exit, 2);
    // Triggers count in this query by default, so the zone is found along with a.
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 1.0f).size(), 2u); // the zone and a

    // The zone itself goes: the survivor hears it.
    Object::Destroy(zone);
    scene.Steps(1);
    // This is the first exit a hears: when its own collider was disabled, only the zone was told.
    EXPECT_EQ(aRec->exit, 1);
}

TEST_F(Contacts, DestroyedDynamicBodiesLeaveTheWorldCleanly) {
    scene.Floor();
    std::vector<GameObject *> boxes;
    // The centers start at 0.5, 1.6, 2.7 and so on up to 6.0, a loose stack that settles during
    // the half second.
    for (int i = 0; i < 6; ++i)
        boxes.push_back(scene.Box({0.0f, 0.5f + 1.1f * i, 0.0f}));
    scene.Simulate(0.5f);
    Object::Destroy(boxes[0]);
    Object::Destroy(boxes[3]->GetComponent<Rigidbody>()); // its collider stays, now static
    scene.Steps(1);                                       // destroys happen at the end of the frame
    // Read after the step that removes the body, so it is the last height the body gave the box; a
    // static collider must then keep it exactly.
    float frozenAt = boxes[3]->transform()->position().y;
    scene.Simulate(1.0f);
    EXPECT_LT(boxes[1]->transform()->position().y, 1.0f); // fell into the gap
    EXPECT_EQ(boxes[3]->transform()->position().y, frozenAt);
    // Starts at 1 because boxes[0] is already destroyed.
    for (size_t i = 1; i < boxes.size(); ++i)
        Object::Destroy(boxes[i]);
    scene.Steps(2);
    // Only the floor's collider is left.
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 100.0f).size(), 1u);
}
