#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Vector3.h"
#include "physics/Bounds.h"
#include "physics/PhysicMaterial.h"

class Rigidbody;
struct ColliderProxy;

// The shape of a collider in its object's space, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, ConvexHull };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size;                // box
    float radius = 0;            // sphere, capsule
    float height = 0;            // capsule, end to end
    int direction = 1;           // capsule axis: 0 x, 1 y, 2 z
    std::vector<Vector3> points; // convex hull
    bool operator==(const ColliderShape &) const = default;
};

// A shape on a game object. It follows its object's transform (scale included). Without a
// Rigidbody on the object or a parent it is static; with one it moves with that body, and its
// contacts are also reported to the body's object.
class Collider : public Component {
public:
    // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never pushes.
    bool isTrigger = false;
    PhysicMaterial material;

    // The enabled Rigidbody on this object or the nearest parent that has one.
    Rigidbody *attachedRigidbody() const;
    // World-space box around the shape; empty while the collider is disabled.
    Bounds bounds() const;
    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

private:
    friend class PhysicsWorld;
    ColliderProxy *proxy = nullptr;
};
