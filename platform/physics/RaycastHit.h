/*
 * Holds one ray hit, whose body and transform are derived from its collider.
 */
#pragma once
#include "engine/Vector3.h"

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider *collider = nullptr;

    Rigidbody *rigidbody() const;
    Transform *transform() const;
};
