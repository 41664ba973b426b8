/*
 * Sets up an engine in which one frame equals one fixed step, then builds simple bodies and
 * advances time for tests. The constructor changes the global Engine::frameLength and the
 * destructor puts the old value back, so scenes that overlap in time must end in reverse order of
 * creation. Factories return the GameObject, and the collider and body settings they write are
 * picked up by the world's next sync.
 */
#pragma once
#include "engine/EngineContext.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/MeshCollider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"

// For tests: a clean engine with the physics world installed, one frame per fixed step, and
// factories for the usual bodies.
class PhysicsTestScene {
public:
    // The frame length is copied once, so changing Time::fixedDeltaTime later breaks the match of
    // frames and steps.
    explicit PhysicsTestScene(uint64_t seed = 1) : engine(seed) {
        savedFrameLength = Engine::frameLength;
        Engine::frameLength = Time::fixedDeltaTime;
        Physics::Install();
    }
    ~PhysicsTestScene() { Engine::frameLength = savedFrameLength; }

    // A static box whose top face is at height topY.
    GameObject *Floor(float topY = 0.0f, Vector3 size = {50.0f, 1.0f, 50.0f}) {
        // The box is centred on its position, so topY 0 and height 1 put the centre at y = -0.5.
        return StaticBox({0.0f, topY - size.y * 0.5f, 0.0f}, size, false, "Floor");
    }
    // Without a Rigidbody the collider counts as static.
    GameObject *StaticBox(Vector3 position, Vector3 size, bool trigger = false, const std::string &name = "Static") {
        GameObject *go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto *box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return go;
    }
    GameObject *Box(Vector3 position, Vector3 size = Vector3::one(), float mass = 1.0f, bool kinematic = false) {
        GameObject *go = GameObject::Create("Box");
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
        AddBody(go, mass, kinematic);
        return go;
    }
    GameObject *Sphere(Vector3 position, float radius = 0.5f, float mass = 1.0f, bool kinematic = false) {
        GameObject *go = GameObject::Create("Sphere");
        go->transform()->SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = radius;
        AddBody(go, mass, kinematic);
        return go;
    }

    // Runs whole fixed steps (one frame each).
    void Steps(int count) { Engine::RunFrames(count); }
    void Simulate(float seconds) { Engine::RunFor(seconds); }

    EngineContext engine;

private:
    static Rigidbody *AddBody(GameObject *go, float mass, bool kinematic) {
        auto *rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->isKinematic = kinematic;
        return rb;
    }
    float savedFrameLength = 0.0f;
};
