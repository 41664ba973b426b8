/*
 * Mirrors the engine's colliders and rigid bodies in a Bullet world, steps it and reports contacts
 * back to components. Register adds a proxy and marks the structure as changed; Sync later
 * compares each proxy with what was last built and then rebuilds, moves or leaves its Bullet
 * object. A non-kinematic Rigidbody becomes one compound body made of its solid colliders, while
 * triggers, static and kinematic colliders get collision objects of their own. Step runs Sync, the
 * simulation, the write-back to transforms and ReportContacts, in that order. The current world
 * and the layer matrix live at file scope, so the matrix can be set without a world.
 */
#include "physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "physics/Physics.h"

namespace {
PhysicsWorld *current = nullptr;
// Bit b of layerMasks[a] is set when layers a and b meet. The matrix is kept symmetric, so either
// row can answer.
uint32_t layerMasks[32];
bool layersReady = false;

// Stored as Bullet's user index to tell which proxy type the user pointer holds: ColliderProxy for
// OwnObject, BodyProxy for BodyObject. The queries in Physics.cpp also rely on OwnObject being 0.
constexpr int OwnObject = 0;
constexpr int BodyObject = 1;
// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr float SleepLinear = 0.1f;
constexpr float SleepAngular = 0.1f;

void EnsureLayers() {
    if (!layersReady) {
        std::fill(std::begin(layerMasks), std::end(layerMasks), 0xffffffffu);
        layersReady = true;
    }
}

// Touching surfaces use the average of their values, not Bullet's product, so a bouncy grenade
// bounces off a plain floor.
btScalar AverageRestitution(const btCollisionObject *a, const btCollisionObject *b) {
    // Bounciness 0.8 against 0 gives 0.4, where a product would give 0.
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar AverageFriction(const btCollisionObject *a, const btCollisionObject *b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}

btTransform Pose(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Null for a hull without points: such a collider touches nothing.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape &s, Vector3 scale) {
    // A negative scale mirrors an object but does not change its extents, so boxes, spheres and
    // capsules use absolute values.
    Vector3 k = Abs(scale);
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        // Bullet takes half extents: size 1 at scale 2 gives 1. The lower bound keeps a flat box
        // from having a side of zero.
        Vector3 half = Vector3::Max(Abs(Vector3::Scale(s.size, k)) * 0.5f, Vector3(1e-4f, 1e-4f, 1e-4f));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        // Bullet keeps its margin inside the box; a thin box needs a thin margin.
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5.
        return std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(s.radius) * std::max({k.x, k.y, k.z})));
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(s.direction, 0, 2);
        float along = k[axis];
        float across = std::max(k[(axis + 1) % 3], k[(axis + 2) % 3]);
        float r = std::max(1e-4f, std::fabs(s.radius) * across);
        // The collider's height includes both round ends, but Bullet wants only the distance
        // between their centres: height 2 and radius 0.5 give 1. A height below twice the radius
        // gives 0, which is a sphere.
        float h = std::max(0.0f, std::fabs(s.height) * along - 2.0f * r);
        if (axis == 0)
            return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2)
            return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderShape::Kind::ConvexHull: {
        if (s.points.empty())
            return nullptr;
        auto hull = std::make_unique<btConvexHullShape>();
        // Scale is baked into the points with its sign, so a mirrored object gets a mirrored hull.
        // Passing false skips the bounding box update for each point, which makes the single
        // recalcLocalAabb below necessary.
        for (Vector3 p : s.points)
            hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return hull;
    }
    }
    return nullptr;
}

// Used only as a weight for sharing a body's mass among its parts, so rough values are enough. The
// scaling rules must follow MakeShape, or the weights would not fit the shapes.
float Volume(const ColliderShape &s, Vector3 scale) {
    Vector3 k = Abs(scale);
    float v = 0.0f;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        Vector3 d = Abs(Vector3::Scale(s.size, k));
        v = d.x * d.y * d.z;
        break;
    }
    case ColliderShape::Kind::Sphere: {
        float r = std::fabs(s.radius) * std::max({k.x, k.y, k.z});
        v = 4.0f / 3.0f * Mathf::PI * r * r * r;
        break;
    }
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(s.direction, 0, 2);
        float r = std::fabs(s.radius) * std::max(k[(axis + 1) % 3], k[(axis + 2) % 3]);
        float h = std::max(0.0f, std::fabs(s.height) * k[axis] - 2.0f * r);
        // Cylinder plus the two half spheres: radius 0.5 and h 1 give about 0.785 + 0.524 = 1.309.
        v = Mathf::PI * r * r * h + 4.0f / 3.0f * Mathf::PI * r * r * r;
        break;
    }
    case ColliderShape::Kind::ConvexHull: {
        if (s.points.empty())
            break;
        // A hull is weighed by the box around its points, which is at least as large as the hull
        // itself.
        Vector3 lo = s.points[0], hi = s.points[0];
        for (Vector3 p : s.points) {
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
        Vector3 d = Abs(Vector3::Scale(hi - lo, k));
        v = d.x * d.y * d.z;
        break;
    }
    }
    // Kept above zero because RebuildBody divides by the sum of the volumes.
    return std::max(v, 1e-9f);
}

