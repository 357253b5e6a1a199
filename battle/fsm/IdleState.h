#pragma once
// Stands still once the battle is over.
#include "battle/fsm/StateBase.h"

namespace BattleGame {

class IdleState : public StateBase {
public:
    explicit IdleState(FSMController* owner) : StateBase(owner) {}
    int OnStateEnter() override;
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override { return -1; }
    int OnStateLateUpdate() override { return -1; }
};

}  // namespace BattleGame
