/*
 * Passes velocity, force and sleep calls on to the Bullet body behind the component, which Body()
 * looks up again on each call. Without a world or a dynamic body, velocity reads fall back to
 * stored kinematic values or zero, positions come from the transform, and forces return without
 * effect. Enabling registers the component with the world; disabling and destruction both
 * unregister it.
 */
#include "physics/Rigidbody.h"

#include "engine/Transform.h"
#include "physics/PhysicsWorld.h"

namespace {
btRigidBody *Body(const Rigidbody *rb) {
    PhysicsWorld *w = PhysicsWorld::Current();
    return w ? w->BodyOf(rb) : nullptr;
}
} // namespace

Vector3 Rigidbody::velocity() const {
    if (btRigidBody *b = Body(this))
        return FromBt(b->getLinearVelocity());
    return isKinematic ? kinematicVelocity : Vector3::zero();
}

void Rigidbody::SetVelocity(Vector3 v) {
    // Stored even when a Bullet body takes the value, because velocity() reads it back while the
    // body is kinematic.
    kinematicVelocity = v;
    if (btRigidBody *b = Body(this)) {
        b->setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a Bullet body, so a sleeping one would stay put without
        // this.
        b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody *b = Body(this))
        return FromBt(b->getAngularVelocity());
    return isKinematic ? kinematicAngularVelocity : Vector3::zero();
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    kinematicAngularVelocity = w;
    if (btRigidBody *b = Body(this)) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

Vector3 Rigidbody::centerOfMass() const {
    if (!Body(this))
        return Vector3::zero();
    Vector3 offset = FromBt(proxy->principal.getOrigin());
    Vector3 s = transform()->lossyScale();
    // Scale is divided out to reach object space: an offset of 3 on an axis scaled by 2 gives 1.5,
    // and an axis scaled to zero gives 0.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(offset.x, s.x), div(offset.y, s.y), div(offset.z, s.z)};
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody *b = Body(this))
        return FromBt(b->getCenterOfMassPosition());
    return transform()->position();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody *b = Body(this);
    if (!b)
        return;
    btVector3 f = ToBt(force);
    float m = proxy->builtMass;
    switch (mode) {
    case ForceMode::Force:
        b->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides force by mass, so multiplying first cancels it: 3 on a mass of 2 applies
        // 6 and still accelerates at 3.
        b->applyCentralForce(f * m);
        break;
    case ForceMode::Impulse:
        // An impulse changes the velocity at once, while the forces above add up until the step.
        b->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        b->applyCentralImpulse(f * m);
        break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody *b = Body(this);
    if (!b)
        return;
    btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        b->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the world inverse inertia gives the inertia itself, which turns the wanted
        // angular acceleration into a torque.
        b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        b->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        // Writing the velocity directly bypasses the angular factor, so it is applied here; an
        // axis with factor 0 gains no spin.
        b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
        break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    btRigidBody *b = Body(this);
    if (!b)
        return;
    btVector3 f = ToBt(force);
    // Bullet takes the point relative to the centre of mass in world axes; an offset from the line
    // of force adds spin.
    btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    float m = proxy->builtMass;
    switch (mode) {
    case ForceMode::Force:
        b->applyForce(f, rel);
        break;
    case ForceMode::Acceleration:
        b->applyForce(f * m, rel);
        break;
    case ForceMode::Impulse:
        b->applyImpulse(f, rel);
        break;
    case ForceMode::VelocityChange:
        b->applyImpulse(f * m, rel);
        break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!Body(this))
        return;
    Vector3 com = worldCenterOfMass();
    float distance = Vector3::Distance(com, explosionPosition);
    if (explosionRadius > 0.0f && distance > explosionRadius)
        return;
    // With radius 10 and distance 4 the falloff is 0.6, so a force of 100 becomes 60.
    float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    // Only the direction uses the lowered point; the distance was measured from the real position.
    Vector3 from = explosionPosition - Vector3::up() * upwardsModifier;
    AddForce((com - from).normalized() * (explosionForce * falloff), mode);
}

void Rigidbody::MovePosition(Vector3 p) {
    // Only the transform is written; the world's Sync carries the pose to Bullet.
    transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
    transform()->SetRotation(q);
}

void Rigidbody::Sleep() {
    if (btRigidBody *b = Body(this)) {
        // Cleared so that waking before the next step does not resume the old motion.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody *b = Body(this))
        b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody *b = Body(this);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Register(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld *w = PhysicsWorld::Current())
        w->Unregister(this);
}

Rigidbody::~Rigidbody() {
    // Covers destruction without a prior OnDisable; otherwise Unregister sees the same component
    // twice.
    if (PhysicsWorld *w = PhysicsWorld::Current())
        w->Unregister(this);
}