// Where a collider's shape sits relative to its object's pose (its centre, scaled).
btTransform CenterOffset(const ColliderShape &s, Vector3 scale) {
    // The signed scale is used here, so a mirrored object has its centre on the mirrored side.
    return btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(s.center, scale)));
}

// What the pair filter needs to know about one object, whichever proxy type stands behind it.
struct Side {
    bool known = false;
    int layer = 0;
    const Transform *root = nullptr;
    bool trigger = false;
    Motion motion = Motion::Static;
};

// Reads the built values, not the live ones, so the filter's answers match the state the object
// was added with. They must therefore be written before an object enters the world. An object
// without a proxy stays unknown and meets nothing.
Side SideOf(const btCollisionObject *obj) {
    Side s;
    if (obj->getUserIndex() == OwnObject) {
        auto *cp = static_cast<const ColliderProxy *>(obj->getUserPointer());
        if (!cp)
            return s;
        s = {true, cp->builtLayer, cp->builtRoot, cp->builtTrigger, cp->builtMotion};
    } else if (obj->getUserIndex() == BodyObject) {
        auto *b = static_cast<const BodyProxy *>(obj->getUserPointer());
        if (!b)
            return s;
        s = {true, b->builtLayer, b->builtRoot, false, Motion::Dynamic};
    }
    return s;
}

// Which pairs the broadphase hands on: see Physics.h.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy *p0, btBroadphaseProxy *p1) const override {
        Side a = SideOf(static_cast<btCollisionObject *>(p0->m_clientObject));
        Side b = SideOf(static_cast<btCollisionObject *>(p1->m_clientObject));
        if (!a.known || !b.known || a.root == b.root || !PhysicsWorld::LayersMeet(a.layer, b.layer))
            return false;
        // A trigger only needs one side that is not static, so a kinematic body entering a static
        // trigger counts. A solid pair needs a dynamic side, because two objects that follow their
        // transforms cannot push each other.
        if (a.trigger || b.trigger)
            return a.motion != Motion::Static || b.motion != Motion::Static;
        return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
    }
};

// Components that hear about a collider's contacts: those on its object and, for a child collider,
// those on its body's object. Like the engine model this includes disabled components; objects on
// their way out hear nothing.
std::vector<std::pair<Component *, std::weak_ptr<const void>>> Receivers(Collider *c) {
    // The list is a copy with a weak token for each component, because a handler may add or
    // destroy components while the calls are still going on.
    std::vector<std::pair<Component *, std::weak_ptr<const void>>> out;
    auto add = [&](GameObject *go) {
        if (go->IsDestroying())
            return;
        for (auto &comp : go->Components())
            if (!comp->IsDestroying())
                out.emplace_back(comp.get(), comp->Token());
    };
    add(c->gameObject());
    Rigidbody *rb = PhysicsWorld::FindOwner(c);
    // A body on the collider's own object was covered by the first add; adding it again would call
    // its components twice.
    if (rb && rb->gameObject() != c->gameObject())
        add(rb->gameObject());
    return out;
}

// The token is tested before the component is touched, since an earlier handler in this same loop
// may have destroyed it.
template <class F> void Deliver(Collider *self, const char *what, F call) {
    for (auto &[comp, token] : Receivers(self))
        if (!token.expired() && !comp->IsDestroying())
            World::SafeCall(comp, what, [&] { call(comp); });
}

// The part of a dynamic body's object frame a child collider sits at, from local values only so it
// does not drift as the body turns.
void RelativePose(const Transform *child, const Transform *bodyT, Vector3 &pos, Quaternion &rot) {
    // Climbs from the child to the body, applying each local scale, rotation and position in turn.
    // The body's own scale comes last because a Bullet pose carries none: a child at local (1, 0,
    // 0) under a body of scale 2 ends at (2, 0, 0).
    Vector3 p;
    Quaternion q = Quaternion::identity();
    for (const Transform *t = child; t && t != bodyT; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
        q = t->localRotation() * q;
    }
    pos = Vector3::Scale(bodyT->lossyScale(), p);
    rot = q;
}
} // namespace

PhysicsWorld &PhysicsWorld::Get() {
    if (!current) {
        // Worlds come and go with each reset, but the hook is a static function and needs
        // registering only once.
        static bool resetHooked = false;
        if (!resetHooked) {
            Engine::AddResetHook(&PhysicsWorld::Drop);
            resetHooked = true;
        }
        current = new PhysicsWorld();
    }
    return *current;
}

