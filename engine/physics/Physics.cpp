/*
 * Answers rays, sweeps and overlap tests against the Bullet world, passes on world settings, and
 * registers the physics components' fields. The public queries go through RayQuery, Sweep or
 * OverlapShape, which flush the world's pending changes first and then run Bullet's test with a
 * callback struct. The callbacks filter twice: whole Bullet objects before the exact test, then
 * the single collider that was hit. Bullet reports fractions of the path, which are scaled to
 * distances once the test is over.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ProjectSettings.h"

namespace engine {

namespace {

btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vector3 FromBt(const btVector3& v) {
    return Vector3{v.x(), v.y(), v.z()};
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Which colliders a query may report.
struct QueryFilter {
    int layerMask;
    bool hitTriggers;
    // Borrowed, so the set must outlive the query; null skips nothing.
    const std::set<const Collider*>* skip = nullptr;

    bool Accepts(const Collider* c) const {
        // With mask ~(1 << 2), layer 2 shifts a zero bit into place and is refused, while layer 3
        // passes. A mask of -1 has every bit set and takes all layers.
        if (!c || !((layerMask >> c->gameObject()->layer()) & 1)) return false;
        if (c->isTrigger() && !hitTriggers) return false;
        return !skip || !skip->count(c);
    }
    // Broadphase test on a whole Bullet object (a body's compound holds solids only).
    bool MayAccept(const btCollisionObject* o) const {
        auto* p = static_cast<const PhysicsProxy*>(o->getUserPointer());
        if (!p) return false;
        // A proxy with its own collider can be judged at once. Without one the object is a body's
        // compound, and which child is hit is not known yet, so it passes here and addSingleResult
        // judges the child.
        if (p->collider) return Accepts(p->collider);
        return true;
    }
};

// Bullet passes the child index of a compound in m_triangleIndex. No shape info gives -1.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// Collects ray hits in one of two modes: with `all` false, hits holds at most the nearest one so
// far; with `all` true it gathers each accepted hit, in Bullet's order and possibly several for
// one collider. RayQuery sorts and thins them out.
struct RayHits final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    bool all = false;
    btVector3 from, to;
    std::vector<std::pair<btScalar, RaycastHit>> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        // Triangle indices belong to meshes, which are never compound children.
        auto* p = static_cast<const PhysicsProxy*>(o->getUserPointer());
        Collider* c =
            p && p->collider ? p->collider : PhysicsWorld::Resolve(o, ChildIndexOf(r.m_localShapeInfo));
        // Returning the unchanged fraction keeps the ray at its present length, so a refused
        // collider does not hide the ones behind it. A fraction of 0 means the ray starts in or on
        // the shape, which does not count as a hit.
        if (!filter.Accepts(c) || r.m_hitFraction <= 0) return m_closestHitFraction;
        btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A zero normal is left as it is, since normalizing it would divide by zero.
        if (n.length2() > 0) n.normalize();
        RaycastHit h;
        h.point = FromBt(from.lerp(to, r.m_hitFraction));
        h.normal = FromBt(n);
        h.collider = c;
        // Shortening the ray to this hit makes Bullet pass over whatever lies farther away, so the
        // next hit reported is a nearer one and replaces this one.
        if (!all) {
            hits.clear();
            m_closestHitFraction = r.m_hitFraction;
        }
        m_collisionObject = o;
        hits.emplace_back(r.m_hitFraction, h);
        // With `all` set the ray must keep its full length. Bullet goes on with the returned value
        // while it walks a mesh's triangles, so returning the hit's fraction would lose the
        // farther ones.
        return all ? m_closestHitFraction : r.m_hitFraction;
    }
};

// Keeps the nearest accepted hit of a swept shape. The distance is left for Sweep to fill in, as
// the path's length is not known here.
struct SweepHit final : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    bool found = false;
    RaycastHit hit;
    btScalar fraction = 1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        auto* p = static_cast<const PhysicsProxy*>(o->getUserPointer());
        Collider* c =
            p && p->collider ? p->collider : PhysicsWorld::Resolve(o, ChildIndexOf(r.m_localShapeInfo));
        if (!filter.Accepts(c) || r.m_hitFraction > fraction) return m_closestHitFraction;
        btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        found = true;
        fraction = r.m_hitFraction;
        m_closestHitFraction = r.m_hitFraction;
        // The point is taken as world space in spite of its name, as Bullet's own closest-hit
        // callback does, so it is not transformed.
        hit.point = FromBt(r.m_hitPointLocal);
        hit.normal = FromBt(n);
        hit.collider = c;
        return r.m_hitFraction;
    }
};

struct Overlaps final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe = nullptr;
    // A set, because one collider can yield several contact points. It is ordered by address, so a
    // caller that needs a stable order has to sort.
    std::set<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between shapes that are merely near. Touching (0) and
        // penetrating (below 0) both count as overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may put the probe on either side of the contact, so the other object and the
        // child index that belongs to it are picked together.
        bool first = w0->getCollisionObject() == probe;
        const btCollisionObject* o = first ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = PhysicsWorld::Resolve(o, first ? index1 : index0);
        if (filter.Accepts(c)) found.insert(c);
        return 0;
    }
};

// Finds the colliders that touch or overlap the shape at the given pose. The probe object lives on
// the stack for this one test and is not added to the world; the shape stays the caller's.
std::set<Collider*> OverlapShape(btCollisionShape& shape, const btTransform& pose,
                                 const QueryFilter& filter) {
    auto& w = PhysicsWorld::Get();
    w.Flush();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    Overlaps cb;
    cb.filter = filter;
    cb.probe = &probe;
    w.world()->contactTest(&probe, cb);
    // A member is not moved out by a plain return, so without std::move the set would be copied.
    return std::move(cb.found);
}

// Moves the shape along the direction without turning it and reports the first collider met. It
// runs an overlap test at the start pose before the sweep itself, so it costs two queries. On a
// miss *hit is left untouched.
bool Sweep(btConvexShape& shape, const Vector3& origin, const Quaternion& rotation, const Vector3& direction,
           RaycastHit* hit, float maxDistance, int layerMask, bool hitTriggers) {
    // Written as !(x >= 0) so that NaN is refused too. The squared length limit turns away
    // directions shorter than 1e-6, which cannot be normalized reliably.
    if (!Finite(origin) || !Finite(direction) || direction.sqrMagnitude() < 1e-12f || !(maxDistance >= 0))
        return false;
    auto& w = PhysicsWorld::Get();
    w.Flush();
    btQuaternion q(rotation.x, rotation.y, rotation.z, rotation.w);
    btTransform start(q, ToBt(origin));
    QueryFilter filter{layerMask, hitTriggers};
    // What the shape overlaps where it starts is not a hit.
    std::set<Collider*> atStart = OverlapShape(shape, start, filter);
    std::set<const Collider*> skip(atStart.begin(), atStart.end());
    // The callback gets a copy of the filter that still points at this local set, so the set has
    // to live until convexSweepTest returns.
    filter.skip = &skip;
    // maxDistance is infinite by default, and infinity times a zero direction component would put
    // NaN into the end point. The smaller of it and the world's reach is used instead.
    float length = std::min(maxDistance, w.ReachFrom(start.getOrigin()));
    if (length <= 0) return false;
    Vector3 dir = direction.normalized();
    btTransform end(q, ToBt(origin + dir * length));
    SweepHit cb;
    cb.filter = filter;
    w.world()->convexSweepTest(&shape, start, end, cb);
    if (!cb.found) return false;
    if (hit) {
        *hit = cb.hit;
        // The fraction covers the shortened path, not maxDistance: 0.25 of a length of 8 gives 2.
        hit->distance = cb.fraction * length;
    }
    return true;
}

// Casts the ray and appends the hits to `out`, nearest first and one per collider. `out` must come
// in empty, because both the duplicate check and the return value look at all of it.
bool RayQuery(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
              bool hitTriggers, bool all, std::vector<RaycastHit>& out) {
    if (!Finite(origin) || !Finite(direction) || direction.sqrMagnitude() < 1e-12f || !(maxDistance > 0))
        return false;
    auto& w = PhysicsWorld::Get();
    w.Flush();
    float length = std::min(maxDistance, w.ReachFrom(ToBt(origin)));
    if (length <= 0) return false;
    Vector3 dir = direction.normalized();
    RayHits cb;
    cb.filter = QueryFilter{layerMask, hitTriggers};
    cb.all = all;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    w.world()->rayTest(cb.from, cb.to, cb);
    // Sorting has to come before the duplicate check, so that the hit kept for a collider is its
    // nearest. Over a length of 10, hits A at 0.5, A at 0.2 and B at 0.3 end as A at 2 and B at 3.
    // Equal fractions keep Bullet's order.
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [f, h] : cb.hits) {
        // One hit per collider: a ray along a shared mesh edge meets both triangles.
        if (std::any_of(out.begin(), out.end(),
                        [c = h.collider](const RaycastHit& o) { return o.collider == c; }))
            continue;
        h.distance = f * length;
        out.push_back(h);
    }
    return !out.empty();
}

}  // namespace

// Existing() can return null; the answer is then (0, -9.81, 0).
Vector3 Physics::gravity() {
    auto* w = PhysicsWorld::Existing();
    return w ? w->gravity : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(const Vector3& g) {
    if (!Finite(g)) {
        Log::Warning("Physics: gravity must be finite; unchanged");
        return;
    }
    PhysicsWorld::Get().SetGravity(g);
}

bool Physics::triggerPass() {
    return PhysicsWorld::TriggerPassOn();
}

void Physics::SetTriggerPass(bool on) {
    PhysicsWorld::SetTriggerPass(on);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // Layers outside 0 to 31 are reported as not ignored, and the check keeps the shift below
    // within the mask's 32 bits. For a mask of binary 101, layer 1 is ignored and layer 2 is not.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((ProjectSettings::CollisionMask(a) >> b) & 1u);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    ProjectSettings::SetLayersMeet(a, b, !ignore);
    // Pairs are filtered when Bullet makes them: let every object be paired again.
    if (auto* w = PhysicsWorld::Existing()) w->MarkAllDirty();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                      int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    if (!RayQuery(origin, direction, maxDistance, layerMask, hitTriggers, false, hits)) return false;
    // A true result means the list is not empty, so front() exists. On a miss *hit keeps what it
    // held.
    if (hit) *hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    RayQuery(origin, direction, maxDistance, layerMask, hitTriggers, true, hits);
    return hits;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                         float maxDistance, int layerMask, bool hitTriggers) {
    // Refuses NaN as well as negative radii; a radius of 0 is allowed and sweeps a point.
    if (!(radius >= 0)) return false;
    btSphereShape shape(radius);
    return Sweep(shape, origin, Quaternion::identity, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      RaycastHit* hit, const Quaternion& orientation, float maxDistance, int layerMask,
                      bool hitTriggers) {
    if (!(halfExtents.x >= 0 && halfExtents.y >= 0 && halfExtents.z >= 0)) return false;
    btBoxShape shape(ToBt(halfExtents));
    // Bullet counts the margin inside the box's half extents, so it must stay below the thinnest
    // one. Half extents of (1, 0.05, 1) get a margin of 0.025, and (1, 1, 1) gets 0.04.
    shape.setMargin(std::min(0.04f, std::min({halfExtents.x, halfExtents.y, halfExtents.z}) * 0.5f));
    return Sweep(shape, center, orientation, direction, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              bool hitTriggers) {
    std::vector<Collider*> out;
    if (!Finite(center) || !(radius >= 0)) return out;
    btSphereShape shape(radius);
    auto found = OverlapShape(shape, btTransform(btQuaternion::getIdentity(), ToBt(center)),
                              QueryFilter{layerMask, hitTriggers});
    out.assign(found.begin(), found.end());
    // The set is ordered by address, which can differ from run to run; instance ids give the
    // callers a repeatable order.
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

// The strings are the names data files use, so they must stay as they are even if a member is
// renamed. Each collider type lists isTrigger itself, though the member belongs to the Collider
// base.
void RegisterPhysicsTypes() {
    TypeRegistry::Component<Rigidbody>("engine.Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::kinematic_)
        .Field("constraints", &Rigidbody::constraints_);
    TypeRegistry::Component<SphereCollider>("engine.SphereCollider")
        .Field("isTrigger", &Collider::trigger_)
        .Field("radius", &SphereCollider::radius_)
        .Field("center", &SphereCollider::center_);
    TypeRegistry::Component<CapsuleCollider>("engine.CapsuleCollider")
        .Field("isTrigger", &Collider::trigger_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("center", &CapsuleCollider::center_);
    TypeRegistry::Component<BoxCollider>("engine.BoxCollider")
        .Field("isTrigger", &Collider::trigger_)
        .Field("size", &BoxCollider::size_)
        .Field("center", &BoxCollider::center_);
    // The trigger flag is the one field registered here; the mesh itself is not among them.
    TypeRegistry::Component<MeshCollider>("engine.MeshCollider").Field("isTrigger", &Collider::trigger_);
}

}  // namespace engine
