#pragma once
// A homing shot's flight: launched with an upward loft toward its target, it steers toward the
// target's aim point in bursts (at most pi radians per second for up to 2 s, then 1 s straight).
// A Chase1 shot goes back when its target dies; a Chase2 shot picks the nearest living enemy
// instead, and after each hit while its piercing lasts.
#include "battle/fsm/StateBase.h"
#include "engine/Math.h"
#include "engine/physics/Collider.h"

namespace BattleGame {

class MoveByThrownObjFSMController;

class MoveToTargetByHomingState : public StateBase {
public:
    explicit MoveToTargetByHomingState(FSMController* owner);
    int OnStateEnter() override { return -1; }
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override;
    int OnStateLateUpdate() override { return -1; }
    void ReceiveMessageFromFSMController(Message& message) override;

    // The nearest living unit of the other camp becomes the target and the shot turns to it at
    // once; with none left the shot goes back to the pool. False when it went back.
    bool SetNewTarget();
    void UpdateHomingTrackingForThrowbleObj();
    static engine::Vector3 CalculateThrowbleVellocity(const engine::Vector3& direction, float shotSpeed);

    bool drawFlag = false;
    bool _fireFlag = false;
    engine::Vector3 initPos;
    engine::Vector3 endPos;
    engine::Vector3 fowardPos;
    engine::Vector3 rotateFowardPost;
    FSMRef _attackerFSM;
    FSMRef _targetFSM;
    // The latest direction to the target's aim point.
    engine::Vector3 _targetDirectionVector;
    // The current flight vector.
    engine::Vector3 _currentDirectionVector;
    bool disableFlag = false;
    SkillPtr _attchedSkill;
    float _homingUpdateWaitIntervalMaxTime = 1.0f;
    float _homingUpdateWaitIntervalTime = 0;
    float _homingUpdateRunMaxTime = 2.0f;
    float _homingUpdateRunTime = 0;
    engine::Ref<engine::CapsuleCollider> _capsuleColliderForTarget;
    MoveByThrownObjFSMController* _movableFSM = nullptr;
    EShotPath _shotPath = EShotPath::None;
    // Steering rate, radians per second.
    float _maxR = 0;

private:
    void Launch(const SetTargetDirectionToThrownObjMessage& message);
    void Contact(const TargetCandidateComeMessage& message);
    // Turns the shot to `direction` at once and sends it that way at the skill's speed.
    void FlyToward(const engine::Vector3& direction);
    void RestartBursts();
};

}  // namespace BattleGame
