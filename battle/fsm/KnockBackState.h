#pragma once
// The sub-state of a knock-back: pushes the body away from the attacker and ends once the body is
// back at rest on the navigation mesh.
#include "battle/fsm/StateBase.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace BattleGame {

class KnockBackState : public StateBase {
public:
    explicit KnockBackState(FSMController* owner) : StateBase(owner) {}
    int OnStateEnter() override;
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override { return -1; }
    int OnStateLateUpdate() override;
    void ReceiveMessageFromFSMController(Message& message) override;

    bool _returnFlag = false;
    bool _goToDeadFlag = false;
    bool _hitAnimEndWaitFlag = false;
    bool _rigidMoveEndFlag = false;
    float _maxCustomUpdateTime = 0.5f;
    float _currentCustomUpdateTime = 0;
    engine::Ray _ray;
    engine::RaycastHit _rayCastHit;
    engine::Ref<engine::Rigidbody> _rigidBody;

private:
    // Horizontal, away from the attacker, at the skill's knock-back speed; zero when both stand on
    // one point or there is no skill.
    static engine::Vector3 KnockBackVelocity(const engine::Vector3& owner, const engine::Vector3& attacker,
                                             const Skill* skill);
    void ProcessKnockBack(const GoToKnockBackState& message);
};

}  // namespace BattleGame
