/*
 * Places a few colliders and checks what the overlap, sphere cast and ray queries return: which
 * objects, in which order, at what distance, and how layer masks and the trigger flag filter them.
 * Ball and Objects keep the setups and comparisons short. Only the test with a dynamic body steps
 * the scene first; the others query right after placing their objects, so they also depend on
 * queries picking up changes without a step.
 */
#include <gtest/gtest.h>

#include "physics/PhysicsTestScene.h"

namespace {
class Queries : public testing::Test {
protected:
    // Adds no Rigidbody, so the ball is a static collider and stays where the test puts it.
    GameObject *Ball(Vector3 at, int layer = 0, bool trigger = false) {
        GameObject *go = GameObject::Create("Ball");
        go->transform()->SetPosition(at);
        go->layer = layer;
        auto *s = go->AddComponent<SphereCollider>();
        s->radius = 0.25f;
        s->isTrigger = trigger;
        return go;
    }
    // Keeps the order of the hits, so comparing the result checks the sorting as well as the set.
    static std::vector<GameObject *> Objects(const std::vector<Collider *> &cs) {
        std::vector<GameObject *> out;
        for (Collider *c : cs)
            out.push_back(c->gameObject());
        return out;
    }
    PhysicsTestScene scene;
};
} // namespace

TEST_F(Queries, OverlapSphereIsNearestFirstThenByInstanceIdAndFiltered) {
    // Created first but expected last, so creation order alone cannot pass for sorting by
    // distance.
    GameObject *far = Ball({2.0f, 0.0f, 0.0f});
    // Both ties lie 1 away from the center; tieB is created first and must come first.
    GameObject *tieB = Ball({0.0f, 0.0f, 1.0f});
    GameObject *tieA = Ball({0.0f, 0.0f, -1.0f});
    GameObject *nearest = Ball({0.5f, 0.0f, 0.0f});
    GameObject *otherLayer = Ball({0.2f, 0.0f, 0.0f}, 5);
    GameObject *trigger = Ball({0.0f, 0.3f, 0.0f}, 0, true);
    Ball({5.0f, 0.0f, 0.0f}); // out of reach

    std::vector<GameObject *> expected{trigger, nearest, tieB, tieA, far};
    // Mask 1 << 0 admits layer 0 only, which drops otherLayer although its center is the closest
    // of all at 0.2.
    EXPECT_EQ(Objects(Physics::OverlapSphere(Vector3::zero(), 2.0f, 1 << 0)), expected);
    EXPECT_EQ(Objects(Physics::OverlapSphere(Vector3::zero(), 2.0f, 1 << 0)), expected); // stable
    EXPECT_EQ(Objects(Physics::OverlapSphere(Vector3::zero(), 2.0f, 1 << 0, false)),
              (std::vector<GameObject *>{nearest, tieB, tieA, far}));
    EXPECT_EQ(Objects(Physics::OverlapSphere(Vector3::zero(), 2.0f, 1 << 5)), (std::vector<GameObject *>{otherLayer}));
    // The default mask takes in both layers and triggers: the five expected above plus otherLayer.
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 2.0f).size(), 6u);
}

TEST_F(Queries, QueriesSeeTransformsMovedSinceTheLastStep) {
    GameObject *ball = Ball({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 0.5f).size(), 1u);
    ball->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero(), 0.5f).empty());
    // The center is 10 away and the radius is now 10, so the surface reaches the origin and the
    // query finds the ball again.
    ball->GetComponent<SphereCollider>()->radius = 10.0f;
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 0.5f).size(), 1u);
    ball->SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero(), 0.5f).empty());
}

