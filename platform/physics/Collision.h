#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Vector3.h"

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point;
    Vector3 normal; // pointing from the other collider towards this one
    float separation = 0.0f;
    Collider *thisCollider = nullptr;
    Collider *otherCollider = nullptr;
};

// A solid contact as seen from one side: everything is about the other side.
struct Collision {
    Collider *collider = nullptr;
    Rigidbody *rigidbody = nullptr;
    // The other collider's rigid body object when it has one, else the collider's own object.
    GameObject *gameObject = nullptr;
    Transform *transform = nullptr;
    // The other side's velocity minus this side's, as they were before the step that met.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;

    const std::string &tag() const { return gameObject->tag; }
};
