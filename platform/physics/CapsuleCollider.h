#pragma once
#include "physics/Collider.h"

class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f; // end to end, caps included
    int direction = 1;   // axis: 0 x, 1 y, 2 z
    ColliderShape Shape() const override;
};
