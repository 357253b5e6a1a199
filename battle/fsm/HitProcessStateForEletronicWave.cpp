/*
 * Drives a projectile that hangs on its shooter instead of flying. The launch message stores the
 * shooter and skill and parents the model to the shot position, each candidate message strikes the
 * listed units not yet struck, and the end of the attack animation returns it to the pool. The
 * state callbacks do nothing, so messages drive it all, and the launch must come first because a
 * strike needs what it stored.
 */
#include "battle/fsm/HitProcessStateForEletronicWave.h"

#include "battle/combat/SkillEffect.h"
#include "battle/combat/ThrownObjects.h"
#include "engine/Log.h"
#include "engine/physics/Rigidbody.h"

namespace BattleGame {

namespace {

// A wave whose attack animation never ends still goes back.
constexpr float kMaxAttachedSeconds = 5.0f;

}  // namespace

// The cast is unchecked, so the owner must be a MoveByThrownObjFSMController.
HitProcessStateForEletronicWave::HitProcessStateForEletronicWave(FSMController* owner)
    : StateBase(owner), _movableFSM(static_cast<MoveByThrownObjFSMController*>(owner)) {}

void HitProcessStateForEletronicWave::ReceiveMessageFromFSMController(Message& message) {
    switch (message.MessageType) {
        case EMessageType::SetTargetDirectionToThrownObj:
            Attach(static_cast<SetTargetDirectionToThrownObjMessage&>(message));
            break;
        case EMessageType::TargetCandidateComeMessage:
            StrikeNewcomers();
            break;
        case EMessageType::AttackAnimEndMessage:
            _movableFSM->ReturnToPool();
            break;
        default:
            break;
    }
}

void HitProcessStateForEletronicWave::Attach(const SetTargetDirectionToThrownObjMessage& message) {
    // Stored before the test below, so a failed launch cannot leave the previous firing's shooter
    // and skill for StrikeNewcomers to use.
    _attackerFSM = message.ShotterFSM;
    _attchedSkill = message.SkillToAttached;
    FSMController* shooter = message.ShotterFSM.get();
    if (!shooter || !_attchedSkill) {
        engine::Log::Error("{0}: a wave without its shooter or skill; the projectile goes back",
                           _fsmController->name());
        _movableFSM->ReturnToPool();
        return;
    }
    engine::GameObject* muzzle = shooter->ObjModelBaseProperty.ShotPosition.get();
    if (!muzzle) {
        engine::Log::Warning("{0}: no ShotPosition; the wave is attached to the unit itself",
                             shooter->name());
        muzzle = shooter->gameObject();
    }
    engine::Transform* wave = _movableFSM->ModelTransform();
    // The local values are set after parenting because they are relative to the new parent: the
    // wave sits exactly on the muzzle and follows it, whatever pose its last use left.
    wave->SetParent(muzzle->transform(), false);
    wave->SetLocalPosition(engine::Vector3::zero);
    wave->SetLocalScale(engine::Vector3::one);
    wave->SetLocalRotation(engine::Quaternion::identity);
    // Otherwise gravity and contacts could pull the wave away from the muzzle.
    if (engine::Rigidbody* body = _objModelBase->RigidBodyProperty()) {
        body->SetKinematic(true);
        body->SetUseGravity(false);
    }
    _movableFSM->StartFlightClock(kMaxAttachedSeconds, false);
}

void HitProcessStateForEletronicWave::StrikeNewcomers() {
    FSMController* shooter = _attackerFSM.get();
    if (!shooter || !_attchedSkill) return;
    for (FSMController* unit : _objDataBase->TargetCandidateList.Alive()) {
        // Add fails for a unit already in the set. If A was struck and B then arrives, the second
        // pass skips A and strikes B. A dead unit is tested first and so is never recorded.
        if (unit->ObjDataBaseProperty.DeadFlag || !_alreadyDamagedTargetList.Add(unit)) continue;
        auto& hit = GetMessage<HitMessage>();
        hit.LaterInit(shooter->ObjDataBaseProperty.AttackDamage, _attchedSkill, shooter);
        // The effects get the hit by reference, so they must run before it is delivered.
        ProcessSkillEffect(_attchedSkill, unit, hit);
        unit->ReceiveMessage(hit);
    }
}

void HitProcessStateForEletronicWave::ProcessSkillEffect(const SkillPtr& skill,
                                                         FSMController* targetFSMController,
                                                         HitMessage& hitMessage) {
    // The qualified name is needed: inside the class the member of the same name hides the free
    // function.
    BattleGame::ProcessSkillEffect(SkillEffectOrigin::ForElectronicWave(_fsmController, _attackerFSM.get()),
                                   skill, targetFSMController, hitMessage);
}

}  // namespace BattleGame
