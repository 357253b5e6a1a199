/*
 * Steers a homing projectile from launch to impact. Launch copies the shot's data and sets it
 * flying; OnStateUpdate then turns it in bursts, each a spell of steering that follows a wait.
 * Contact passes the struck unit to the controller, and BackToTheHomingState sends the shot on to
 * another target. Updates do nothing until _fireFlag is set, and _attchedSkill must be in place
 * before FlyToward, which takes the speed from it.
 */
#include "battle/fsm/MoveToTargetByHomingState.h"

#include <limits>

#include "battle/combat/ThrownObjects.h"
#include "battle/field/FieldInfoForTest.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace BattleGame {

namespace {

// Handed to StartFlightClock at launch; choosing a new target does not hand it over again.
constexpr float kMaxFlightSeconds = 10.0f;
// The launch rises by this many times the aim point's height.
constexpr float kLoftFactor = 3.0f;

bool Gone(const FSMController* unit) {
    return !unit || unit->ObjDataBaseProperty.DeadFlag;
}

}  // namespace

// The cast is unchecked, so this state may only be given to a MoveByThrownObjFSMController. _maxR
// is pi, a turning rate of half a circle per second.
MoveToTargetByHomingState::MoveToTargetByHomingState(FSMController* owner)
    : StateBase(owner), _movableFSM(static_cast<MoveByThrownObjFSMController*>(owner)), _maxR(3.1415927f) {}

int MoveToTargetByHomingState::OnStateUpdate() {
    if (!_fireFlag) return -1;
    // The shot's path decides what a lost target means. Chase1 goes back to the pool, Chase2 looks
    // for another unit, and any other path flies on, keeping its last target direction once the
    // reference is empty.
    if (Gone(_targetFSM.get())) {
        if (_shotPath == EShotPath::Chase1) {
            _movableFSM->ReturnToPool();
            return -1;
        }
        if (_shotPath == EShotPath::Chase2) {
            if (!SetNewTarget()) return -1;
            RestartBursts();
        }
    }
    _homingUpdateWaitIntervalTime += engine::Time::deltaTime();
    if (_homingUpdateWaitIntervalTime >= _homingUpdateWaitIntervalMaxTime)
        UpdateHomingTrackingForThrowbleObj();
    return -1;
}

void MoveToTargetByHomingState::ReceiveMessageFromFSMController(Message& message) {
    switch (message.MessageType) {
        case EMessageType::SetTargetDirectionToThrownObj:
            Launch(static_cast<SetTargetDirectionToThrownObjMessage&>(message));
            break;
        case EMessageType::BackToTheHomingState:
            // On failure SetNewTarget has already returned the shot to the pool, so it must not be
            // fired again.
            if (!SetNewTarget()) break;
            RestartBursts();
            _fireFlag = true;
            break;
        case EMessageType::TargetCandidateComeMessage:
            Contact(static_cast<TargetCandidateComeMessage&>(message));
            break;
        default:
            break;
    }
}

void MoveToTargetByHomingState::Launch(const SetTargetDirectionToThrownObjMessage& message) {
    FSMController* shooter = message.ShotterFSM.get();
    FSMController* target = message.TargetFSM.get();
    _attackerFSM = message.ShotterFSM;
    _targetFSM = message.TargetFSM;
    // Has to pass before the skill, target and shooter are dereferenced below. A refused launch
    // leaves _fireFlag as it was.
    if (!_movableFSM->AcceptLaunch(message)) return;
    _shotPath = message.SkillToAttached->ShotPath;

    _targetDirectionVector = target->transform()->position() - shooter->transform()->position();
    // An aim point at height 1.5 turns a level direction (10, 0, 0) into (10, 4.5, 0). The
    // steering bursts later bend the shot back toward the target.
    _currentDirectionVector = _targetDirectionVector;
    // The loft comes from the aim point's height above the world's zero, not above the shooter.
    _currentDirectionVector.y += kLoftFactor * ShotTargetPositionOf(*target).y;

    _objDataBase->AttackDamage = shooter->ObjDataBaseProperty.AttackDamage;
    engine::Transform* model = _movableFSM->ModelTransform();
    model->SetPosition(ShotPositionOf(*shooter));
    _attchedSkill = message.SkillToAttached;
    drawFlag = true;
    // Read after the model has been moved to the muzzle position, so it holds the start of this
    // flight.
    initPos = model->position();

    FlyToward(_currentDirectionVector);
    RestartBursts();
    _fireFlag = true;
    _movableFSM->StartFlightClock(kMaxFlightSeconds, true);
}

