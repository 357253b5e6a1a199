#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/physics/ProjectSettings.h"

namespace engine {

namespace {

PhysicsWorld* g_world = nullptr;
bool g_triggerPass = true;

btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Vector3 FromBt(const btVector3& v) {
    return Vector3{v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion{q.x(), q.y(), q.z(), q.w()};
}

btTransform PoseOf(const Transform* t) {
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

// A pose Bullet can take; a transform with NaN or infinity in it keeps its last good pose.
bool Usable(const btTransform& t) {
    const btVector3& p = t.getOrigin();
    btQuaternion q = t.getRotation();
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

void WarnBadPose(bool& warned, const Component* c) {
    if (warned) return;
    warned = true;
    Log::Warning("Physics: \"{0}\" has a transform that is not finite; its volume stays where it was",
                 c->gameObject()->name());
}

bool Meets(int a, int b) {
    return (ProjectSettings::CollisionMask(a) >> b) & 1u;
}

const PhysicsProxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

int ServedOf(const void* clientObject) {
    const PhysicsProxy* p = ProxyOf(static_cast<const btCollisionObject*>(clientObject));
    return p ? p->served : LayerBroadphase::kPlain;
}

// Compound children are filtered one by one by their layers.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ca = a ? static_cast<const Collider*>(a->getUserPointer()) : nullptr;
    auto* cb = b ? static_cast<const Collider*>(b->getUserPointer()) : nullptr;
    if (!ca || !cb) return true;  // query shapes and whole compounds
    return Meets(ca->gameObject()->layer(), cb->gameObject()->layer());
}

class OverlapFilter final : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(const PhysicsWorld* w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // The layer matrix first, from the proxies alone: they carry their object's layer bits as
        // the group and the layers it meets as the mask.
        if (!(p0->m_collisionFilterMask & p1->m_collisionFilterGroup)) return false;
        return world_->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                   static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const PhysicsWorld* world_;
};

uint64_t PairKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(a) << 32) | b;
}

// Whether some component of the object has the stay callback `hook` of its own (the base no-op
// clears the component's flag the first time it runs, so such components are skipped afterwards).
bool HearsStay(const GameObject* go, uint8_t hook) {
    for (auto& c : go->components())
        if (ComponentAccess::Hooks(c.get()) & hook) return true;
    return false;
}

// Calls fn on every component of the collider's object (with a stay `hook`: on those that hear
// it). Components added by a callback wait for the next delivery; one removed by a callback is
// skipped.
template <class Fn>
void SendToObject(Collider* self, const Ref<Collider>& other, std::vector<Component*>& scratch, uint8_t hook,
                  Fn&& fn) {
    GameObject* go = self->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    if (hook && !HearsStay(go, hook)) return;
    scratch.clear();
    for (auto& c : go->components()) scratch.push_back(c.get());
    const size_t count = scratch.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = scratch[i];
        if (i > 0) {
            // A callback may deactivate the object or destroy components or the other collider:
            // look again.
            if (!go->activeInHierarchy() || !self->IsAlive() || !other) return;
            auto& now = go->components();
            // Usually nothing moved: the component is still at its place.
            if ((i >= now.size() || now[i].get() != c) &&
                std::none_of(now.begin(), now.end(), [c](auto& p) { return p.get() == c; }))
                continue;
        }
        if (hook && !(ComponentAccess::Hooks(c) & hook)) continue;
        fn(c);
    }
}

uint32_t g_nextSerial = 1;

constexpr size_t kTreeChildren = 8;

}  // namespace

// Per-step lists kept between steps so that delivery does not allocate once they have grown.
struct PhysicsWorld::DeliveryBuffers {
    struct Touch {
        uint64_t key;
        Collider* a;  // lower serial
        Collider* b;
        int32_t point;   // index in `points` (solid pairs only), else -1
        bool trigger;
    };
    enum class Phase : uint8_t { Enter, Stay, Exit };
    struct Event {
        const Pair* pair;
        Phase phase;
        uint32_t first = 0, last = 0;  // contact range in `touches`
    };
    std::vector<Touch> touches, spare;  // spare: the other half of the sort
    std::vector<ContactPoint> points;  // seen from a
    std::vector<Event> events;
    std::vector<Pair> old;
    std::vector<Component*> components;
    Collision collision;
};

