/*
 * Applies body settings, velocities and forces to a Bullet rigid body while one exists, and stores
 * them while none does. state_ decides which: without it, velocities wait in the pending fields
 * and forces are dropped. Velocity changes reach Bullet at once, while mass and kinematic changes
 * only mark the body dirty for the world's next flush. A kinematic body reports its own stored
 * velocity, never Bullet's. Velocities and forces passed in are masked by the frozen axes first.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vector3 FromBt(const btVector3& v) {
    return Vector3{v.x(), v.y(), v.z()};
}

// Zeroes each component whose freeze bit is set. For rotation with constraints 80 (16 + 64), the
// vector (1, 2, 3) becomes (0, 2, 0).
Vector3 Mask(const Vector3& v, int constraints, int fx, int fy, int fz) {
    return Vector3{constraints & fx ? 0.0f : v.x, constraints & fy ? 0.0f : v.y,
                   constraints & fz ? 0.0f : v.z};
}
Vector3 MaskLinear(const Vector3& v, int k) {
    return Mask(v, k, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                RigidbodyConstraints::FreezePositionZ);
}
Vector3 MaskAngular(const Vector3& v, int k) {
    return Mask(v, k, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                RigidbodyConstraints::FreezeRotationZ);
}
}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnActivated() {
    PhysicsWorld::Get().Register(this);
}

void Rigidbody::OnDeactivated() {
    // Uses Existing() because Get() would create a world just to leave it when a body is
    // deactivated after the world has gone.
    if (state_)
        if (auto* w = PhysicsWorld::Existing()) w->Unregister(this);
}

void Rigidbody::SetKinematic(bool value) {
    if (kinematic_ == value) return;
    if (value) {
        kinematicVelocity_ = Vector3::zero;
        pendingVelocity_ = pendingAngular_ = Vector3::zero;
        if (state_) {
            state_->rb->setLinearVelocity(btVector3(0, 0, 0));
            state_->rb->setAngularVelocity(btVector3(0, 0, 0));
            // Forces already gathered for the next step are dropped too, or they would outlast the
            // switch.
            state_->rb->clearForces();
        }
    } else if (state_) {
        // Bullet derived a velocity from the kinematic motion; the body starts from what was set.
        state_->rb->setLinearVelocity(ToBt(MaskLinear(kinematicVelocity_, constraints_)));
        state_->rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // No masking is needed here: SetVelocity and SetConstraints both keep kinematicVelocity_
        // masked.
        pendingVelocity_ = kinematicVelocity_;
    }
    kinematic_ = value;
    if (state_) PhysicsWorld::Get().MarkDirty(this);
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    if (state_) PhysicsWorld::Get().ApplyGravity(this);
}

void Rigidbody::SetConstraints(int mask) {
    // Bits outside FreezeAll are dropped, so 127 is stored as 126. The stored velocities are
    // masked again below, so that motion along a newly frozen axis does not come back later.
    constraints_ = mask & RigidbodyConstraints::FreezeAll;
    kinematicVelocity_ = MaskLinear(kinematicVelocity_, constraints_);
    pendingVelocity_ = MaskLinear(pendingVelocity_, constraints_);
    pendingAngular_ = MaskAngular(pendingAngular_, constraints_);
    if (state_) {
        PhysicsWorld::ApplyConstraints(this);
        // A sleeping body would not react to a freed axis until something else woke it.
        state_->rb->activate(true);
    }
}

void Rigidbody::SetMass(float value) {
    // Written as a negated comparison so that NaN is refused as well; value <= 0 would be false
    // for it. The second test refuses infinity.
    if (!(value > 0) || !std::isfinite(value)) {
        Log::Warning("Rigidbody of \"{0}\": mass must be above 0 (got {1}); keeping {2}",
                     gameObject() ? gameObject()->name() : std::string(), value, mass_);
        return;
    }
    mass_ = value;
    if (state_) PhysicsWorld::Get().MarkDirty(this);
}

void Rigidbody::SetDrag(float value) {
    // Negative values and NaN both fail the comparison and become 0.
    drag_ = value > 0 ? value : 0;
    // Puts back the -1 that a new BodyState starts with; no real step length is negative, so it
    // cannot equal one.
    if (state_) state_->dampingStep = -1;
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag_ = value > 0 ? value : 0;
    if (state_) state_->dampingStep = -1;
}

Vector3 Rigidbody::velocity() const {
    if (kinematic_) return kinematicVelocity_;
    return state_ ? FromBt(state_->rb->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // The check sees the unmasked value, so NaN on a frozen axis also rejects the call and the old
    // velocity stays.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        Log::Warning("Rigidbody of \"{0}\": velocity is not finite; ignored", gameObject()->name());
        return;
    }
    Vector3 m = MaskLinear(v, constraints_);
    if (kinematic_)
        kinematicVelocity_ = m;
    else if (state_) {
        state_->rb->setLinearVelocity(ToBt(m));
        // Setting a velocity does not wake a sleeping Bullet body, and a sleeping body is not
        // moved.
        state_->rb->activate(true);
    } else
        pendingVelocity_ = m;
}

Vector3 Rigidbody::angularVelocity() const {
    if (kinematic_) return Vector3::zero;
    return state_ ? FromBt(state_->rb->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    // Ignored rather than stored, unlike SetVelocity, because angularVelocity() reports zero for a
    // kinematic body.
    if (kinematic_) return;
    if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) {
        Log::Warning("Rigidbody of \"{0}\": angular velocity is not finite; ignored", gameObject()->name());
        return;
    }
    Vector3 m = MaskAngular(w, constraints_);
    if (state_) {
        state_->rb->setAngularVelocity(ToBt(m));
        state_->rb->activate(true);
    } else
        pendingAngular_ = m;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (kinematic_ || !state_) return;  // forces move only simulated bodies in the world
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) {
        Log::Warning("Rigidbody of \"{0}\": force is not finite; ignored", gameObject()->name());
        return;
    }
    btRigidBody* rb = state_->rb.get();
    Vector3 f = MaskLinear(force, constraints_);
    switch (mode) {
        case ForceMode::Force:
            // Bullet adds these up until the step and applies its own inverse mass, so several
            // calls before one step combine.
            rb->applyCentralForce(ToBt(f));
            break;
        // The mass is ours, not Bullet's, so this works before the body has been flushed.
        case ForceMode::Impulse:
            // An impulse of 10 along X on a body of mass 2 adds 5 to its X velocity at once.
            rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(f / mass_));
            break;
        case ForceMode::VelocityChange:
            rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(f));
            break;
    }
    rb->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (kinematic_ || !state_) return;
    Vector3 at = transform()->position();
    float distance = Vector3::Distance(at, center);
    if (radius > 0 && distance > radius) return;
    // With force 100 and radius 10, a body 4 away gets a falloff of 0.6 and a push of 60. At
    // exactly the radius the push is 0. Distance is taken from the true centre; only the direction
    // uses the lowered point.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vector3 from = center - Vector3::up * upwardsModifier;
    Vector3 dir = at - from;
    float len = dir.magnitude();
    // A body sitting on the push point has no direction, and dividing by a length near zero would
    // give a huge or non-finite vector, so it is pushed straight up.
    dir = len > 1e-6f ? dir / len : Vector3::up;
    AddForce(dir * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    // A body that Bullet merely considers ready to sleep still counts as awake, as does one not
    // registered with the world.
    return state_ && !kinematic_ && state_->rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (state_ && !kinematic_) state_->rb->activate(true);
}

}  // namespace engine
