/*
 * Works out a hit's body and transform afresh on each call, with the body's transform preferred
 * over the collider's.
 */
#include "physics/RaycastHit.h"

#include "physics/Collider.h"
#include "physics/Rigidbody.h"

Rigidbody *RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform *RaycastHit::transform() const {
    if (Rigidbody *rb = rigidbody())
        return rb->transform();
    return collider ? collider->transform() : nullptr;
}
