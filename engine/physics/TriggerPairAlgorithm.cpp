/*
 * Decides whether sphere and capsule triggers overlap by reducing each volume to a core segment
 * with a radius and comparing the distance between segments with the summed radii.
 * InstallTriggerPairAlgorithm places a create function in front of Bullet's own for each sphere
 * and capsule combination. That function picks the exact test when a trigger is involved and both
 * shapes are whole, and otherwise passes the pair to Bullet's algorithm. The result travels as a
 * contact manifold: one contact means overlap, none means apart.
 */
#include "engine/physics/TriggerPairAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {

void CoreOf(const btCollisionObjectWrapper* w, btVector3& p0, btVector3& p1, btScalar& radius) {
    VolumeCore(w->getWorldTransform(), w->getCollisionShape(), p0, p1, radius);
}

// Lives as long as Bullet keeps the pair. It takes one manifold from the dispatcher on the first
// test, reuses it each step and gives it back on destruction.
class TriggerPairAlgorithm final : public btCollisionAlgorithm {
public:
    explicit TriggerPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
    ~TriggerPairAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        out->setPersistentManifold(manifold_);
        btVector3 a0, a1, b0, b1;
        btScalar ra, rb;
        CoreOf(w0, a0, a1, ra);
        CoreOf(w1, b0, b1, rb);
        const btScalar separation = CoreSeparation(a0, a1, ra, b0, b1, rb);
        // Exact touching, a separation of 0, counts as overlap. When the volumes part, only the
        // contact is removed; the manifold stays for the next test.
        if (separation > 0) {
            if (manifold_->getNumContacts() > 0) manifold_->clearManifold();
            return;
        }
        // While the overlap lasts the same contact is kept and only its distance is refreshed, so
        // it is not removed and added again each step.
        if (manifold_->getNumContacts() == 1) {
            manifold_->getContactPoint(0).m_distance1 = separation;
            return;
        }
        manifold_->clearManifold();
        // Only the separation is measured; the positions and the normal are fillers. That is
        // enough because a pair with a CF_NO_CONTACT_RESPONSE object is not pushed apart by the
        // solver.
        btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 1, 0), separation);
        manifold_->addManifoldPoint(point);
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 tells Bullet that nothing is hit before the end of the motion.
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        // The manifold is null until the first processCollision, and callers read through the
        // pointers they are given.
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;
};

// Chooses the algorithm once, when Bullet creates it for a pair. fallback_ is borrowed from the
// collision configuration, which must outlive this object.
class TriggerPairCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    explicit TriggerPairCreateFunc(btCollisionAlgorithmCreateFunc* fallback) : fallback_(fallback) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        const btCollisionObject* o0 = w0->getCollisionObject();
        const btCollisionObject* o1 = w1->getCollisionObject();
        const bool trigger =
            ((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        // A child of a compound reports its child index; Bullet's algorithms keep that.
        const bool whole = w0->getCollisionShape() == o0->getCollisionShape() &&
                           w1->getCollisionShape() == o1->getCollisionShape();
        if (!trigger || !whole) return fallback_->CreateCollisionAlgorithm(ci, w0, w1);
        // The dispatcher destroys algorithms and frees their memory itself, so the memory must
        // come from it and not from plain new.
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerPairAlgorithm));
        return new (memory) TriggerPairAlgorithm(ci);
    }

private:
    btCollisionAlgorithmCreateFunc* fallback_;
};

}  // namespace

// The shape must be a sphere or a capsule, since whatever is not a capsule is cast to a sphere.
// Bullet's half height leaves out the round caps: an unrotated Y capsule at the origin with half
// height 1 and radius 0.5 gives the ends (0, -1, 0) and (0, 1, 0) and radius 0.5. A sphere gives
// two equal ends.
void VolumeCore(const btTransform& t, const btCollisionShape* shape, btVector3& p0, btVector3& p1,
                btScalar& radius) {
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        auto* capsule = static_cast<const btCapsuleShape*>(shape);
        btVector3 half = t.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
        p0 = t.getOrigin() - half;
        p1 = t.getOrigin() + half;
        radius = capsule->getRadius();
    } else {
        p0 = p1 = t.getOrigin();
        radius = static_cast<const btSphereShape*>(shape)->getRadius();
    }
}

// Returns the gap between the surfaces, negative when they overlap. For a from (0,0,0) to (2,0,0)
// and b from (3,0,0) to (3,2,0), both with radius 0.5, s comes out as 1.5 and is clamped to 1, t
// is 0, the cores are 1 apart and the result is 0.
btScalar CoreSeparation(const btVector3& a0, const btVector3& a1, btScalar ra, const btVector3& b0,
                        const btVector3& b1, btScalar rb) {
    // Closest points of the segments a0-a1 and b0-b1 (either may be a single point).
    const btVector3 da = a1 - a0, db = b1 - b0, r = a0 - b0;
    const btScalar aa = da.dot(da), bb = db.dot(db), f = db.dot(r);
    // Compared with squared lengths, so a core shorter than about 1e-6 is treated as a point. This
    // keeps the divisions by aa and bb away from zero.
    constexpr btScalar kPoint = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (aa <= kPoint && bb <= kPoint) {
        // two points
    } else if (aa <= kPoint) {
        // Only b has length, so the point a0 is projected onto it and held between its ends.
        t = std::clamp(f / bb, btScalar(0), btScalar(1));
    } else {
        const btScalar c = da.dot(r);
        if (bb <= kPoint) {
            s = std::clamp(-c / aa, btScalar(0), btScalar(1));
        } else {
            const btScalar ab = da.dot(db);
            const btScalar denom = aa * bb - ab * ab;  // zero for parallel segments: any s will do
            s = denom > 0 ? std::clamp((ab * f - c * bb) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (ab * s + f) / bb;
            // s was chosen for a t that lies beyond the end of b. Once t is moved to that end, s
            // has to be solved again for the fixed point, or the distance could come out too
            // large.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / aa, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((ab - c) / aa, btScalar(0), btScalar(1));
            }
        }
    }
    const btVector3 gap = (a0 + da * s) - (b0 + db * t);
    return std::sqrt(gap.length2()) - (ra + rb);
}

// The dispatcher keeps only raw pointers to these functions, so the caller must hold the returned
// vector for as long as the dispatcher is in use.
std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> InstallTriggerPairAlgorithm(
    btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> made;
    // Bullet looks functions up by ordered type pair, so sphere with capsule and capsule with
    // sphere are registered separately.
    const int types[] = {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};
    for (int a : types)
        for (int b : types) {
            made.push_back(std::make_unique<TriggerPairCreateFunc>(config.getCollisionAlgorithmCreateFunc(a, b)));
            // The pointer stays valid while the vector grows, because growth moves the unique_ptrs
            // and not the objects they own.
            dispatcher.registerCollisionCreateFunc(a, b, made.back().get());
        }
    return made;
}

}  // namespace engine
