/*
 * Registers a collider with the physics world while enabled, and answers body and bounds queries
 * through that world.
 */
#include "physics/Collider.h"

#include "physics/PhysicsWorld.h"

Rigidbody *Collider::attachedRigidbody() const {
    return PhysicsWorld::FindOwner(this);
}

Bounds Collider::bounds() const {
    PhysicsWorld *w = PhysicsWorld::Current();
    return w && proxy ? w->BoundsOf(this) : Bounds{};
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld *w = PhysicsWorld::Current())
        w->Unregister(this);
}

Collider::~Collider() {
    // May repeat the Unregister from OnDisable; skipped when no world exists.
    if (PhysicsWorld *w = PhysicsWorld::Current())
        w->Unregister(this);
}