// Unlike Get this does not create a world, so the result may be null.
PhysicsWorld *PhysicsWorld::Current() {
    return current;
}

// Restores the static settings too, since gravity and the layer matrix are not members of the
// deleted world.
void PhysicsWorld::Drop() {
    delete current;
    current = nullptr;
    ResetLayers();
    Physics::gravity = Vector3(0.0f, -9.81f, 0.0f);
}

bool PhysicsWorld::LayersMeet(int a, int b) {
    EnsureLayers();
    // A layer outside 0 to 31 meets nothing, which also keeps the shift below within the width of
    // the mask.
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return false;
    return (layerMasks[a] >> b) & 1u;
}

// Both numbers must be in 0..31; there is no check here. Both rows are written: parting layers 3
// and 5 clears bit 5 of row 3 and bit 3 of row 5.
void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    EnsureLayers();
    if (meet) {
        layerMasks[a] |= 1u << b;
        layerMasks[b] |= 1u << a;
    } else {
        layerMasks[a] &= ~(1u << b);
        layerMasks[b] &= ~(1u << a);
    }
}

void PhysicsWorld::ResetLayers() {
    layersReady = false;
    EnsureLayers();
}

PhysicsWorld::PhysicsWorld() {
    // These two are globals of Bullet, so they apply to every Bullet world in the process.
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The Bullet world borrows the dispatcher, broadphase, solver and configuration as raw
    // pointers, so they have to outlive it.
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<PairFilter>();
    // With this callback set, the pair cache asks it instead of comparing Bullet's collision
    // groups and masks, which is why objects are added below without any.
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    appliedGravity = Physics::gravity;
    world->setGravity(ToBt(appliedGravity));
    // The hook captures this, so the destructor has to remove it.
    hookId = Engine::AddFixedStepHook([this] { Step(Time::fixedDeltaTime); });
}

// Bullet objects are taken out while the world still exists, and each component's proxy is cleared
// because components may outlive the world and would otherwise point at freed memory.
PhysicsWorld::~PhysicsWorld() {
    Engine::RemoveHook(hookId);
    for (auto &b : bodies) {
        DestroyBody(*b);
        b->rb->proxy = nullptr;
    }
    for (auto &cp : colliders) {
        DropOwnObject(*cp);
        cp->collider->proxy = nullptr;
    }
}

// The nearest registered Rigidbody at or above the collider's object owns it. A Rigidbody without
// a proxy is passed over and the search goes on upwards.
Rigidbody *PhysicsWorld::FindOwner(const Collider *c) {
    for (const Transform *t = c->transform(); t; t = t->parent())
        if (auto *rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->proxy)
            return rb;
    return nullptr;
}

// Creates only the proxy; the shape and Bullet object are built by the next Sync, after the caller
// has had time to set the fields. A second call for the same collider does nothing.
void PhysicsWorld::Register(Collider *c) {
    if (c->proxy)
        return;
    structureChanged = true;
    auto cp = std::make_unique<ColliderProxy>();
    cp->collider = c;
    c->proxy = cp.get();
    colliders.push_back(std::move(cp));
}

void PhysicsWorld::Unregister(Collider *c) {
    ColliderProxy *cp = c->proxy;
    if (!cp)
        return;
    c->proxy = nullptr;
    structureChanged = true;
    // The compound holds this collider's shape, so the whole body goes. The next Sync rebuilds it
    // from the remaining parts with the velocity that DestroyBody saved.
    if (cp->body)
        DestroyBody(*cp->body);
    DropOwnObject(*cp);
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [cp](auto &p) { return p.get() == cp; }));

    // A collider that goes while inside a trigger sends the exit to the one that stays.
    std::vector<std::pair<Collider *, std::weak_ptr<const void>>> survivors;
    // Removes every remembered pair with this collider. Only trigger pairs leave a survivor to
    // notify, as solid contacts have no exit event.
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.a == c || it->second.b == c) {
            if (it->first.trigger) {
                bool aGoes = it->second.a == c;
                survivors.emplace_back(aGoes ? it->second.b : it->second.a,
                                       aGoes ? it->second.tokenB : it->second.tokenA);
            }
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    // Calls go out after the loop because a handler may unregister another collider and so change
    // pairs. The token is checked before other is dereferenced.
    for (auto &[other, token] : survivors)
        if (!token.expired() && other->proxy)
            Deliver(other, "OnTriggerExit", [c](Component *comp) { comp->OnTriggerExit(c); });
}

void PhysicsWorld::Register(Rigidbody *rb) {
    if (rb->proxy)
        return;
    structureChanged = true;
    auto b = std::make_unique<BodyProxy>();
    b->rb = rb;
    rb->proxy = b.get();
    bodies.push_back(std::move(b));
}

