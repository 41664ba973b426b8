/*
 * A sphere collider described by its centre and radius.
 */
#pragma once
#include "physics/Collider.h"

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    ColliderShape Shape() const override;
};
