/*
 * A box collider described by center and size, one unit by default.
 */
#pragma once
#include "physics/Collider.h"

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::one();
    ColliderShape Shape() const override;
};
