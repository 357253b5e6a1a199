#pragma once
// A stage zone's unit standing still until its zone goes off or it is attacked.
#include "battle/fsm/StateBase.h"
#include "engine/Object.h"

namespace BattleGame {

class CharacterFSMController;

class TriggeredIdleState : public StateBase {
public:
    explicit TriggeredIdleState(FSMController* owner);
    int OnStateEnter() override;
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override { return -1; }
    int OnStateLateUpdate() override { return -1; }
    void ReceiveMessageFromFSMController(Message& message) override;

private:
    engine::Ref<CharacterFSMController> _charFSMController;
};

}  // namespace BattleGame