namespace {

// Sorts by key, equal keys in their present order: a stable radix sort byte by byte that skips the
// bytes every key shares (a key is two collider serials, which are small, so most of its bytes are).
template <class T>
void SortByKey(std::vector<T>& items, std::vector<T>& spare) {
    uint64_t some = 0, every = ~uint64_t{0};
    for (const T& t : items) {
        some |= t.key;
        every &= t.key;
    }
    const uint64_t varying = some & ~every;
    spare.resize(items.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xFF) == 0) continue;
        uint32_t start[256] = {};
        for (const T& t : items) ++start[(t.key >> shift) & 0xFF];
        uint32_t sum = 0;
        for (uint32_t& n : start) sum += std::exchange(n, sum);
        for (const T& t : items) spare[start[(t.key >> shift) & 0xFF]++] = t;
        items.swap(spare);
    }
}

}  // namespace

// ---- set-up ----

PhysicsWorld& PhysicsWorld::Get() {
    if (!g_world) {
        g_world = new PhysicsWorld();
        Engine::AddSystem(g_world);
    }
    return *g_world;
}

PhysicsWorld* PhysicsWorld::Existing() {
    return g_world;
}

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    triggerPairs_ = InstallTriggerPairAlgorithm(*dispatcher_, *config_);
    broadphase_ = std::make_unique<LayerBroadphase>();
    broadphase_->SetClassifier(&ServedOf);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    filter_ = std::make_unique<OverlapFilter>(this);
    // Replaces Bullet's group and mask test (which keeps static and kinematic objects apart), so
    // triggers between kinematic bodies are paired too.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(ToBt(gravity));
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

PhysicsWorld::~PhysicsWorld() {
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
}

void PhysicsWorld::OnShutdown() {
    // Objects are destroyed after this: their components must find no world to leave.
    // Bodies first: their compounds name the colliders' shapes.
    for (Rigidbody* b : bodies_)
        if (b && b->state_) {
            RemoveBody(*b->state_);
            b->state_.reset();
        }
    for (Collider* c : colliders_)
        if (c && c->state_) {
            RemoveOwnObject(*c->state_);
            c->state_.reset();
        }
    colliders_.clear();
    bodies_.clear();
    pairs_.clear();
    ProjectSettings::Reset();
    if (g_world == this) g_world = nullptr;
    // The engine drops its system list right after the shutdown pass; nothing refers to us then.
    Engine::RemoveSystem(this);
    delete this;
}

void PhysicsWorld::SetTriggerPass(bool on) {
    if (g_triggerPass == on) return;
    g_triggerPass = on;
    // Every object is put into Bullet again with its new pairing.
    if (g_world) g_world->MarkAllDirty();
}

bool PhysicsWorld::TriggerPassOn() {
    return g_triggerPass;
}

// How the broadphase treats the object of `c` (its own, or a flat body carrying it) when it meets
// sphere and capsule triggers.
int PhysicsWorld::ServedKind(const Collider* c, bool ownObject) const {
    if (!g_triggerPass || (c->kind_ != Collider::Kind::Sphere && c->kind_ != Collider::Kind::Capsule))
        return LayerBroadphase::kPlain;
    return ownObject && c->trigger_ ? LayerBroadphase::kServedTrigger : LayerBroadphase::kServedShape;
}

// ---- registration ----

void PhysicsWorld::Register(Collider* c) {
    if (c->state_) return;
    Engine::AddSystem(this);  // again after an engine shutdown dropped the system list
    if (c->serial_ == 0) c->serial_ = g_nextSerial++;
    c->state_ = std::make_unique<ColliderState>();
    auto& s = *c->state_;
    s.serial = c->serial_;
    s.proxy.collider = c;
    s.slot = static_cast<int>(colliders_.size());
    s.layer = c->gameObject()->layer();
    s.parent = c->transform()->parent();
    colliders_.push_back(c);
    toResolve_.push_back(c);
    dirty_ = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    if (!c->state_) return;
    auto& s = *c->state_;
    RemoveOwnObject(s);
    Detach(c);
    colliders_[s.slot] = nullptr;
    holes_ = true;
    std::erase(toResolve_, c);
    c->state_.reset();
    dirty_ = true;
}

