/*
 * Makes the unit idle once on entry; its update steps do nothing afterwards.
 */
#include "battle/fsm/StunState.h"

#include "battle/fsm/FSMController.h"
#include "engine/Log.h"

namespace BattleGame {

int StunState::OnStateEnter() {
    engine::Log::Info("스턴상태 진입");
    _objModelBase->MakeIdle();
    return -1;
}

}  // namespace BattleGame