TEST_F(Queries, OverlapFindsPartsOfDynamicBodies) {
    GameObject *body = scene.Box({0.0f, 0.0f, 0.0f});
    // Without gravity the body and its arm stay put during the step, so the query position below
    // still fits.
    body->GetComponent<Rigidbody>()->useGravity = false;
    GameObject *arm = GameObject::Create("Arm", body->transform());
    arm->transform()->SetLocalPosition({3.0f, 0.0f, 0.0f});
    arm->AddComponent<BoxCollider>();
    scene.Steps(1);
    std::vector<Collider *> hits = Physics::OverlapSphere({3.0f, 0.0f, 0.0f}, 0.2f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject(), arm);
    // The arm has no Rigidbody of its own; its collider belongs to the one on its parent.
    EXPECT_EQ(hits[0]->attachedRigidbody(), body->GetComponent<Rigidbody>());
}

TEST_F(Queries, SphereCastAllReportsEveryHitAndCountsStartOverlapsAtDistanceZero) {
    GameObject *own = scene.StaticBox(Vector3::zero(), Vector3::one(), false, "Own"); // the caster sits in it
    GameObject *first = scene.StaticBox({0.0f, 0.0f, 3.0f}, Vector3::one(), false, "First");
    GameObject *second = scene.StaticBox({0.0f, 0.0f, 6.0f}, Vector3::one(), false, "Second"); // behind the first
    scene.StaticBox({3.0f, 0.0f, 3.0f}, Vector3::one(), false, "Aside");
    // Lies in the path between First and Second, so it would be an extra hit if the mask did not
    // leave out layer 7.
    GameObject *masked = scene.StaticBox({0.0f, 0.0f, 4.5f}, Vector3::one(), false, "Masked");
    masked->layer = 7;

    std::vector<RaycastHit> hits = Physics::SphereCastAll(Vector3::zero(), 0.4f, Vector3::forward(), 8.0f, ~(1 << 7));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject(), own);
    // A collider overlapped at the start has no surface hit to report: distance is 0 and the
    // normal is simply the cast direction reversed.
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, Vector3::zero());
    EXPECT_EQ(hits[0].normal, Vector3::back());
    EXPECT_EQ(hits[1].collider->gameObject(), first);
    EXPECT_NEAR(hits[1].distance, 2.1f, 0.02f); // 3 - 0.5 - 0.4
    // The point lies on the box face at 3 - 0.5, while the distance is how far the sphere's center
    // travels before touching it.
    EXPECT_NEAR(hits[1].point.z, 2.5f, 0.02f);
    EXPECT_NEAR(hits[1].normal.z, -1.0f, 0.01f);
    EXPECT_EQ(hits[2].collider->gameObject(), second);
    EXPECT_NEAR(hits[2].distance, 5.1f, 0.02f);

    // First needs 2.1 of travel and the cast has 2.0, so only the box around the start remains.
    EXPECT_EQ(Physics::SphereCastAll(Vector3::zero(), 0.4f, Vector3::forward(), 2.0f).size(), 1u); // too short
}

TEST_F(Queries, RaycastFindsTheNearestAndRaycastAllFindsEach) {
    GameObject *low = scene.StaticBox({0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 2.0f});
    GameObject *high = scene.StaticBox({0.0f, 3.0f, 0.0f}, {2.0f, 1.0f, 2.0f});
    high->layer = 4;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject(), high);
    // The upper box ends at 3 + 0.5 = 3.5, and 10 - 3.5 = 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), high->transform());

    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::down(), hit, 100.0f, ~(1 << 4)));
    EXPECT_EQ(hit.collider->gameObject(), low);
    // The range of 5 ends at y = 5, above both boxes.
    EXPECT_FALSE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::down(), hit, 5.0f));
    // The boxes reach only to x = 1, so a ray at x = 5 passes them by.
    EXPECT_FALSE(Physics::Raycast({5.0f, 10.0f, 0.0f}, Vector3::down(), hit));

    std::vector<RaycastHit> all = Physics::RaycastAll({0.0f, 10.0f, 0.0f}, Vector3::down());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject(), high);
    EXPECT_EQ(all[1].collider->gameObject(), low);
}