void PhysicsWorld::Register(Rigidbody* b) {
    if (b->state_) return;
    Engine::AddSystem(this);
    b->state_ = std::make_unique<BodyState>();
    auto& s = *b->state_;
    s.proxy.body = b;
    s.slot = static_cast<int>(bodies_.size());
    s.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.compound.get());
    s.rb = std::make_unique<btRigidBody>(info);
    s.rb->setUserPointer(&s.proxy);
    btTransform pose = PoseOf(b->transform());
    s.rb->setWorldTransform(Usable(pose) ? pose : btTransform::getIdentity());
    s.rb->setInterpolationWorldTransform(s.rb->getWorldTransform());
    s.lastPosition = b->transform()->position();
    s.lastRotation = b->transform()->rotation();
    bodies_.push_back(b);
    resolveAll_ = true;
    dirty_ = true;
    if (!b->kinematic_) {
        s.rb->setLinearVelocity(ToBt(b->pendingVelocity_));
        s.rb->setAngularVelocity(ToBt(b->pendingAngular_));
    }
}

void PhysicsWorld::Unregister(Rigidbody* b) {
    if (!b->state_) return;
    auto& s = *b->state_;
    if (!b->kinematic_) {
        // Kept for a later re-activation, like the engine the game was written for.
        b->pendingVelocity_ = FromBt(s.rb->getLinearVelocity());
        b->pendingAngular_ = FromBt(s.rb->getAngularVelocity());
    }
    RemoveBody(s);
    for (Collider* c : s.attached) {
        auto& cs = *c->state_;
        if (cs.inCompound) cs.inCompound = false;
        RemoveOwnObject(cs);
        cs.body = nullptr;
        cs.dirty = true;
    }
    bodies_[s.slot] = nullptr;
    holes_ = true;
    b->state_.reset();
    resolveAll_ = true;
    dirty_ = true;
}

void PhysicsWorld::MarkDirty(Collider* c, bool shape) {
    if (!c->state_) return;
    auto& s = *c->state_;
    // Out of the world now, so no query or step sees a half-changed object.
    RemoveOwnObject(s);
    if (s.inCompound && s.body) RemoveBody(*s.body->state_);
    s.dirty = true;
    if (shape) s.shapeDirty = true;
    dirty_ = true;
}

void PhysicsWorld::MarkDirty(Rigidbody* b) {
    if (!b->state_) return;
    RemoveBody(*b->state_);
    b->state_->dirty = true;
    // Placement of attached colliders depends on the body's kind (meshes, triggers).
    for (Collider* c : b->state_->attached) {
        RemoveOwnObject(*c->state_);
        c->state_->dirty = true;
    }
    dirty_ = true;
}

void PhysicsWorld::MarkAllDirty() {
    for (Rigidbody* b : bodies_)
        if (b) MarkDirty(b);
    for (Collider* c : colliders_)
        if (c) MarkDirty(c, false);
}

void PhysicsWorld::RemoveOwnObject(ColliderState& s) {
    if (s.inWorld) {
        world_->removeCollisionObject(s.object.get());
        s.inWorld = false;
    }
}

void PhysicsWorld::RemoveBody(BodyState& s) {
    if (s.inWorld) {
        world_->removeRigidBody(s.rb.get());
        s.inWorld = false;
    }
    s.dirty = true;
}

void PhysicsWorld::Detach(Collider* c) {
    auto& s = *c->state_;
    if (!s.body) return;
    auto& bs = *s.body->state_;
    std::erase(bs.attached, c);
    if (s.inCompound) {
        // The compound still names this shape: leave the world until it is rebuilt.
        RemoveBody(bs);
        s.inCompound = false;
    }
    s.body = nullptr;
}

void PhysicsWorld::ResolveAttachment(Collider* c) {
    Rigidbody* found = nullptr;
    for (Transform* t = c->transform(); t && !found; t = t->parent())
        for (auto& comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->state_) {
                found = rb;
                break;
            }
    auto& s = *c->state_;
    if (found == s.body) return;
    RemoveOwnObject(s);
    Detach(c);
    s.body = found;
    s.dirty = true;
    if (found) {
        auto& att = found->state_->attached;
        att.insert(std::upper_bound(att.begin(), att.end(), c,
                                    [](Collider* x, Collider* y) { return x->serial_ < y->serial_; }),
                   c);
        found->state_->dirty = true;
        RemoveBody(*found->state_);
    }
}

// ---- shapes and placement ----

