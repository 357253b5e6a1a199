#pragma once
#include "battle/fsm/StateBase.h"

namespace BattleGame {

class HitState : public StateBase {
public:
    explicit HitState(FSMController* owner) : StateBase(owner) {}
    int OnStateEnter() override { return -1; }
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override { return -1; }
    int OnStateLateUpdate() override { return -1; }
};

}  // namespace BattleGame