// Freed colliders are not rebuilt here; the next Sync finds them a new owner or makes them static.
void PhysicsWorld::Unregister(Rigidbody *rb) {
    BodyProxy *b = rb->proxy;
    if (!b)
        return;
    rb->proxy = nullptr;
    structureChanged = true;
    DestroyBody(*b);
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [b](auto &p) { return p.get() == b; }));
}

// Velocities are saved first so that a rebuild can carry them over. The body is released before
// its compound, which it points to, and the parts are unlinked so that SyncCollider or a new body
// can take them on.
void PhysicsWorld::DestroyBody(BodyProxy &b) {
    if (b.body) {
        b.savedVelocity = FromBt(b.body->getLinearVelocity());
        b.savedAngularVelocity = FromBt(b.body->getAngularVelocity());
        world->removeRigidBody(b.body.get());
        b.body.reset();
    }
    b.compound.reset();
    for (ColliderProxy *cp : b.parts) {
        cp->body = nullptr;
        cp->part = -1;
    }
    b.parts.clear();
    b.builtKeys.clear();
}

// Keeps cp.shape, so an object that only needs filtering again can be added back with the same
// shape.
void PhysicsWorld::DropOwnObject(ColliderProxy &cp) {
    if (cp.object) {
        world->removeCollisionObject(cp.object.get());
        cp.object.reset();
    }
}

// Brings Bullet in line with the components and transforms. Owners and members are worked out
// first, then bodies, then single colliders: a rebuilt body claims its parts, and SyncCollider
// must already see that claim or it would give them a second object.
void PhysicsWorld::Sync() {
    if (Physics::gravity != appliedGravity) {
        appliedGravity = Physics::gravity;
        world->setGravity(ToBt(appliedGravity));
    }
    for (auto &b : bodies)
        b->members.clear();
    for (auto &cp : colliders) {
        cp->owner = FindOwner(cp->collider);
        // Triggers and colliders of kinematic bodies stay out of the compound and get their own
        // object in SyncCollider.
        if (cp->owner && !cp->owner->isKinematic && !cp->collider->isTrigger)
            cp->owner->proxy->members.push_back(cp.get());
    }
    for (auto &b : bodies)
        SyncBody(*b);
    for (auto &cp : colliders)
        SyncCollider(*cp);
    structureChanged = false;
}

void PhysicsWorld::SyncBody(BodyProxy &b) {
    Rigidbody *rb = b.rb;
    // A kinematic Rigidbody has no Bullet body; its colliders follow the transforms one by one.
    // Clearing the saved velocities makes it start from rest if it turns dynamic again.
    if (rb->isKinematic) {
        if (b.body) {
            DestroyBody(b);
            b.savedVelocity = b.savedAngularVelocity = Vector3::zero();
        }
        return;
    }
    Transform *t = rb->transform();
    std::vector<BodyProxy::PartKey> keys;
    keys.reserve(b.members.size());
    for (ColliderProxy *cp : b.members) {
        // The key holds everything that shapes the compound, with poses relative to the body.
        // Moving the whole object leaves the keys equal, while moving or scaling a child forces a
        // rebuild.
        BodyProxy::PartKey k{cp->collider, cp->collider->Shape(), cp->collider->transform()->lossyScale(), {}, {}};
        RelativePose(cp->collider->transform(), t, k.pos, k.rot);
        keys.push_back(std::move(k));
    }
    // Bullet treats mass 0 as static, so a dynamic body keeps a small positive mass.
    float mass = std::max(rb->mass, 1e-4f);
    if (!b.body || keys != b.builtKeys || mass != b.builtMass || rb->gameObject()->layer != b.builtLayer ||
        t->root() != b.builtRoot) {
        RebuildBody(b, std::move(keys));
    } else {
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        // An exact comparison works because the written values were read back from the transform
        // itself. After a step they differ only if someone else moved the object.
        if (p != b.writtenPos || q != b.writtenRot) {
            // Moved by its transform since the last step: the body jumps there.
            btTransform pose = Pose(p, q) * b.principal;
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
            // Refreshes the body's box in the broadphase, so a query before the next step finds it
            // at the new place.
            world->updateSingleAabb(b.body.get());
            b.writtenPos = p;
            b.writtenRot = q;
        }
    }
    ApplyBodySettings(b);
}