bool PhysicsWorld::BuildShape(Collider* c) {
    auto& s = *c->state_;
    s.shape.reset();
    s.meshArrays.reset();
    Vector3 ls = c->transform()->lossyScale();
    Vector3 a{std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)};
    s.scale = ls;
    Vector3 center;
    switch (c->kind_) {
        case Collider::Kind::Sphere: {
            auto* sc = static_cast<SphereCollider*>(c);
            s.shape = std::make_unique<btSphereShape>(sc->radius_ * std::max({a.x, a.y, a.z}));
            center = sc->center_;
            break;
        }
        case Collider::Kind::Capsule: {
            auto* cc = static_cast<CapsuleCollider*>(c);
            float r = cc->radius_ * std::max(a.x, a.z);
            float h = cc->height_ * a.y;
            s.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
            center = cc->center_;
            break;
        }
        case Collider::Kind::Box: {
            auto* bc = static_cast<BoxCollider*>(c);
            Vector3 half = Vector3::Scale(bc->size_, a) * 0.5f;
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin is inside the box; keep it smaller than thin boxes.
            box->setMargin(std::min(0.04f, std::max(0.0f, std::min({half.x, half.y, half.z}) * 0.5f)));
            s.shape = std::move(box);
            center = bc->center_;
            break;
        }
        case Collider::Kind::Mesh: {
            auto* mc = static_cast<MeshCollider*>(c);
            if (mc->indices_.size() < 3) return false;
            s.meshVertices.clear();
            s.meshVertices.reserve(mc->vertices_.size() * 3);
            for (const Vector3& v : mc->vertices_) {
                Vector3 w = Vector3::Scale(v, ls);
                s.meshVertices.insert(s.meshVertices.end(), {w.x, w.y, w.z});
            }
            s.meshIndices = mc->indices_;
            auto arrays = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(s.meshIndices.size() / 3), s.meshIndices.data(),
                3 * static_cast<int>(sizeof(int)), static_cast<int>(mc->vertices_.size()),
                s.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            s.shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
            s.meshArrays = std::move(arrays);
            break;
        }
    }
    s.shape->setUserPointer(c);
    s.offset = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(center, ls)));
    s.shapeDirty = false;
    return true;
}

// A collider goes into its body's compound when it is solid and the body can carry it; anything
// else gets its own Bullet object.
void PhysicsWorld::PlaceCollider(Collider* c) {
    auto& s = *c->state_;
    RemoveOwnObject(s);
    if (s.shapeDirty && !BuildShape(c)) {
        s.shape.reset();
        s.dirty = false;
        return;  // an empty mesh: nothing to place
    }
    s.layer = c->gameObject()->layer();
    bool mesh = c->kind_ == Collider::Kind::Mesh;
    if (mesh && s.body && !s.body->kinematic_ && !c->trigger_)
        Log::Warning("MeshCollider on \"{0}\": a dynamic body cannot carry triangles; it stays in place",
                     c->gameObject()->name());
    bool child = s.body && !c->trigger_ && !mesh;
    if (child) {
        if (!s.inCompound) s.inCompound = true;
        RemoveBody(*s.body->state_);  // the compound is rebuilt after the colliders are placed
    } else {
        if (s.inCompound) {
            s.inCompound = false;
            RemoveBody(*s.body->state_);
        }
        if (!s.object) s.object = std::make_unique<btCollisionObject>();
        auto* o = s.object.get();
        o->setCollisionShape(s.shape.get());
        o->setUserPointer(&s.proxy);
        s.proxy.owner = s.body;
        s.proxy.layers = 1u << s.layer;
        s.proxy.meets = ProjectSettings::CollisionMask(s.layer);
        s.proxy.trigger = c->trigger_;
        s.proxy.simulated = false;
        s.proxy.served = ServedKind(c, true);
        int flags = o->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (c->trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        o->setCollisionFlags(flags);
        o->forceActivationState(DISABLE_DEACTIVATION);
        btTransform pose = PoseOf(c->transform()) * s.offset;
        o->setWorldTransform(Usable(pose) ? pose : btTransform::getIdentity());
        world_->addCollisionObject(o, static_cast<int>(s.proxy.layers), static_cast<int>(s.proxy.meets));
        s.inWorld = true;
    }
    s.dirty = false;
}

void PhysicsWorld::RebuildBody(Rigidbody* b) {
    auto& s = *b->state_;
    RemoveBody(s);
    size_t solid = 0;
    for (Collider* c : s.attached)
        if (c->state_->inCompound && c->state_->shape) ++solid;
    // The child tree only pays off for many children; for a few, Bullet's plain loop is cheaper.
    auto compound = std::make_unique<btCompoundShape>(solid > kTreeChildren);
    s.children.clear();
    s.meets = s.layers = 0;
    btTransform inv = PoseOf(b->transform()).inverse();
    for (Collider* c : s.attached) {
        auto& cs = *c->state_;
        if (!cs.inCompound || !cs.shape) continue;
        cs.childPose =
            c->gameObject() == b->gameObject() ? cs.offset : inv * PoseOf(c->transform()) * cs.offset;
        if (!Usable(cs.childPose)) cs.childPose = cs.offset;
        compound->addChildShape(cs.childPose, cs.shape.get());
        s.children.push_back(c);
        s.meets |= ProjectSettings::CollisionMask(cs.layer);
        s.layers |= 1u << cs.layer;
    }
    s.proxy.owner = b;
    s.proxy.layers = s.layers;
    s.proxy.meets = s.meets;
    s.proxy.trigger = false;
    s.proxy.simulated = !b->kinematic_;
    btRigidBody* rb = s.rb.get();
    s.flat = b->kinematic_ && s.children.size() == 1;
    s.proxy.served = s.flat ? ServedKind(s.children[0], false) : LayerBroadphase::kPlain;
    rb->setCollisionShape(s.flat ? s.children[0]->state_->shape.get() : compound.get());
    // The body starts from where its object is now (it may have been walked since the last step).
    btTransform pose = PoseOf(b->transform());
    if (Usable(pose)) {
        btTransform placed = s.flat ? pose * s.children[0]->state_->childPose : pose;
        rb->setWorldTransform(placed);
        rb->setInterpolationWorldTransform(placed);
        s.flatLever = placed.getOrigin() - pose.getOrigin();
        s.lastPosition = b->transform()->position();
        s.lastRotation = b->transform()->rotation();
    }
    s.compound = std::move(compound);

    int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b->kinematic_) {
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        if (!s.children.empty()) s.compound->calculateLocalInertia(b->mass_, inertia);
        rb->setMassProps(b->mass_, inertia);
        rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
    }
    ApplyConstraints(b);
    s.dampingStep = -1;
    world_->addRigidBody(rb, static_cast<int>(s.layers), static_cast<int>(s.meets));
    ApplyGravity(b);
    s.inWorld = true;
    s.dirty = false;
}

