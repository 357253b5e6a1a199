#pragma once
// A projectile's impact: strikes the unit its flight touched with the shooter's current damage and
// the skill's effects, then, by the piercing left and the path, homes on, flies on without striking
// until its flight's check returns it, or returns to the pool at once.
#include <functional>
#include <vector>

#include "battle/fsm/StateBase.h"

namespace BattleGame {

class MoveByThrownObjFSMController;

class HitToTargetAndDisappearState : public StateBase {
public:
    explicit HitToTargetAndDisappearState(FSMController* owner);
    int OnStateEnter() override;
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override;
    int OnStateLateUpdate() override { return -1; }
    void ReceiveMessageFromFSMController(Message& message) override;
    // A new firing starts with no hits made.
    void Clear() override { _piereceNum = 0; }

    FSMRef _attackerFSM;
    std::vector<FSMRef> _targetList;
    SkillPtr _attchedSkill;
    // Hits made in this flight.
    int _piereceNum = 0;
    // The flight's disappearance check, run while the projectile flies on after a hit.
    std::function<void()> _checkThrowbleObjIsDisableFunc;
    float _maxCheckDisableTime = 3.0f;
    float _currentCheckDisableTime = 0;

private:
    void Impact(const GoToHitToTargetAndDisappearStateMessage& message);

    MoveByThrownObjFSMController* _movableFSM = nullptr;
};

}  // namespace BattleGame
