#pragma once
// Collision volumes. A collider belongs to the rigid body on its own object or, failing that, to
// the nearest ancestor's; without either it is static. Sizes are in the object's local space and
// follow its world scale.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class Rigidbody;
struct ColliderState;
void RegisterPhysicsTypes();

class Collider : public Behaviour {
public:
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never pushes anything.
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool value);
    // The body this collider moves with (its own object's or an ancestor's), null when static.
    Rigidbody* attachedRigidbody() const;
    // The world axis-aligned box around the shape at its transform's current pose (scaled as the
    // physics shape is). Empty, at the origin, while the collider is disabled or inactive.
    Bounds bounds() const;

    void OnActivated() override;
    void OnDeactivated() override;

protected:
    enum class Kind { Sphere, Capsule, Box, Mesh };
    explicit Collider(Kind kind);
    // A size changed: the shape is rebuilt before the next query or physics step.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsTypes();
    Kind kind_;
    bool trigger_ = false;
    uint32_t serial_ = 0;                   // creation order: the stable order of pairs and query results
    std::unique_ptr<ColliderState> state_;  // while registered with the physics world
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    float radius() const { return radius_; }
    void SetRadius(float r);
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsTypes();
    float radius_ = 0.5f;
    Vector3 center_{0, 0, 0};
};

// Upright capsule (along the object's Y axis); `height` is the total height, caps included.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsTypes();
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vector3 center_{0, 0, 0};
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& s);
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsTypes();
    Vector3 size_{1, 1, 1};
    Vector3 center_{0, 0, 0};
};

// Static triangles (ground, the navigation mesh). On a dynamic body it is left out of the
// simulation (with a warning) but still answers queries and triggers.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}
    // Three indices per triangle into `vertices` (object space). Bad indices are dropped with a
    // warning.
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    friend class PhysicsWorld;
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
};

// One point of a contact between two solid colliders; `normal` points toward `thisCollider`.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0;  // negative: penetration depth
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a component receives in OnCollisionEnter/Stay/Exit: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, null when static
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // The other body's velocity minus this one's, from the start of the step (before the impact).
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;  // empty on exit
};

}  // namespace engine
