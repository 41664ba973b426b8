/*
 * Hands the collider's points, unscaled, to the world as a convex hull.
 */
#include "physics/MeshCollider.h"

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::ConvexHull;
    s.points = points;
    return s;
}
