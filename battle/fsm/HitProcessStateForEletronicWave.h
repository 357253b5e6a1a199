#pragma once
// An electronic wave: attached to the shooter's shot position for one attack animation, it strikes
// each enemy that touches it once per firing and goes back to the pool when the animation ends.
#include <functional>

#include "battle/RefSet.h"
#include "battle/fsm/StateBase.h"

namespace BattleGame {

class MoveByThrownObjFSMController;

class HitProcessStateForEletronicWave : public StateBase {
public:
    explicit HitProcessStateForEletronicWave(FSMController* owner);
    int OnStateEnter() override { return -1; }
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override { return -1; }
    int OnStateLateUpdate() override { return -1; }
    void ReceiveMessageFromFSMController(Message& message) override;
    // A new firing may strike every unit again.
    void Clear() override { _alreadyDamagedTargetList.Clear(); }

    // The wave's copy of the skill-effect routine: the shooter's camp is searched for Deceive.
    void ProcessSkillEffect(const SkillPtr& skill, FSMController* targetFSMController,
                            HitMessage& hitMessage);

    FSMRef _attackerFSM;
    // Units struck during this firing.
    RefSet<FSMController> _alreadyDamagedTargetList;
    SkillPtr _attchedSkill;
    std::function<void()> _checkThrowbleObjIsDisableFunc;
    float _maxCheckDisableTime = 3.0f;
    float _currentCheckDisableTime = 0;

private:
    void Attach(const SetTargetDirectionToThrownObjMessage& message);
    void StrikeNewcomers();

    MoveByThrownObjFSMController* _movableFSM = nullptr;
};

}  // namespace BattleGame
