#include "battle/fsm/TriggeredIdleState.h"

#include "battle/field/TriggerController.h"
#include "battle/fsm/CharacterFSMController.h"

namespace BattleGame {

TriggeredIdleState::TriggeredIdleState(FSMController* owner)
    : StateBase(owner), _charFSMController(dynamic_cast<CharacterFSMController*>(owner)) {}

int TriggeredIdleState::OnStateEnter() {
    _objModelBase->MakeIdle();
    return -1;
}

void TriggeredIdleState::ReceiveMessageFromFSMController(Message& message) {
    if (message.MessageType == EMessageType::HitMessage ||
        message.MessageType == EMessageType::StatusControllMessage) {
        auto& wake = GetMessage<GoToMoveToEnemyMessage>();
        wake.LaterInit(nullptr);
        _fsmControllerMessageReciveInterface->ReceiveMessage(wake);
        // The unit has already left this state, so the zone wakes only the others still standing.
        CharacterFSMController* unit = _charFSMController.get();
        if (TriggerController* zone = unit ? unit->TriggerHub.get() : nullptr)
            zone->SendMessageToTriggerTarget();
    }
    // Last, as always: for a hit, the Hit sub-state put in place by the controller deals with it.
    StateBase::ReceiveMessageFromFSMController(message);
}

}  // namespace BattleGame