void PhysicsWorld::ApplyConstraints(Rigidbody* b) {
    btRigidBody* rb = b->state_->rb.get();
    int k = b->constraints_;
    rb->setLinearFactor(btVector3(k & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                  k & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                  k & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
    rb->setAngularFactor(btVector3(k & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                   k & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                   k & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
    rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
    rb->updateInertiaTensor();
}

void PhysicsWorld::ApplyGravity(Rigidbody* b) {
    btRigidBody* rb = b->state_->rb.get();
    if (b->useGravity_ && !b->kinematic_) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(ToBt(gravity));
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity = g;
    world_->setGravity(ToBt(g));
    for (Rigidbody* b : bodies_)
        if (b && b->state_) {
            ApplyGravity(b);
            b->state_->rb->activate(true);
        }
}

void PhysicsWorld::Compact() {
    if (!holes_) return;
    std::erase(colliders_, nullptr);
    std::erase(bodies_, nullptr);
    for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->state_->slot = static_cast<int>(i);
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->state_->slot = static_cast<int>(i);
    holes_ = false;
}

void PhysicsWorld::Flush() {
    if (!dirty_) return;
    Compact();
    if (resolveAll_) {
        for (Collider* c : colliders_) ResolveAttachment(c);
        resolveAll_ = false;
    } else {
        for (Collider* c : toResolve_) ResolveAttachment(c);
    }
    toResolve_.clear();
    for (Collider* c : colliders_)
        if (c->state_->dirty) PlaceCollider(c);
    for (Rigidbody* b : bodies_)
        if (b->state_->dirty) RebuildBody(b);
    dirty_ = false;
}

// Layers, parents and scales have no change notice: look at them once per step.
void PhysicsWorld::CheckChanges() {
    for (Collider* c : colliders_) {
        if (!c) continue;
        auto& s = *c->state_;
        if (c->transform()->parent() != s.parent) {
            s.parent = c->transform()->parent();
            resolveAll_ = true;
            dirty_ = true;
        }
        if (c->gameObject()->layer() != s.layer) MarkDirty(c, false);
        if (!(c->transform()->lossyScale() == s.scale)) MarkDirty(c, true);
    }
}

// ---- stepping ----

void PhysicsWorld::SyncPoses(float dt) {
    for (Rigidbody* b : bodies_) {
        auto& s = *b->state_;
        btRigidBody* rb = s.rb.get();
        Transform* t = b->transform();
        const btTransform objectPose = PoseOf(t);
        if (b->kinematic_) {
            const btTransform& pose = objectPose;
            if (!Usable(pose))
                WarnBadPose(s.warnedPose, b);
            else if (!s.flat)
                rb->setWorldTransform(pose);  // a flat body is placed once its child's pose is known
            s.preStepVelocity = Vector3::zero;
        } else {
            Vector3 p = t->position();
            Quaternion q = t->rotation();
            if (!(p.x == s.lastPosition.x && p.y == s.lastPosition.y && p.z == s.lastPosition.z) ||
                !(q.x == s.lastRotation.x && q.y == s.lastRotation.y && q.z == s.lastRotation.z &&
                  q.w == s.lastRotation.w)) {
                // Written by game code since the last step: the body goes there.
                btTransform pose(ToBt(q), ToBt(p));
                if (!Usable(pose)) {
                    WarnBadPose(s.warnedPose, b);
                    pose = rb->getWorldTransform();
                }
                rb->setWorldTransform(pose);
                rb->setInterpolationWorldTransform(pose);
                rb->activate(true);
                s.lastPosition = p;
                s.lastRotation = q;
            }
            if (s.dampingStep != dt) {
                // Drag as a per-step factor 1 / (1 + drag × dt), in Bullet's per-second form.
                auto damping = [dt](float drag) {
                    if (drag <= 0) return 0.0f;
                    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
                };
                rb->setDamping(damping(b->drag_), damping(b->angularDrag_));
                s.dampingStep = dt;
            }
            s.preStepVelocity = FromBt(rb->getLinearVelocity());
        }
        // Children on other objects of the body follow their own transforms.
        bool moved = false;
        btTransform inv;
        for (size_t i = 0; i < s.children.size(); ++i) {
            Collider* c = s.children[i];
            if (c->gameObject() == b->gameObject()) continue;
            if (!moved) inv = objectPose.inverse();
            moved = true;
            btTransform pose = inv * PoseOf(c->transform()) * c->state_->offset;
            if (Usable(pose) && (!(pose.getOrigin() == c->state_->childPose.getOrigin()) ||
                                 !(pose.getRotation() == c->state_->childPose.getRotation()))) {
                c->state_->childPose = pose;
                s.compound->updateChildTransform(static_cast<int>(i), pose, true);
            }
        }
        if (s.flat) {
            s.preStepLever = s.flatLever;
            const btTransform& pose = objectPose;
            if (Usable(pose)) {
                btTransform placed = pose * s.children[0]->state_->childPose;
                rb->setWorldTransform(placed);
                s.flatLever = placed.getOrigin() - pose.getOrigin();
            }
        }
    }
    for (Collider* c : colliders_) {
        auto& s = *c->state_;
        if (!s.inWorld) continue;
        btTransform pose = PoseOf(c->transform()) * s.offset;
        if (Usable(pose))
            s.object->setWorldTransform(pose);
        else
            WarnBadPose(s.warnedPose, c);
    }
}

void PhysicsWorld::WriteBack(float dt) {
    for (Rigidbody* b : bodies_) {
        if (b && b->state_ && b->state_->flat && dt > 0) {
            // Bullet derived the velocity of the child's pose; the body's is that of its origin.
            auto& s = *b->state_;
            s.rb->setLinearVelocity(s.rb->getLinearVelocity() - (s.flatLever - s.preStepLever) / dt);
        }
        if (!b || b->kinematic_ || !b->state_) continue;
        auto& s = *b->state_;
        if (!s.rb->isActive()) continue;
        const btTransform& pose = s.rb->getWorldTransform();
        Transform* t = b->transform();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        s.lastPosition = t->position();
        s.lastRotation = t->rotation();
    }
}

void PhysicsWorld::OnPhysicsSimulate(float dt) {
    CheckChanges();
    Flush();
    SyncPoses(dt);
    world_->stepSimulation(dt, 0, dt);
    WriteBack(dt);
    DeliverContacts();
}

// ---- contacts ----

Collider* PhysicsWorld::Resolve(const btCollisionObject* o, int childIndex) {
    const PhysicsProxy* p = ProxyOf(o);
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    if (p->body && p->body->state_) {
        auto& ch = p->body->state_->children;
        if (p->body->state_->flat) return ch.empty() ? nullptr : ch[0];  // its only child
        if (childIndex >= 0 && childIndex < static_cast<int>(ch.size())) return ch[childIndex];
    }
    return nullptr;
}

bool PhysicsWorld::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const PhysicsProxy* pa = ProxyOf(a);
    const PhysicsProxy* pb = ProxyOf(b);
    if (!pa || !pb) return true;  // query objects
    // At least one side moves with a body, and not both with the same one.
    if (pa->owner == pb->owner) return false;
    if (!(pa->meets & pb->layers)) return false;
    if (pa->trigger || pb->trigger) return true;
    // Solid against solid: something must be simulated.
    return pa->simulated || pb->simulated;
}

void PhysicsWorld::DeliverContacts() {
    using Touch = DeliveryBuffers::Touch;
    using Event = DeliveryBuffers::Event;
    using Phase = DeliveryBuffers::Phase;
    // Taken out for this call: a callback that steps the world again finds empty buffers.
    DeliveryBuffers buf = buffers_ ? std::move(*buffers_) : DeliveryBuffers();
    auto& touches = buf.touches;
    auto& points = buf.points;
    touches.clear();
    points.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const PhysicsProxy* p0 = ProxyOf(o0);
        const PhysicsProxy* p1 = ProxyOf(o1);
        if (!p0 || !p1) continue;
        bool trigger = p0->trigger || p1->trigger;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (trigger && pt.getDistance() > 0) continue;  // close, not touching
            Collider* c0 = p0->collider ? p0->collider : Resolve(o0, pt.m_index0);
            Collider* c1 = p1->collider ? p1->collider : Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Touch t;
            bool swap = c1->serial_ < c0->serial_;
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.key = PairKey(t.a->serial_, t.b->serial_);
            t.trigger = trigger;
            t.point = -1;
            if (!trigger) {
                // Bullet's normal points from body 1 toward body 0.
                ContactPoint cp;
                Vector3 normal = FromBt(pt.m_normalWorldOnB);
                cp.normal = swap ? -normal : normal;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.separation = pt.getDistance();
                cp.thisCollider = t.a;
                cp.otherCollider = t.b;
                t.point = static_cast<int32_t>(points.size());
                points.push_back(cp);
            }
            touches.push_back(t);
            if (trigger) break;  // one point tells a trigger pair it overlaps
        }
    }
    if (g_triggerPass) {
        // The pairs the broadphase left to the pass, from the same poses.
        passItems_.clear();
        passColliders_.clear();
        auto add = [this](const btCollisionObject* o, Collider* c, const PhysicsProxy& p, int layer) {
            TriggerPass::Item item;
            VolumeCore(o->getWorldTransform(), o->getCollisionShape(), item.p0, item.p1, item.radius);
            item.trigger = p.trigger;
            item.layer = layer;
            item.meets = p.meets;
            item.owner = p.owner;
            passItems_.push_back(item);
            passColliders_.push_back(c);
        };
        for (Collider* c : colliders_)
            if (c && c->state_ && c->state_->inWorld && c->state_->proxy.served != LayerBroadphase::kPlain)
                add(c->state_->object.get(), c, c->state_->proxy, c->state_->layer);
        for (Rigidbody* b : bodies_)
            if (b && b->state_ && b->state_->inWorld && b->state_->proxy.served != LayerBroadphase::kPlain)
                add(b->state_->rb.get(), b->state_->children[0], b->state_->proxy,
                    b->state_->children[0]->state_->layer);
        triggerPass_.Find(passItems_, passPairs_);
        for (auto [i, j] : passPairs_) {
            Collider* c0 = passColliders_[i];
            Collider* c1 = passColliders_[j];
            if (c0 == c1) continue;
            Touch t;
            const bool swap = c1->serial_ < c0->serial_;
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.key = PairKey(t.a->serial_, t.b->serial_);
            t.trigger = true;
            t.point = -1;
            touches.push_back(t);
        }
    }
    SortByKey(touches, buf.spare);

    // Merge with the pairs of the last step: new keys enter, kept ones stay, missing ones exit.
    // Both lists are in key order, so the events come out in key order too.
    std::vector<Pair>& old = buf.old;
    old.clear();
    old.swap(pairs_);
    pairs_.reserve(old.size() + 8);
    auto& events = buf.events;
    events.clear();
    size_t pi = 0;
    for (size_t i = 0; i < touches.size();) {
        size_t j = i;
        while (j < touches.size() && touches[j].key == touches[i].key) ++j;
        uint64_t key = touches[i].key;
        while (pi < old.size() && old[pi].key < key) {
            events.push_back({&old[pi], Phase::Exit});
            ++pi;
        }
        bool had = pi < old.size() && old[pi].key == key;
        if (had) {
            pairs_.push_back(std::move(old[pi]));
            ++pi;
        } else {
            pairs_.push_back(
                {key, Ref<Collider>(touches[i].a), Ref<Collider>(touches[i].b), touches[i].trigger});
        }
        events.push_back(
            {nullptr, had ? Phase::Stay : Phase::Enter, static_cast<uint32_t>(i), static_cast<uint32_t>(j)});
        i = j;
    }
    for (; pi < old.size(); ++pi) events.push_back({&old[pi], Phase::Exit});
    // New pairs are complete now; point their events at them (exits point into `old`).
    for (size_t e = 0, k = 0; e < events.size(); ++e)
        if (!events[e].pair) events[e].pair = &pairs_[k++];

    auto velocityOf = [](Collider* c) {
        Rigidbody* rb = c->state_ ? c->state_->body : nullptr;
        if (!rb || !rb->state_) return Vector3::zero;
        return rb->kinematic_ ? FromBt(rb->state_->rb->getLinearVelocity()) : rb->state_->preStepVelocity;
    };
    std::vector<Component*>& scratch = buf.components;
    Collision& col = buf.collision;
    for (const Event& e : events) {
        // Stays are the bulk of the events, and few components listen to them.
        const uint8_t hook = e.phase != Phase::Stay ? 0
                             : e.pair->trigger      ? ComponentAccess::kTriggerStay
                                                    : ComponentAccess::kCollisionStay;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.pair->a.get() : e.pair->b.get();
            const Ref<Collider>& otherRef = side == 0 ? e.pair->b : e.pair->a;
            Collider* other = otherRef.get();
            // Only enabled colliders on active objects hear about a pair, and only while the
            // other collider still exists.
            if (!self || !other || !self->state_) continue;
            if (hook && !HearsStay(self->gameObject(), hook)) continue;
            if (e.pair->trigger) {
                SendToObject(self, otherRef, scratch, hook, [&](Component* c) {
                    if (e.phase == Phase::Enter)
                        c->OnTriggerEnter(other);
                    else if (e.phase == Phase::Stay)
                        c->OnTriggerStay(other);
                    else
                        c->OnTriggerExit(other);
                });
                continue;
            }
            col.collider = other;
            col.rigidbody = other->state_ ? other->state_->body : nullptr;
            col.gameObject = other->gameObject();
            col.transform = other->transform();
            col.relativeVelocity = Vector3::zero;
            col.contacts.clear();
            if (e.phase != Phase::Exit) {
                col.relativeVelocity = velocityOf(other) - velocityOf(self);
                for (uint32_t k = e.first; k < e.last; ++k) {
                    ContactPoint p = points[touches[k].point];
                    if (side == 1) {
                        p.normal = -p.normal;
                        std::swap(p.thisCollider, p.otherCollider);
                    }
                    col.contacts.push_back(p);
                }
            }
            SendToObject(self, otherRef, scratch, hook, [&](Component* c) {
                if (e.phase == Phase::Enter)
                    c->OnCollisionEnter(col);
                else if (e.phase == Phase::Stay)
                    c->OnCollisionStay(col);
                else
                    c->OnCollisionExit(col);
            });
        }
    }
    // Exited pairs let go of their colliders now.
    old.clear();
    if (!buffers_) buffers_ = std::make_unique<DeliveryBuffers>();
    *buffers_ = std::move(buf);
}

float PhysicsWorld::ReachFrom(const btVector3& origin) const {
    btVector3 lo, hi;
    if (!broadphase_->Bounds(lo, hi)) return 0;
    btVector3 far(std::max(std::fabs(lo.x() - origin.x()), std::fabs(hi.x() - origin.x())),
                  std::max(std::fabs(lo.y() - origin.y()), std::fabs(hi.y() - origin.y())),
                  std::max(std::fabs(lo.z() - origin.z()), std::fabs(hi.z() - origin.z())));
    return far.length() + 1.0f;
}

}  // namespace engine
