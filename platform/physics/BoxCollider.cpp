/*
 * Copies the current center and size, unscaled, into a box shape.
 */
#include "physics/BoxCollider.h"

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}
