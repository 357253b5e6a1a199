/*
 * Carries a knock-back from the message that starts it to the message that ends it. The push is
 * worked out once, when GoToKnockBackState arrives, and the model applies it; no code here moves
 * the body frame by frame. A missing attacker, a zero velocity and the end of the rigid move all
 * lead to RemoveSubState being sent to the controller.
 */
#include "battle/fsm/KnockBackState.h"

#include "battle/fsm/FSMController.h"
#include "engine/Log.h"

namespace BattleGame {

// Clears what an earlier knock-back left behind. _hitAnimEndWaitFlag is not reset, since
// ProcessKnockBack overwrites it from the message.
int KnockBackState::OnStateEnter() {
    _rigidBody = nullptr;
    _returnFlag = false;
    _goToDeadFlag = false;
    _rigidMoveEndFlag = false;
    _currentCustomUpdateTime = 0;
    return -1;
}

int KnockBackState::OnStateLateUpdate() {
    ProcessAnimInLastUpdate();
    return -1;
}

void KnockBackState::ReceiveMessageFromFSMController(Message& message) {
    switch (message.MessageType) {
        case EMessageType::GoToKnockBackState:
            ProcessKnockBack(static_cast<GoToKnockBackState&>(message));
            break;
        case EMessageType::RigidMoveEndMessage:
            // The controller has already handed the body back to navigation.
            _fsmControllerMessageReciveInterface->ReceiveMessage(GetMessage<BattleGame::RemoveSubState>());
            break;
        default:
            break;
    }
}

engine::Vector3 KnockBackState::KnockBackVelocity(const engine::Vector3& owner,
                                                  const engine::Vector3& attacker, const Skill* skill) {
    engine::Vector3 direction = owner - attacker;
    // Height is dropped before normalizing, so a slope does not weaken the horizontal push. Owner
    // (3, 2, 4) and attacker (0, 0, 0) give (3, 0, 4), then (0.6, 0, 0.8), and with a force of 10
    // the velocity (6, 0, 8).
    direction.y = 0;
    return direction.normalized() * (skill ? skill->KnockBackForceZ : 0.0f);
}

void KnockBackState::ProcessKnockBack(const GoToKnockBackState& message) {
    _hitAnimEndWaitFlag = message.HitAnimEndWaitFlag;
    const FSMController* attacker = message.Attacker.get();
    if (!attacker) {
        engine::Log::Warning("{0}: knock-back without an attacker, nothing pushed", _fsmController->name());
        _fsmControllerMessageReciveInterface->ReceiveMessage(GetMessage<BattleGame::RemoveSubState>());
        return;
    }
    const engine::Vector3 velocity =
        KnockBackVelocity(_fsmController->transform()->position(), attacker->transform()->position(),
                          message.AttachedSkill.get());
    if (velocity.sqrMagnitude() == 0) {
        // Under physics control without motion the body would never be reported at rest again.
        _fsmControllerMessageReciveInterface->ReceiveMessage(GetMessage<BattleGame::RemoveSubState>());
        return;
    }
    _rigidBody = _objModelBase->MakeKnockBack(velocity);
    if (!_rigidBody)
        engine::Log::Warning("{0}: knock-back on a model without a rigid body, nothing pushed",
                             _fsmController->name());
}

}  // namespace BattleGame