// Builds the body anew around its centre of mass. Velocities survive through the saved fields,
// which DestroyBody fills and the end of this method applies.
void PhysicsWorld::RebuildBody(BodyProxy &b, std::vector<BodyProxy::PartKey> keys) {
    DestroyBody(b);
    Rigidbody *rb = b.rb;
    Transform *t = rb->transform();
    float mass = std::max(rb->mass, 1e-4f);

    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(keys.size()));
    std::vector<btScalar> masses;
    std::vector<btTransform> local;
    float totalVolume = 0.0f;
    float friction = 0.0f, bounciness = 0.0f;
    for (size_t i = 0; i < keys.size(); ++i) {
        ColliderProxy *cp = b.members[i];
        // The collider's former own object points at the old shape, so it must go before cp->shape
        // is replaced.
        DropOwnObject(*cp);
        cp->shape = MakeShape(keys[i].shape, keys[i].scale);
        if (!cp->shape)
            continue;
        btTransform childPose = Pose(keys[i].pos, keys[i].rot) * CenterOffset(keys[i].shape, keys[i].scale);
        b.compound->addChildShape(childPose, cp->shape.get());
        local.push_back(childPose);
        float v = Volume(keys[i].shape, keys[i].scale);
        masses.push_back(v);
        totalVolume += v;
        friction += cp->collider->material.friction;
        bounciness += cp->collider->material.bounciness;
        cp->body = &b;
        // Counts only members that got a shape, so part equals the child's index in the compound.
        // ColliderAt and BoundsOf depend on that match.
        cp->part = static_cast<int>(b.parts.size());
        b.parts.push_back(cp);
    }
    btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass); // a body without solid parts turns like a small ball
    b.principal = btTransform::getIdentity();
    if (!b.parts.empty()) {
        // Until here masses holds volumes. Volumes 1 and 3 in a body of mass 8 become masses 2 and
        // 6.
        for (auto &m : masses)
            m = m / totalVolume * mass;
        // Bullet expects a body's origin at its centre of mass with the axes along the principal
        // axes of inertia. For two equal boxes at x = 0 and x = 2 the origin moves to x = 1. The
        // children are then re-expressed in that frame, and principal is kept to convert between
        // body and object poses.
        b.compound->calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
        btTransform toBody = b.principal.inverse();
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
            b.compound->updateChildTransform(i, toBody * local[i], false);
        b.compound->recalculateLocalAabb();
        friction /= static_cast<float>(b.parts.size());
        bounciness /= static_cast<float>(b.parts.size());
    } else {
        friction = PhysicMaterial{}.friction;
    }

    // No motion state is given, so SyncBody and Step copy poses between the body and the transform
    // themselves.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
    info.m_friction = friction;
    info.m_restitution = bounciness;
    b.body = std::make_unique<btRigidBody>(info);
    btTransform pose = Pose(t->position(), t->rotation()) * b.principal;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->setUserIndex(BodyObject);
    b.body->setUserPointer(&b);
    b.body->setSleepingThresholds(SleepLinear, SleepAngular);
    if (!b.parts.empty()) {
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Half of the body's shortest side. At 0.1 the sweep starts once a step moves the body
        // more than 0.05, using a sphere of radius 0.04 that fits inside it.
        float smallest = std::min({half.x(), half.y(), half.z()});
        // Fast small bodies (shots) are swept so they do not pass through thin walls.
        b.body->setCcdMotionThreshold(smallest * 0.5f);
        b.body->setCcdSweptSphereRadius(smallest * 0.4f);
    }
    b.builtKeys = std::move(keys);
    // The layer and root must be set before addRigidBody, because the pair filter reads them
    // through the user pointer.
    b.builtMass = mass;
    b.builtLayer = rb->gameObject()->layer;
    b.builtRoot = t->root();
    ApplyBodySettings(b);
    world->addRigidBody(b.body.get());
    ApplyBodySettings(b); // adding resets the gravity
    b.body->setLinearVelocity(ToBt(b.savedVelocity));
    b.body->setAngularVelocity(ToBt(b.savedAngularVelocity));
    b.body->activate(true);
    b.writtenPos = t->position();
    b.writtenRot = t->rotation();
}

