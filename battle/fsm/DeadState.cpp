/*
 * Carries a unit through its death until its object is deactivated. Entering takes the body out of
 * targeting, marks the unit dead, settles its camp and starts the death motion. The message that
 * ends this motion lets the body fall, and the per-frame update waits for it to pass below the
 * field, makes the win check and switches the object off. Entry, update and message handling each
 * log a standard exception and carry on.
 */
#include "battle/fsm/DeadState.h"

#include <exception>
#include <string>

#include "battle/combat/TagAndLayerInfo.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/FSMController.h"
#include "battle/units/InGameCharUI.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"

namespace BattleGame {

namespace {

constexpr const char* kNoModelError =
    "데드상태에서 캐릭터 초기화가 제대로 되지 않은 문제 발생, 모델 참조 스크립트가 NULL";

void LogCaught(const char* where, const std::exception& e) {
    engine::Log::Error(std::string(where) + e.what());
}

}  // namespace

// ChangeState has already made this the current state when it calls here, so an exception skips
// the remaining steps of Enter but the unit stays in this state and keeps updating.
int DeadState::OnStateEnter() {
    try {
        Enter();
    } catch (const std::exception& e) {
        LogCaught("사망상태 시작 루틴에서 예외 발생 : ", e);
    }
    return -1;
}

int DeadState::OnStateUpdate() {
    try {
        Update();
    } catch (const std::exception& e) {
        LogCaught("사망상태 업데이트 루틴에서 예외 발생 : ", e);
    }
    return -1;
}

int DeadState::OnStateLateUpdate() {
    ProcessAnimInLastUpdate();
    return -1;
}

void DeadState::ReceiveMessageFromFSMController(Message& message) {
    try {
        StateBase::ReceiveMessageFromFSMController(message);
        if (message.MessageType == EMessageType::DeadAnimEndMessage) StartSinking();
    } catch (const std::exception& e) {
        LogCaught("사망상태 메세지 체크 루틴에서 예외 발생 : ", e);
    }
}

// Runs on entry and again at the forced win check. Both callers ignore the result, so a unit
// without a model still goes through the rest of its death.
bool DeadState::StopModel() {
    if (!_objModelBase->GameModel) {
        engine::Log::Error(kNoModelError);
        return false;
    }
    if (InGameCharUI* display = _objModelBase->inGameStatusControllUI.get()) display->Hide();
    _objModelBase->MakeMoveComponentDisable();
    return true;
}

void DeadState::Enter() {
    _forceWinCheckFlag = false;
    _actionListInLastUpdate.clear();

    // The body capsule stops being a target and joins its camp's unit objects. No template has a
    // line renderer on its model, so there is none to switch off.
    const bool player = _objDataBase->CampSort == ECampSort::Player;
    if (engine::CapsuleCollider* capsule = _fsmController->CapsuleTargetFuseleageCollider.get()) {
        capsule->SetEnabled(false);
        capsule->gameObject()->SetLayer(player ? TagAndLayerInfo::PlayerUnitObjLayer
                                               : TagAndLayerInfo::EnemyUnitObjLayer);
    }

    // Set before the election and the battle-end check, so that whatever they read of this unit
    // already shows it as dead.
    _objDataBase->DeadFlag = true;
    StopModel();

    FieldInfoForTest* field = FieldInfoForTest::Instance();
    if (player)
        field->ElectPlayerCommander();
    else
        field->ElectEnemyCommander();
    field->CheckBattleEndFlag(_fsmController);

    _objModelBase->PlayAanimation(EAnimState::Dead);
}

void DeadState::Update() {
    _passedTimeAfterDeath += engine::Time::deltaTime();
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    const engine::CapsuleCollider* capsule = _fsmController->CapsuleTargetFuseleageCollider.get();
    // The body must sink by its whole capsule height below the lowest point: with LowestYPosition
    // at -1 and a height of 2 the unit goes at y = -3 or lower. Without a capsule, -1 is enough.
    const float sinkDepth = field->LowestYPosition - (capsule ? capsule->height() : 0.0f);
    if (_fsmController->transform()->position().y <= sinkDepth) {
        field->CheckWinFlag();
        _fsmController->gameObject()->SetActive(false);
        return;
    }
    // Reached only while the body is still above the sink depth. The flag limits this check to one
    // run, but does not hold back the one made when the body arrives, so a slow sink gets both.
    if (_passedTimeAfterDeath >= kForceWinCheckSeconds && !_forceWinCheckFlag) {
        StopModel();
        field->CheckWinFlag();
        _forceWinCheckFlag = true;
    }
}

void DeadState::StartSinking() {
    // With its solid capsule off the body falls through the ground.
    if (engine::CapsuleCollider* solid = _objModelBase->PhysicsCollider.get()) solid->SetEnabled(false);
    if (engine::Rigidbody* body = _objModelBase->RigidBodyProperty()) {
        body->SetKinematic(false);
        body->SetConstraints(kSinkConstraints);
        body->SetVelocity({0, -kSinkSpeed, 0});
    }
    _deadAnimEndFlag = true;
}

}  // namespace BattleGame
