#pragma once
// A body moved by the physics simulation (dynamic) or by its transform (kinematic).
#include <memory>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

struct BodyState;
void RegisterPhysicsTypes();

// Bit flags with the values game data uses (all = 126, rotation only = 112).
namespace RigidbodyConstraints {
enum : int {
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
}  // namespace RigidbodyConstraints

enum class ForceMode {
    Force = 0,          // continuous, over the next physics step, scaled by mass
    Impulse = 1,        // at once, scaled by mass
    VelocityChange = 2  // at once, mass ignored
};

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Kinematic bodies follow their transform, push dynamic ones and ignore forces. Switching to
    // kinematic clears the velocity.
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    int constraints() const { return constraints_; }
    void SetConstraints(int mask);
    float mass() const { return mass_; }
    void SetMass(float value);  // > 0; others are refused with a warning
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);

    // Metres per second. A kinematic body reports zero, or the value last set on it, so an
    // object walked by its transform does not look as if it moved physically.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);  // wakes the body
    // Radians per second, world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A push away from `center`, falling off linearly to nothing at `radius` (0: no falloff),
    // measured to the body's position. The push direction comes from a point `upwardsModifier`
    // below the centre, which lifts bodies on the ground.
    void AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    void OnActivated() override;
    void OnDeactivated() override;

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsTypes();
    bool kinematic_ = false;
    bool useGravity_ = true;
    int constraints_ = RigidbodyConstraints::None;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    Vector3 kinematicVelocity_;  // what a kinematic body reports
    Vector3 pendingVelocity_;    // set before the body joined the world
    Vector3 pendingAngular_;
    std::unique_ptr<BodyState> state_;  // while registered with the physics world
};

}  // namespace engine