// Runs for each dynamic body on every sync, so changes to gravity, drag and constraints take
// effect without a rebuild. The body must exist.
void PhysicsWorld::ApplyBodySettings(BodyProxy &b) {
    Rigidbody *rb = b.rb;
    btRigidBody *body = b.body.get();
    int flags = body->getFlags();
    // The flag stops Bullet from handing the world's gravity to a body that has useGravity off.
    body->setFlags(rb->useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(rb->useGravity ? ToBt(appliedGravity) : btVector3(0, 0, 0));
    // Drag slows by 1 / (1 + drag * dt) each step; Bullet wants the fraction lost per second.
    float dt = std::max(Time::fixedDeltaTime, 1e-4f);
    auto damping = [dt](float drag) {
        // Bullet multiplies velocity by (1 - damping) to the power dt, which undoes the exponent
        // here. With drag 1 and dt 0.02 the damping is about 0.63, and each step multiplies
        // velocity by 1 / 1.02, about 0.98.
        return drag <= 0.0f ? 0.0f : 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    };
    body->setDamping(damping(rb->drag), damping(rb->angularDrag));
    using C = RigidbodyConstraints;
    // A factor of 0 removes motion along or about that axis and 1 leaves it alone.
    auto free = [rb](C c) { return HasConstraint(rb->constraints, c) ? 0.0f : 1.0f; };
    body->setLinearFactor({free(C::FreezePositionX), free(C::FreezePositionY), free(C::FreezePositionZ)});
    body->setAngularFactor({free(C::FreezeRotationX), free(C::FreezeRotationY), free(C::FreezeRotationZ)});
}

void PhysicsWorld::SyncCollider(ColliderProxy &cp) {
    Collider *c = cp.collider;
    if (cp.body) // a part of a dynamic body: the body moves it
        return;
    Transform *t = c->transform();
    Rigidbody *owner = cp.owner;
    // Dynamic occurs here for a trigger under a dynamic body. Bullet still moves it as a kinematic
    // object, but the pair filter sees Dynamic and lets it meet static colliders.
    Motion motion = !owner ? Motion::Static : (owner->isKinematic ? Motion::Kinematic : Motion::Dynamic);
    ColliderShape shape = c->Shape();
    Vector3 scale = t->lossyScale();
    Transform *root = t->root();
    int layer = c->gameObject()->layer;
    bool rebuild = !cp.object || shape != cp.builtShape || scale != cp.builtScale || c->isTrigger != cp.builtTrigger ||
                   owner != cp.builtOwner || motion != cp.builtMotion;
    // A new layer or root leaves the shape valid, but the object must be removed and added again
    // so that its pairs are filtered afresh.
    bool refilter = layer != cp.builtLayer || root != cp.builtRoot;
    if (rebuild || refilter) {
        DropOwnObject(cp);
        cp.builtShape = std::move(shape);
        cp.builtScale = scale;
        cp.builtTrigger = c->isTrigger;
        cp.builtOwner = owner;
        cp.builtMotion = motion;
        cp.builtLayer = layer;
        cp.builtRoot = root;
        if (rebuild)
            cp.shape = MakeShape(cp.builtShape, scale);
        // Without a shape the object stays null, so the next Sync tries again and a hull that has
        // received points by then starts to collide.
        if (!cp.shape)
            return;
        cp.object = std::make_unique<btCollisionObject>();
        cp.object->setCollisionShape(cp.shape.get());
        cp.object->setUserIndex(OwnObject);
        cp.object->setUserPointer(&cp);
        cp.object->setFriction(c->material.friction);
        cp.object->setRestitution(c->material.bounciness);
        // Whatever is not static is flagged kinematic, since its pose comes from the transform. A
        // trigger also gets no contact response: Bullet finds its contacts but pushes nothing.
        int flags =
            motion == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (c->isTrigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        cp.object->setCollisionFlags(flags);
        // Objects that follow their transform never sleep, so they meet sleeping bodies and wake them.
        cp.object->setActivationState(DISABLE_DEACTIVATION);
        cp.pos = t->position();
        cp.rot = t->rotation();
        btTransform pose = Pose(cp.pos, cp.rot) * CenterOffset(cp.builtShape, scale);
        cp.object->setWorldTransform(pose);
        cp.object->setInterpolationWorldTransform(pose);
        world->addCollisionObject(cp.object.get());
        return;
    }
    if (!cp.object)
        return;
    // The surface is copied on every sync, so a changed material needs no rebuild.
    cp.object->setFriction(c->material.friction);
    cp.object->setRestitution(c->material.bounciness);
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    if (p != cp.pos || q != cp.rot) {
        cp.pos = p;
        cp.rot = q;
        btTransform pose = Pose(p, q) * CenterOffset(cp.builtShape, scale);
        cp.object->setWorldTransform(pose);
        cp.object->setInterpolationWorldTransform(pose);
        world->updateSingleAabb(cp.object.get());
    }
}

// Bullet keeps pairs it has already accepted. Removing and adding each object drops them and has
// the filter asked again under the new matrix. Adding a body resets its gravity, hence the
// settings afterwards.
void PhysicsWorld::Refilter() {
    for (auto &cp : colliders)
        if (cp->object) {
            world->removeCollisionObject(cp->object.get());
            world->addCollisionObject(cp->object.get());
        }
    for (auto &b : bodies)
        if (b->body) {
            world->removeRigidBody(b->body.get());
            world->addRigidBody(b->body.get());
            ApplyBodySettings(*b);
        }
}

// Returns null for a kinematic or unregistered body. Callers should not keep the pointer, because
// a later Sync may rebuild the body and free it.
btRigidBody *PhysicsWorld::BodyOf(const Rigidbody *rb) {
    // Forces and velocity reads come many times a step: a body that exists, is still dynamic and has not
    // been moved by its transform is up to date without a sync of the whole world. Anything else about
    // it that changed is caught by the sync before the next step.
    const BodyProxy *b = rb->proxy;
    if (structureChanged || !b || !b->body || rb->isKinematic || rb->transform()->position() != b->writtenPos ||
        rb->transform()->rotation() != b->writtenRot)
        Sync();
    return rb->proxy ? rb->proxy->body.get() : nullptr;
}

// For a collider's own object part is ignored. For a compound body it is the child index, and one
// outside the list gives null, as with a body that has no parts.
Collider *PhysicsWorld::ColliderAt(const btCollisionObject *obj, int part) {
    if (obj->getUserIndex() == OwnObject) {
        auto *cp = static_cast<const ColliderProxy *>(obj->getUserPointer());
        return cp ? cp->collider : nullptr;
    }
    if (obj->getUserIndex() == BodyObject) {
        auto *b = static_cast<const BodyProxy *>(obj->getUserPointer());
        if (b && part >= 0 && part < static_cast<int>(b->parts.size()))
            return b->parts[part]->collider;
    }
    return nullptr;
}

Bounds PhysicsWorld::BoundsOf(const Collider *c) {
    Sync();
    ColliderProxy *cp = c->proxy;
    if (!cp || !cp->shape || (!cp->object && !cp->body))
        return {};
    // A part of a dynamic body has no object of its own, so its pose is the body's pose times the
    // child's place in the compound.
    btTransform pose = cp->object
                           ? cp->object->getWorldTransform()
                           : cp->body->body->getWorldTransform() * cp->body->compound->getChildTransform(cp->part);
    btVector3 lo, hi;
    cp->shape->getAabb(pose, lo, hi);
    return {FromBt((lo + hi) * 0.5f), FromBt((hi - lo) * 0.5f)};
}

void PhysicsWorld::Step(float dt) {
    Sync();
    for (auto &b : bodies)
        if (b->body)
            b->preStepVelocity = FromBt(b->body->getLinearVelocity());
    // With zero substeps Bullet advances once by exactly dt and carries no leftover time to the
    // next call.
    world->stepSimulation(dt, 0, dt);
    for (auto &b : bodies) {
        btRigidBody *body = b->body.get();
        // A sleeping body has not moved, so its transform and written pose still agree and need no
        // update.
        if (!body || !body->isActive())
            continue;
        btVector3 w = body->getAngularVelocity();
        float maxW = std::max(b->rb->maxAngularVelocity, 0.0f);
        // Scales the spin down without changing its axis: 14 rad/s with a limit of 7 becomes 7. A
        // negative limit counts as 0.
        if (w.length() > maxW)
            body->setAngularVelocity(w.normalized() * maxW);
        // Undoes the shift to the centre of mass: the body pose is the object pose times
        // principal, so the inverse gives the object pose back.
        btTransform objectPose = body->getWorldTransform() * b->principal.inverse();
        Transform *t = b->rb->transform();
        t->SetPosition(FromBt(objectPose.getOrigin()));
        t->SetRotation(FromBt(objectPose.getRotation()));
        // Read back from the transform instead of taken from objectPose, so rounding on the way
        // through a parent is not mistaken for a move in the next SyncBody.
        b->writtenPos = t->position();
        b->writtenRot = t->rotation();
    }
    // Comes after all write-backs, so handlers see every body where the step left it.
    ReportContacts();
}

// Collects this step's touching pairs, compares them with the last step's to find events, and only
// then calls handlers, as these may change the world.
void PhysicsWorld::ReportContacts() {
    std::map<PairKey, Pair> now;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold *m = dispatcher->getManifoldByIndexInternal(i);
        // The broadphase drops pairs a few at a time, and a dropped-to-be pair may keep points it no longer
        // refreshes; a pair whose boxes no longer meet is apart.
        const btBroadphaseProxy *p0 = m->getBody0()->getBroadphaseHandle();
        const btBroadphaseProxy *p1 = m->getBody1()->getBroadphaseHandle();
        if (!p0 || !p1 || !TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax))
            continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint &pt = m->getContactPoint(j);
            // For a compound body the contact's index is the child number, which ColliderAt turns
            // into a collider.
            Collider *a = ColliderAt(m->getBody0(), pt.m_index0);
            Collider *b = ColliderAt(m->getBody1(), pt.m_index1);
            if (!a || !b)
                continue;
            // builtTrigger may be left over from when the collider had its own object, so it
            // counts only while the collider is not part of a body.
            bool trigger = (a->proxy && !a->proxy->body && a->proxy->builtTrigger) ||
                           (b->proxy && !b->proxy->body && b->proxy->builtTrigger);
            // Triggers report overlap; solids also report the speculative contacts Bullet resolves.
            if (trigger && pt.getDistance() > 0.0f)
                continue;
            Vector3 normal = FromBt(pt.m_normalWorldOnB); // from b towards a
            // The lower instance id always comes first, so a pair has the same key in each step
            // whichever way Bullet orders it: ids 7 and 3 become (3, 7). Swapping sides means
            // turning the normal round.
            if (a->GetInstanceID() > b->GetInstanceID()) {
                std::swap(a, b);
                normal = -normal;
            }
            // Further points of a known pair join the same entry, so a pair causes one event
            // however many points it has.
            auto [it, fresh] = now.try_emplace(PairKey{a->GetInstanceID(), b->GetInstanceID(), trigger});
            if (fresh)
                it->second = Pair{a, b, a->Token(), b->Token(), {}};
            if (!trigger)
                it->second.contacts.push_back({FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                               normal, pt.getDistance(), a, b});
        }
    }

    enum class Kind { Enter, Stay, Exit, Hit };
    // Holds its own copy of the pair, so the event stays usable when a handler alters pairs.
    struct Event {
        Kind kind;
        Pair pair;
    };
    std::vector<Event> events;
    auto o = pairs.begin();
    auto n = now.begin();
    // Both maps are sorted by key, so one walk finds the differences. With trigger pairs P and Q
    // before and Q and R now, P exits, Q stays and R enters. Solid pairs are reported only when
    // new; staying or parting passes silently.
    while (o != pairs.end() || n != now.end()) {
        if (n == now.end() || (o != pairs.end() && o->first < n->first)) {
            if (o->first.trigger)
                events.push_back({Kind::Exit, o->second});
            ++o;
        } else if (o == pairs.end() || n->first < o->first) {
            events.push_back({n->first.trigger ? Kind::Enter : Kind::Hit, n->second});
            ++n;
        } else {
            if (n->first.trigger)
                events.push_back({Kind::Stay, n->second});
            ++o;
            ++n;
        }
    }
    // Replaced before any handler runs: if one destroys a collider, Unregister looks in pairs to
    // send the exits and must find this step's contacts.
    pairs = std::move(now);

    // A dynamic body answers with its velocity from before the step, a kinematic one with
    // kinematicVelocity, and a collider without a body with zero.
    auto velocityOf = [this](Collider *c) {
        Rigidbody *rb = FindOwner(c);
        if (!rb)
            return Vector3::zero();
        if (rb->proxy && rb->proxy->body)
            return rb->proxy->preStepVelocity;
        return rb->kinematicVelocity;
    };
    auto collision = [&](Collider *self, Collider *other, const std::vector<ContactPoint> &points, bool flip) {
        Collision col;
        col.collider = other;
        col.rigidbody = FindOwner(other);
        col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
        col.transform = col.gameObject->transform();
        // If self falls at (0, -5, 0) onto something at rest, the result is (0, 5, 0).
        col.relativeVelocity = velocityOf(other) - velocityOf(self);
        for (ContactPoint p : points) {
            // Stored normals point from b towards a, which already suits a as the receiver; for b
            // they are reversed.
            if (flip)
                p.normal = -p.normal;
            p.thisCollider = self;
            p.otherCollider = other;
            col.contacts.push_back(p);
        }
        return col;
    };
    for (Event &e : events) {
        Pair &p = e.pair;
        // Tokens come first because a and b are raw pointers that may be used only while both
        // colliders exist. The proxy test also drops events for colliders that have left the
        // world.
        auto live = [&] { return !p.tokenA.expired() && !p.tokenB.expired() && p.a->proxy && p.b->proxy; };
        if (!live())
            continue;
        Collider *a = p.a, *b = p.b;
        switch (e.kind) {
        case Kind::Enter:
            Deliver(a, "OnTriggerEnter", [b](Component *c) { c->OnTriggerEnter(b); });
            // The handlers on a's side may have removed either collider, so this is checked again
            // before b hears of it.
            if (live())
                Deliver(b, "OnTriggerEnter", [a](Component *c) { c->OnTriggerEnter(a); });
            break;
        case Kind::Stay:
            Deliver(a, "OnTriggerStay", [b](Component *c) { c->OnTriggerStay(b); });
            if (live())
                Deliver(b, "OnTriggerStay", [a](Component *c) { c->OnTriggerStay(a); });
            break;
        case Kind::Exit:
            Deliver(a, "OnTriggerExit", [b](Component *c) { c->OnTriggerExit(b); });
            if (live())
                Deliver(b, "OnTriggerExit", [a](Component *c) { c->OnTriggerExit(a); });
            break;
        case Kind::Hit: {
            // Both views are built before the first handler runs, so what a's components do to
            // velocities or owners does not change what b's components are told.
            Collision forA = collision(a, b, p.contacts, false);
            Collision forB = collision(b, a, p.contacts, true);
            Deliver(a, "OnCollisionEnter", [&forA](Component *c) { c->OnCollisionEnter(forA); });
            if (live())
                Deliver(b, "OnCollisionEnter", [&forB](Component *c) { c->OnCollisionEnter(forB); });
            break;
        }
        }
    }
}
