#pragma once
// Scene queries and world settings of the physics layer.
//
// When things happen, per physics step (see engine/README.md for the frame):
//   1. every OnPhysicsStep callback;
//   2. colliders and bodies added, enabled, resized or re-layered since the last step join the
//      world; kinematic bodies, triggers and static colliders take their transforms' poses; a
//      dynamic body whose transform was written since the last step is moved there;
//   3. the simulation step (contacts are found at the poses of 2); dynamic bodies write their
//      poses back to their transforms;
//   4. trigger and collision callbacks (enter, stay, exit), pair by pair in a stable order.
// Queries see colliders added since the last step at once, and the other colliders at the poses
// of the last step.
//
// Contact callbacks go to every component of the collider's object (the object must be active),
// with the other collider. Trigger pairs need a body on at least one side (its own or an
// ancestor's) and pass the layer matrix; kinematic-kinematic and trigger-trigger pairs count.
// Collision pairs need a dynamic body on one side. A collider that is disabled, deactivated or
// destroyed hears nothing more; the other side gets the exit at the next step if the collider
// still exists (not after a destroy). Pairs are delivered in the order of their colliders'
// creation, each to the older collider's object first.
#include <limits>
#include <vector>

#include "engine/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;  // along the ray; for sweeps, how far the shape travelled
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // Whether trigger pairs of spheres and capsules come from the engine's own pass (the
    // default) or from Bullet's pairing; the callbacks are the same either way. Takes effect at
    // the next step.
    static bool triggerPass();
    static void SetTriggerPass(bool on);

    // The layer matrix (from the project settings, changeable at run time).
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);

    // Queries. `layerMask` selects the colliders' object layers; `hitTriggers` whether trigger
    // volumes count. A ray starting inside a collider does not hit it.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        bool hitTriggers = true);
    // Every collider the ray meets, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers, bool hitTriggers = true);
    // Sweeps a sphere; the centre at contact is origin + direction × hit.distance. Colliders the
    // sphere already overlaps at the origin are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit* hit = nullptr, float maxDistance = Infinity,
                           int layerMask = DefaultRaycastLayers, bool hitTriggers = true);
    // Sweeps a box of half extents `halfExtents`, like SphereCast.
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                        RaycastHit* hit = nullptr, const Quaternion& orientation = Quaternion::identity,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        bool hitTriggers = true);
    // Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = AllLayers, bool hitTriggers = true);
};

// Registers the physics component types for data files ("engine.Rigidbody", "engine.SphereCollider",
// "engine.CapsuleCollider", "engine.BoxCollider", "engine.MeshCollider").
void RegisterPhysicsTypes();

}  // namespace engine
