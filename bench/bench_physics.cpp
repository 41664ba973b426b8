// Cost of one 0.02 s physics step in a busy battle: 8 tanks (kinematic body and turret boxes, a pen
// capsule), 8 flicked pens, 50 flying projectiles, a floor and obstacles. Target: under 0.5 ms.
#include <benchmark/benchmark.h>

#include "physics/PhysicsTestScene.h"

namespace {
// Each benchmark builds its own copy, so all of them start from the same layout. The scene is
// declared first and so exists before the constructor fills it.
struct Battle {
    PhysicsTestScene scene;
    std::vector<GameObject *> shots;

    Battle() {
        scene.Floor();
        // Two rows of six obstacles at z = 6 and z = -6, with x running from -15 to 14.7.
        for (int i = 0; i < 12; ++i)
            scene.StaticBox({-15.0f + 2.7f * i, 0.75f, (i % 2) ? 6.0f : -6.0f}, {1.5f, 1.5f, 1.5f});
        for (int i = 0; i < 8; ++i) {
            // Tanks alternate between z = -3 and z = 3, four units apart in x from -14 to 14,
            // inside the obstacle rows.
            Vector3 at{-14.0f + 4.0f * i, 0.5f, (i % 2) ? 3.0f : -3.0f};
            GameObject *tank = GameObject::Create("Tank");
            tank->transform()->SetPosition(at);
            // Kinematic, so hits from pens and shots don't push the tank out of its place.
            tank->AddComponent<Rigidbody>()->isKinematic = true;
            tank->AddComponent<BoxCollider>()->size = {1.2f, 0.6f, 1.6f};
            GameObject *turret = GameObject::Create("Turret", tank->transform());
            turret->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
            auto *t = turret->AddComponent<BoxCollider>();
            t->size = {0.6f, 0.4f, 0.6f};
            // A trigger reports overlaps but doesn't push bodies away, so shots pass through the
            // turret and the pen holder.
            t->isTrigger = true;
            GameObject *holder = GameObject::Create("PenHolder", tank->transform());
            auto *cap = holder->AddComponent<CapsuleCollider>();
            cap->radius = 0.1f;
            cap->height = 1.0f;
            cap->isTrigger = true;

            GameObject *pen = GameObject::Create("Pen");
            pen->transform()->SetPosition(at + Vector3(0.0f, 1.5f, 1.5f));
            auto *penShape = pen->AddComponent<CapsuleCollider>();
            penShape->radius = 0.08f;
            penShape->height = 1.2f;
            auto *rb = pen->AddComponent<Rigidbody>();
            rb->mass = 0.3f;
            // The impulse acts 0.5 above the pen's centre, so the pen tumbles as well as flies.
            // With a mass of 0.3, the 1.0 along x adds about 3.3 units per second.
            rb->AddForceAtPosition({1.0f, 0.0f, 0.3f}, pen->transform()->position() + Vector3(0.0f, 0.5f, 0.0f),
                                   ForceMode::Impulse);
        }
        for (int i = 0; i < 50; ++i) {
            // Spreads the shots over x from -12 to 12.5, five heights from 2 to 6 and three lanes
            // in z; shot 7 starts at (-8.5, 4, 0).
            GameObject *shot = scene.Sphere({-12.0f + 0.5f * i, 2.0f + (i % 5), (i % 3) - 1.0f}, 0.15f, 0.2f);
            shot->GetComponent<SphereCollider>()->material.bounciness = 0.5f;
            shots.push_back(shot);
        }
        // Must follow the loop above, as it launches only what is already in the list.
        Relaunch();
    }
    // Keeps the shots flying: each goes up again, so the world never falls asleep.
    void Relaunch() {
        for (size_t i = 0; i < shots.size(); ++i) {
            auto *rb = shots[i]->GetComponent<Rigidbody>();
            // Sets the velocity outright, whatever the shot was doing. Neighbours fly to opposite
            // sides in x; shot 4 gets (-4, 6, 0).
            rb->SetVelocity({(i % 2) ? 4.0f : -4.0f, 6.0f, (i % 3) - 1.0f});
        }
    }
};

void BM_PhysicsStep(benchmark::State &state) {
    Battle battle;
    // Five untimed steps, 0.1 s of simulation, keep the first steps of a new world out of the
    // measurement.
    battle.scene.Steps(5);
    int n = 0;
    for (auto _ : state) {
        battle.scene.Steps(1);
        // Every 60 steps is 1.2 s of simulation. The relaunch runs inside the timed loop, so its
        // cost is spread over those 60 steps.
        if (++n % 60 == 0)
            battle.Relaunch();
    }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// The world isn't stepped inside the loop, so every query meets the same positions. The sphere
// reaches the bodies of the two middle tanks, at x = -2 and x = 2.
void BM_OverlapSphere(benchmark::State &state) {
    Battle battle;
    battle.scene.Steps(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::OverlapSphere({0.0f, 0.5f, 0.0f}, 3.0f));
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

void BM_SphereCastAll(benchmark::State &state) {
    Battle battle;
    battle.scene.Steps(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::SphereCastAll({0.0f, 0.5f, 0.0f}, 1.35f, Vector3::forward(), 2.0f));
}
BENCHMARK(BM_SphereCastAll)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
