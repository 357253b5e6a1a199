/*
 * Flies a projectile in a straight line, driven by two messages. Launch places the model at the
 * shooter's shot position, turns it to the aim point and gives it one velocity, which nothing here
 * steers afterwards. OnStateUpdate then counts flight time until the off-screen check is due,
 * while Contact turns a touch into an impact message for the controller. The launch must come
 * first, because it sets the skill, attacker and camp that the other steps read.
 */
#include "battle/fsm/MoveToTargetState.h"

#include "battle/combat/ThrownObjects.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"

namespace BattleGame {

namespace {

// Flights longer than this are ended by the projectile itself, wherever they are.
constexpr float kMaxFlightSeconds = 10.0f;

}  // namespace

MoveToTargetState::MoveToTargetState(FSMController* owner)
    : StateBase(owner), _movableFSM(static_cast<MoveByThrownObjFSMController*>(owner)) {}

int MoveToTargetState::OnStateEnter() {
    _currentCheckDisableTime = 0;
    return -1;
}

int MoveToTargetState::OnStateUpdate() {
    if (!_fireFlag) return -1;
    _currentCheckDisableTime += engine::Time::deltaTime();
    // The timer is not reset at the limit, so with the default of 3 s the check runs on every
    // update from then on.
    if (_currentCheckDisableTime >= _maxCheckDisableTime) CheckThrowbleObjIsDisable();
    return -1;
}

void MoveToTargetState::ReceiveMessageFromFSMController(Message& message) {
    switch (message.MessageType) {
        case EMessageType::SetTargetDirectionToThrownObj:
            Launch(static_cast<SetTargetDirectionToThrownObjMessage&>(message));
            break;
        case EMessageType::TargetCandidateComeMessage:
            Contact(static_cast<TargetCandidateComeMessage&>(message));
            break;
        default:
            break;
    }
}

void MoveToTargetState::Launch(const SetTargetDirectionToThrownObjMessage& message) {
    _currentCheckDisableTime = 0;
    _launchEnemyCamp = message.TargetList;
    // Points at this state's own copy, so the list does not depend on the message living on.
    _enemyCamp = &_launchEnemyCamp;
    _attackerFSM = message.ShotterFSM;
    FSMController* shooter = message.ShotterFSM.get();
    FSMController* target = message.TargetFSM.get();
    // A refused launch ends here, before shooter and target are dereferenced and before anything
    // is thrown.
    if (!_movableFSM->AcceptLaunch(message)) return;
    _objDataBase->AttackDamage = shooter->ObjDataBaseProperty.AttackDamage;

    engine::Transform* model = _movableFSM->ModelTransform();
    const engine::Vector3 launch = ShotPositionOf(*shooter);
    model->SetPosition(launch);
    const engine::Vector3 aim = ShotTargetPositionOf(*target);
    _attchedSkill = message.SkillToAttached;

    _directionVector = aim - launch;
    _objModelBase->RotateToTargetInOneStep(_directionVector);
    // Normalising makes the speed independent of distance: an offset of (3, 4, 0) at ShotSpeed 10
    // gives (6, 8, 0).
    const engine::Vector3 velocity = _directionVector.normalized() * _attchedSkill->ShotSpeed;
    _movableFSM->Vellocity = _attchedSkill->ShotSpeed;
    _objModelBase->ThrowObject(velocity);

    _drawFlag = true;
    _initPos = launch;
    _endPos = _directionVector.normalized();
    // Contact falls back on this list, so touches from an earlier flight must not remain in it.
    _objDataBase->TargetCandidateList.Clear();
    _currentCheckDisableTime = 0;
    _fireFlag = true;
    _movableFSM->StartFlightClock(kMaxFlightSeconds, true);
}

void MoveToTargetState::Contact(const TargetCandidateComeMessage& message) {
    // The unit just touched (the first one since launch, as the impact ends the flight).
    FSMController* struck = message.TargetCandidate.get();
    if (!struck) struck = _objDataBase->TargetCandidateList.First();
    if (!struck) return;
    auto& impact = GetMessage<GoToHitToTargetAndDisappearStateMessage>();
    impact.LaterInit(_attchedSkill, struck, _attackerFSM.get(), [this] { CheckThrowbleObjIsDisable(); });
    _fsmControllerMessageReciveInterface->ReceiveMessage(impact);
}

void MoveToTargetState::CheckThrowbleObjIsDisable() {
    engine::Camera* camera = MainCameraOfFrame();
    // Without a camera nothing is off screen; the flight's time limit still ends it.
    if (!camera) return;
    const engine::Vector3 position = _movableFSM->ModelTransform()->position();
    const engine::Vector3 viewport = camera->WorldToViewportPoint(position);
    const bool offScreen = viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1;
    if (!offScreen) return;
    // The dot product is the direction's y, and a level flight counts as rising. For a rising shot
    // at y 5, a living enemy at y 7 keeps it flying; one at y 5 or lower does not.
    const bool rising = engine::Vector3::Dot(engine::Vector3::up, _directionVector) >= 0;
    if (_enemyCamp) {
        for (const FSMRef& ref : *_enemyCamp) {
            const FSMController* unit = ref.get();
            if (!unit || unit->ObjDataBaseProperty.DeadFlag) continue;
            const float y = unit->transform()->position().y;
            if (rising ? y > position.y : y < position.y) return;
        }
    }
    _movableFSM->ReturnToPool();
}

}  // namespace BattleGame
