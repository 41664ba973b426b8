#pragma once
#include "physics/Collider.h"

// A convex collider: the hull of the given points (object space). Fewer than four points make no
// shape; the collider then touches nothing.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> points;
    ColliderShape Shape() const override;
};
