#pragma once
// Projectiles: pooled battle actors with a small state machine of their own. A projectile is
// configured for one skill's path, launched from the shooter's shot position, strikes the enemy
// bodies its trigger capsule touches and returns to its pool by itself.
#include <functional>

#include "battle/combat/ObjectPool.h"
#include "battle/fsm/FSMController.h"
#include "battle/units/UnitEnums.h"
#include "engine/Math.h"
#include "engine/physics/Collider.h"

namespace engine {
class Camera;
}

namespace BattleGame {

// The actor side of a projectile: one message entry routed by the handler of the current path,
// contact through its trigger capsule, the per-frame step of its current state, and the limits
// that end any flight (a time limit and the field's lowest height).
class MoveByThrownObjFSMController : public FSMController {
public:
    // The handler chosen for the current path; every message to the projectile goes through it.
    std::function<void(Message&)> _receiveMessageFunc;
    std::function<void()> _initStateFunc;
    // The launch speed of the last firing.
    float Vellocity = 0;

    void ReceiveMessage(Message& message) override;
    void Init() override;
    void InitTargetCollider() override;
    void InitCharacterData() override;
    void InitState() override;

    // Back to the pool (or, outside a pool, switched off). Safe to call more than once.
    virtual void ReturnToPool();
    // A launch needs its shooter, target and skill; without them it is logged and the projectile
    // goes back at once.
    bool AcceptLaunch(const SetTargetDirectionToThrownObjMessage& message);

    // Ends the flight after `maxSeconds` of game time, and below the field's lowest height when
    // `fallCheck` is set. A new call restarts the clock.
    void StartFlightClock(float maxSeconds, bool fallCheck);
    void StopFlightClock() { _maxFlightTime = 0; }
    float FlightTime() const { return _flightTime; }

    // The object that flies (the projectile's model); the actor's own when it has none.
    engine::Transform* ModelTransform() const;

    void OnFrame() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

protected:
    // Hands the message to the current state.
    void Deliver(Message& message);
    // The ordinary change (exit, entry); a state the actor lacks is refused with an error log.
    bool ChangeTo(EState id);
    // The capsule becomes the enabled trigger body; a sphere target collider is disabled and solid.
    void ArmBodyCapsule(engine::CapsuleCollider* capsule);

private:
    float _flightTime = 0;
    float _maxFlightTime = 0;
    bool _fallCheck = false;
};

// The pooled projectile, keyed by its kind.
class ThrowbleObject : public MoveByThrownObjFSMController, public IPoolable<EThrowable> {
public:
    void Clear() override {}
    void Load(EThrowable type) override { _type = type; }
    void Destroy() override;
    void OnPoolActivated() override;
    void OnPoolDeactivated() override;
    engine::GameObject* SceneObject() override { return gameObject(); }
    EThrowable Type() const override { return _type; }

    // Configures the projectile for one firing on a path: the states are cleared, the path's
    // flight state becomes current and its handler is chosen. False (nothing chosen) for a path
    // without a projectile, or one whose state this actor lacks (logged).
    bool SetFSMProperty(EShotPath shotPath);

    void ReturnToPool() override;
    void InitCharacterData() override;

    // The unit that fired this projectile, while it is out of the pool; a pooled projectile
    // fired again names its new shooter.
    FSMRef CurrentShotter;

protected:
    void StraightHandler(Message& message);
    void ChaseHandler(Message& message);
    void WaveHandler(Message& message);
    // The launch message of a firing reaches the projectile.
    void BeginFiring(Message& message);

    EThrowable _type = EThrowable::None;

private:
    // Taken from the template: a wave makes the body kinematic, and a reused projectile flies again.
    bool _bodyKinematic = false;
    bool _bodyGravity = true;
    // Handed out by the pool and not yet returned: one return per firing.
    bool _outOfPool = false;
};

// The main camera, looked up once per frame (the search walks the scene); null without one.
engine::Camera* MainCameraOfFrame();

// The path's own name ("Normal", "ElectronicWave", ...).
const char* ShotPathName(EShotPath path);

// Where a projectile leaves: the world position of the shooter's "ShotPosition" (its own position
// raised by half its body capsule when it has none, with a warning).
engine::Vector3 ShotPositionOf(const FSMController& shooter);
// Where a projectile aims: the world position of the target's "ShotTargetPosition" (the middle of
// its body capsule when it has none, with a warning).
engine::Vector3 ShotTargetPositionOf(const FSMController& target);

}  // namespace BattleGame
