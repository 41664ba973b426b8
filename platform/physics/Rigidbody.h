#pragma once
#include "engine/Component.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "physics/ForceMode.h"

struct BodyProxy;

// Axes a body may not move along or turn about, in world space.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (static_cast<int>(set) & static_cast<int>(c)) == static_cast<int>(c);
}

// Makes its object and the colliders on it and its children one moving body. A dynamic body is
// moved by the simulation and writes its object's transform after each fixed step; a kinematic
// one follows its transform and pushes dynamic bodies without being pushed. The designer values
// below may be changed at any time; they take effect at the next use or step.
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;               // slows motion, per second
    float angularDrag = 0.05f;       // slows turning, per second
    float maxAngularVelocity = 7.0f; // radians per second
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const; // radians per second, world space
    void SetAngularVelocity(Vector3 w);
    Vector3 position() const;
    Quaternion rotation() const;
    // Centre of mass in the object's space, found from the solid colliders' volumes.
    Vector3 centerOfMass() const;
    Vector3 worldCenterOfMass() const;

    // Forces do nothing on a kinematic body. Any force wakes a sleeping body.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // A push away from position, at the centre of mass, falling off linearly to nothing at radius
    // (a radius of 0 means no fall-off; beyond the radius nothing happens). The push comes from
    // upwardsModifier below the position, so bodies are thrown up as well as out.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    // Puts the body (and its object) at the pose at once.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    BodyProxy *proxy = nullptr;
    Vector3 kinematicVelocity;
    Vector3 kinematicAngularVelocity;
};
