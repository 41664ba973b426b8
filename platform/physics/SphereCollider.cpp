/*
 * Packs the sphere's current centre and radius into a shape.
 */
#include "physics/SphereCollider.h"

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}
