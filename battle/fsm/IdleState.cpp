/*
 * Puts the model in its non-movable state, then starts the idle motion.
 */
#include "battle/fsm/IdleState.h"

#include "battle/fsm/FSMController.h"

namespace BattleGame {

int IdleState::OnStateEnter() {
    _objModelBase->MakeNonMovableState();
    _objModelBase->PlayAanimation(EAnimState::Idle);
    return -1;
}

}  // namespace BattleGame
