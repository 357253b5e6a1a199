#pragma once
// Engine internals: the Bullet world behind the physics components. Game code does not include
// this header.
//
// Layout: every Rigidbody is one btRigidBody whose compound shape holds the solid colliders
// attached to it. Every other collider (triggers, static colliders, meshes) is its own
// btCollisionObject placed from its transform before each step. Pairs are filtered in the
// broadphase by the layer matrix (each Bullet proxy carries its layer bits as filter group and the
// layers they meet as mask; see LayerBroadphase.h) and the body rules, and per compound child by
// layer; any change that affects filtering takes the object out of the Bullet world, and the next
// flush puts it back. Trigger pairs of whole spheres and capsules get an exact overlap test of
// their own (TriggerPairAlgorithm.h). With the trigger pass on (the default), pairs of a sphere or
// capsule trigger with another whole sphere or capsule (a trigger, a static collider, or a
// kinematic body's only solid child) never reach Bullet's pairing: the world's own pass finds
// them (TriggerPass.h); queries still see every collider through Bullet.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerBroadphase.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerPairAlgorithm.h"
#include "engine/physics/TriggerPass.h"

namespace engine {

// What a Bullet object's user pointer names: one body (its compound) or one collider, with what
// the pair filter needs, kept up to date whenever the object is put into the Bullet world.
struct PhysicsProxy {
    Rigidbody* body = nullptr;         // set for a body's compound
    Collider* collider = nullptr;      // set for a collider's own object
    const Rigidbody* owner = nullptr;  // the body this object moves with, if any
    uint32_t layers = 0;               // layer bits of the object (of a compound: its children)
    uint32_t meets = 0;                // layers it meets
    bool trigger = false;
    bool simulated = false;  // a dynamic body's compound
    int served = LayerBroadphase::kPlain;  // who pairs it with sphere and capsule triggers
};

struct ColliderState {
    uint32_t serial = 0;
    int slot = -1;  // index in the world's collider list
    PhysicsProxy proxy;
    // Declared so that the shape goes before the triangle arrays it reads.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own Bullet object (when not a compound child)
    Rigidbody* body = nullptr;                  // attached body
    bool inWorld = false;                       // own object is in the Bullet world
    bool inCompound = false;
    bool dirty = true;       // placement must be redone at the next flush
    bool shapeDirty = true;  // shape must be rebuilt
    int layer = 0;
    Vector3 scale{1, 1, 1};
    Transform* parent = nullptr;
    btTransform offset = btTransform::getIdentity();     // centre, in the object's rotated frame
    btTransform childPose = btTransform::getIdentity();  // pose in the body's frame (compound child)
    bool warnedPose = false;
};

struct BodyState {
    int slot = -1;
    PhysicsProxy proxy;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<Collider*> attached;  // every collider attached, in serial order
    std::vector<Collider*> children;  // the compound's children, by child index
    bool inWorld = false;
    bool dirty = true;
    uint32_t meets = 0;   // layers that some solid child meets
    uint32_t layers = 0;  // layers of the solid children
    Vector3 lastPosition;
    Quaternion lastRotation;
    Vector3 preStepVelocity;
    float dampingStep = -1;
    bool warnedPose = false;
    // A kinematic body with one solid child carries that child's shape itself, placed at the
    // child's pose: Bullet's compound pass costs more than the pair test it wraps.
    bool flat = false;
    btVector3 flatLever{0, 0, 0};  // world offset of the child's pose from the body's origin
    btVector3 preStepLever{0, 0, 0};
};

class PhysicsWorld final : public EngineSystem {
public:
    // The world, created and registered with the engine on first use.
    static PhysicsWorld& Get();
    static PhysicsWorld* Existing();

    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);
    void MarkDirty(Collider* c, bool shape);
    void MarkDirty(Rigidbody* b);
    void MarkAllDirty();
    // Constraint mask and gravity flag on a body in the world.
    static void ApplyConstraints(Rigidbody* b);
    void ApplyGravity(Rigidbody* b);
    void SetGravity(const Vector3& g);

    // Puts pending additions and changes into the Bullet world.
    void Flush();

    // Whether sphere and capsule trigger pairs come from the world's own pass (true) or from
    // Bullet's pairing; the same pairs either way. Takes effect at the next step.
    static void SetTriggerPass(bool on);
    static bool TriggerPassOn();

    void OnPhysicsSimulate(float dt) override;
    void OnShutdown() override;

    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    static Collider* Resolve(const btCollisionObject* o, int childIndex);

    btDiscreteDynamicsWorld* world() { return world_.get(); }
    // A length that reaches past every object from `origin` (for unlimited queries); 0 when empty.
    float ReachFrom(const btVector3& origin) const;

    Vector3 gravity{0, -9.81f, 0};

private:
    PhysicsWorld();
    ~PhysicsWorld() override;
    void Compact();
    void ResolveAttachment(Collider* c);
    void Detach(Collider* c);
    void PlaceCollider(Collider* c);
    void RebuildBody(Rigidbody* b);
    void RemoveOwnObject(ColliderState& s);
    void RemoveBody(BodyState& s);
    bool BuildShape(Collider* c);
    void CheckChanges();
    void SyncPoses(float dt);
    void WriteBack(float dt);
    void DeliverContacts();
    int ServedKind(const Collider* c, bool ownObject) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> triggerPairs_;  // outlive the dispatcher
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<LayerBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Collider*> colliders_;  // registration order; null holes until compacted
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> toResolve_;
    bool holes_ = false;
    bool dirty_ = true;
    bool resolveAll_ = false;

    struct Pair {
        uint64_t key;
        Ref<Collider> a, b;
        bool trigger;
    };
    std::vector<Pair> pairs_;  // overlapping at the last step, by key
    struct DeliveryBuffers;
    std::unique_ptr<DeliveryBuffers> buffers_;
    TriggerPass triggerPass_;
    std::vector<TriggerPass::Item> passItems_;
    std::vector<Collider*> passColliders_;  // per item
    std::vector<std::pair<int, int>> passPairs_;
};

}  // namespace engine
