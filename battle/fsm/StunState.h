#pragma once
// Stands still while a stun lasts; the stun effect's end sends the unit back to pursuit.
#include "battle/fsm/StateBase.h"

namespace BattleGame {

class StunState : public StateBase {
public:
    explicit StunState(FSMController* owner) : StateBase(owner) {}
    int OnStateEnter() override;
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override { return -1; }
    int OnStateLateUpdate() override { return -1; }
};

}  // namespace BattleGame
