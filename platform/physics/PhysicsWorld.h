#pragma once
// The Bullet side of the physics layer. Only the layer's own sources include this header; game code
// sees Physics, Collider and Rigidbody.
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/Quaternion.h"
#include "physics/Bounds.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/Rigidbody.h"

static_assert(sizeof(btScalar) == sizeof(float), "the physics layer expects Bullet built with float scalars");

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3 &v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion &q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

struct BodyProxy;

// What moves a Bullet object: nothing, its transform, or the simulation.
enum class Motion { Static, Kinematic, Dynamic };

struct ColliderProxy {
    Collider *collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    // A collider has its own Bullet object unless it is a solid part of a dynamic body.
    std::unique_ptr<btCollisionObject> object;
    BodyProxy *body = nullptr; // set while a part of that body's compound
    int part = -1;
    // What the own object was built from.
    ColliderShape builtShape;
    Vector3 builtScale;
    bool builtTrigger = false;
    int builtLayer = 0;
    Transform *builtRoot = nullptr;
    Rigidbody *builtOwner = nullptr;
    Motion builtMotion = Motion::Static;
    Vector3 pos;
    Quaternion rot;
    // Scratch for one sync: the body it belongs to now.
    Rigidbody *owner = nullptr;
};

struct BodyProxy {
    struct PartKey {
        Collider *collider;
        ColliderShape shape;
        Vector3 scale;
        Vector3 pos; // relative to the body's object, world units
        Quaternion rot;
        bool operator==(const PartKey &) const = default;
    };
    Rigidbody *rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy *> parts;                 // compound child index -> collider
    btTransform principal = btTransform::getIdentity(); // object frame -> centre-of-mass frame
    std::vector<PartKey> builtKeys;
    float builtMass = 0.0f;
    int builtLayer = 0;
    Transform *builtRoot = nullptr;
    Vector3 writtenPos;
    Quaternion writtenRot;
    Vector3 savedVelocity, savedAngularVelocity; // kept while the Bullet body is rebuilt
    Vector3 preStepVelocity;
    // Scratch for one sync: solid colliders of this body.
    std::vector<ColliderProxy *> members;
};

class PhysicsWorld {
public:
    // The world, created and hooked into the fixed step on first use.
    static PhysicsWorld &Get();
    static PhysicsWorld *Current();
    static bool LayersMeet(int a, int b);
    static void SetLayersMeet(int a, int b, bool meet);
    static void ResetLayers();

    void Register(Collider *c);
    void Unregister(Collider *c);
    void Register(Rigidbody *rb);
    void Unregister(Rigidbody *rb);

    // Brings Bullet up to date with the components and transforms.
    void Sync();
    void Step(float dt);
    // Makes the broadphase look at every pair again (the layer matrix changed).
    void Refilter();

    btDiscreteDynamicsWorld &bt() { return *world; }
    // The collider behind a Bullet object (part: the compound child index); null if none.
    static Collider *ColliderAt(const btCollisionObject *obj, int part);
    // After Sync: the Bullet body of a dynamic Rigidbody, else null.
    btRigidBody *BodyOf(const Rigidbody *rb);
    BodyProxy *ProxyOf(const Rigidbody *rb) { return rb->proxy; }
    Bounds BoundsOf(const Collider *c);
    static Rigidbody *FindOwner(const Collider *c);

    ~PhysicsWorld();

private:
    PhysicsWorld();
    static void Drop();

    void SyncBody(BodyProxy &b);
    void RebuildBody(BodyProxy &b, std::vector<BodyProxy::PartKey> keys);
    void DestroyBody(BodyProxy &b);
    void SyncCollider(ColliderProxy &cp);
    void DropOwnObject(ColliderProxy &cp);
    void ApplyBodySettings(BodyProxy &b);
    void ReportContacts();

    struct PairKey {
        int a, b; // instance ids, a < b
        bool trigger;
        auto operator<=>(const PairKey &) const = default;
    };
    struct Pair {
        Collider *a, *b;
        std::weak_ptr<const void> tokenA, tokenB;
        std::vector<ContactPoint> contacts; // as seen from a
    };

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    // A collider or body came or went since the last sync.
    bool structureChanged = true;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::vector<std::unique_ptr<ColliderProxy>> colliders; // registration order
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::map<PairKey, Pair> pairs;
    Vector3 appliedGravity;
    int hookId = 0;
};