void MoveToTargetByHomingState::Contact(const TargetCandidateComeMessage& message) {
    // The unit just touched: a piercing shot may still touch the one it struck before.
    FSMController* struck = message.TargetCandidate.get();
    if (!struck) struck = _objDataBase->TargetCandidateList.First();
    if (!struck) return;
    auto& impact = GetMessage<GoToHitToTargetAndDisappearStateMessage>();
    impact.LaterInit(_attchedSkill, struck, _attackerFSM.get(), nullptr);
    _fsmControllerMessageReciveInterface->ReceiveMessage(impact);
}

void MoveToTargetByHomingState::UpdateHomingTrackingForThrowbleObj() {
    FSMController* target = _targetFSM.get();
    // The call that finds the time used up only resets both timers, and the next burst has to wait
    // again. With a limit of 0.1 s and frames of 0.04 s, the shot turns at 0, 0.04 and 0.08, and
    // the fourth call resets.
    if (_homingUpdateRunTime <= _homingUpdateRunMaxTime) {
        const float dt = engine::Time::deltaTime();
        engine::Transform* model = _movableFSM->ModelTransform();
        if (target) _targetDirectionVector = ShotTargetPositionOf(*target) - model->position();
        _homingUpdateRunTime += dt;
        // The turn is limited per frame: at 0.02 s it is about 0.063 radians, or 3.6 degrees. The
        // vector's length does not matter, because the velocity is normalized.
        _currentDirectionVector =
            engine::Vector3::RotateTowards(_currentDirectionVector, _targetDirectionVector, _maxR * dt, 0.0f);
        _objModelBase->RotateToTargetForHoming(_currentDirectionVector);
        const float speed = _attchedSkill ? _attchedSkill->ShotSpeed : 0.0f;
        _objModelBase->ThrowObject(CalculateThrowbleVellocity(_currentDirectionVector, speed));
        return;
    }
    _homingUpdateWaitIntervalTime = 0;
    _homingUpdateRunTime = 0;
}

// False means that the shot is already back in the pool and the caller must stop working with it.
// Living units of any camp but the shooter's qualify; if the shooter is gone, the projectile's own
// CampSort takes its place.
bool MoveToTargetByHomingState::SetNewTarget() {
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    const FSMController* shooter = _attackerFSM.get();
    const ECampSort shooterCamp = shooter ? shooter->ObjDataBaseProperty.CampSort : _objDataBase->CampSort;
    const engine::Vector3 here = _movableFSM->ModelTransform()->position();
    FSMController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    // The first of equally near units wins.
    for (const FSMRef& ref : field->AllUnitCamp) {
        FSMController* unit = ref.get();
        if (Gone(unit) || unit->ObjDataBaseProperty.CampSort == shooterCamp) continue;
        const float distance = (unit->transform()->position() - here).sqrMagnitude();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = unit;
        }
    }
    if (!best) {
        _movableFSM->ReturnToPool();
        return false;
    }
    _targetFSM = best;
    // From where the shot is now: the shooter may stand far behind it.
    _targetDirectionVector = best->transform()->position() - here;
    // No loft this time: the shot heads straight for the new target.
    _currentDirectionVector = _targetDirectionVector;
    FlyToward(_currentDirectionVector);
    return true;
}

engine::Vector3 MoveToTargetByHomingState::CalculateThrowbleVellocity(const engine::Vector3& direction,
                                                                      float shotSpeed) {
    // Only the direction of the vector counts: (0, 3, 4) at speed 10 gives (0, 6, 8).
    return direction.normalized() * shotSpeed;
}

// Sets facing, Vellocity and the thrown velocity together so that they agree. Without a skill the
// speed is 0.
void MoveToTargetByHomingState::FlyToward(const engine::Vector3& direction) {
    const float speed = _attchedSkill ? _attchedSkill->ShotSpeed : 0.0f;
    _objModelBase->RotateToTargetInOneStep(direction);
    _movableFSM->Vellocity = speed;
    _objModelBase->ThrowObject(CalculateThrowbleVellocity(direction, speed));
}

void MoveToTargetByHomingState::RestartBursts() {
    // The first burst starts at the next frame.
    _homingUpdateWaitIntervalTime = _homingUpdateWaitIntervalMaxTime;
    _homingUpdateRunTime = 0;
}

}  // namespace BattleGame
