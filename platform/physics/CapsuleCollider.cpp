/*
 * Snapshots the capsule's fields, unscaled, into a shape whose box size stays default.
 */
#include "physics/CapsuleCollider.h"

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}
