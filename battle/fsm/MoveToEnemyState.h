#pragma once
// Chooses a target, pursues it on the navigation mesh and hands over to the Attack state as soon
// as an enemy in range can be engaged; also carries the commander's target orders and sends the
// unit to Idle once the battle is over.
#include "battle/fsm/StateBase.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace BattleGame {

class CharacterFSMController;

class MoveToEnemyState : public StateBase {
public:
    explicit MoveToEnemyState(FSMController* owner);
    int OnStateEnter() override;
    int OnStateExit() override;
    int OnStateUpdate() override;
    int OnStateLateUpdate() override;
    void ReceiveMessageFromFSMController(Message& message) override;

    void SetMoveTarget(FSMController* newMoveTarget);
    void MakeTargetPredominately();
    void MoveToTarget();
    void CheckTargetInAttackRangeIsAttackable();
    bool CheckProityTargetIsExist();
    bool CheckNoObstacleExistBetweenAttackerAndTargetCandidate(FSMController* candidate);
    bool CheckNoObstacleExistBetweenAttackerAndTargetCandidateByDistance(FSMController* candidate);
    FSMController* GetBestDistanceOppositeSolier(const CampList& units);
    FSMController* GetAssinateTarget(EClass targetClass);

    CharacterFSMController* MoveTarget() const { return _moveTarget.get(); }
    bool AssassinFlag() const { return _assassinFlag; }
    EClass TargetClass() const { return _targetClass; }
    const engine::Vector3& OriginPosForTarget() const { return _originPosForTarget; }

private:
    // Whether a living unit is what a forced unit must engage first.
    bool IsPriorityTarget(FSMController* unit) const;
    // Takes the candidate as move target and goes to the Attack state on it.
    void Engage(FSMController* candidate);

    engine::Ref<CharacterFSMController> _moveTarget;
    // Living enemies with their squared x-z distance, nearest first (this state's own list).
    DistanceList _distanceTargetList;
    engine::Vector3 _originPosForTarget{};
    engine::Ray _ray;
    bool _assassinFlag = false;
    EClass _targetClass = EClass::None;
    bool _startFlag = false;
};

}  // namespace BattleGame
