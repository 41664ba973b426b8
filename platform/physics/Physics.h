#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/Vector3.h"
#include "physics/RaycastHit.h"

class Collider;

// The physics world: settings, the layer collision matrix and queries. It steps on the engine's
// fixed step (Time::fixedDeltaTime, one simulation step each, no wall clock), after FixedUpdate;
// contacts are reported at the end of each step. Engine::Reset empties it and restores the defaults
// (gravity, a matrix where every layer meets every other).
//
// Which pairs meet: never two colliders under the same root object, never two layers the matrix
// keeps apart; a pair with a trigger needs a Rigidbody (kinematic or not) on at least one side; a
// solid pair needs a non-kinematic body on at least one side.
//
// Queries see the transforms as they are at the call, not only as of the last step.
class Physics {
public:
    static constexpr int AllLayers = -1;
    static inline Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Creates the world and hooks it into the fixed step; also done by the first collider or body.
    static void Install();

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Sets the whole matrix by layer names: every layer meets every other except the pairs listed.
    // Unknown names are logged and skipped.
    static void SetCollisionMatrix(std::initializer_list<std::pair<std::string, std::string>> ignoredPairs);

    // Colliders on layers in layerMask that overlap the sphere, nearest first by the distance from
    // the centre to the collider's transform position, ties by instance id.
    static std::vector<Collider *> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                 bool includeTriggers = true);
    // Every collider the sphere meets moving from origin along direction, one hit per collider,
    // ordered by distance then instance id. A collider the sphere already overlaps at the origin is
    // a hit with distance 0, point (0, 0, 0) and normal -direction.
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = 1e5f, int layerMask = AllLayers,
                                                 bool includeTriggers = true);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit &hit, float maxDistance = 1e5f,
                        int layerMask = AllLayers, bool includeTriggers = true);
    // One hit per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = 1e5f,
                                              int layerMask = AllLayers, bool includeTriggers = true);
};
