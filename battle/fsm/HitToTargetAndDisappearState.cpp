/*
 * Lands a projectile on one unit and decides where it goes next. Each impact message refreshes the
 * shooter, skill and disappearance check, delivers the hit and counts it; the projectile then
 * homes on, stays in this state or returns to the pool. The update matters to one that stays,
 * since it runs the check that came with the message.
 */
#include "battle/fsm/HitToTargetAndDisappearState.h"

#include "battle/combat/SkillEffect.h"
#include "battle/combat/ThrownObjects.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace BattleGame {

HitToTargetAndDisappearState::HitToTargetAndDisappearState(FSMController* owner)
    : StateBase(owner), _movableFSM(static_cast<MoveByThrownObjFSMController*>(owner)) {}

int HitToTargetAndDisappearState::OnStateEnter() {
    _currentCheckDisableTime = 0;
    return -1;
}

int HitToTargetAndDisappearState::OnStateUpdate() {
    _currentCheckDisableTime += engine::Time::deltaTime();
    // The timer is not restarted here, so after the first 3 seconds the check runs on every update
    // until the projectile leaves this state.
    if (_currentCheckDisableTime >= _maxCheckDisableTime && _checkThrowbleObjIsDisableFunc)
        _checkThrowbleObjIsDisableFunc();
    return -1;
}

void HitToTargetAndDisappearState::ReceiveMessageFromFSMController(Message& message) {
    if (message.MessageType != EMessageType::GoToHitToTargetAndDisappearStateMessage) return;
    Impact(static_cast<GoToHitToTargetAndDisappearStateMessage&>(message));
}

void HitToTargetAndDisappearState::Impact(const GoToHitToTargetAndDisappearStateMessage& message) {
    _checkThrowbleObjIsDisableFunc = message.CheckThrowbleObjIsDisableFunc;
    _attchedSkill = message.Skill;
    _attackerFSM = message.AttackerFSM;
    FSMController* shooter = _attackerFSM.get();
    FSMController* target = message.TargetFSM.get();
    const SkillPtr skill = _attchedSkill;
    if (!shooter || !target || !skill) {
        engine::Log::Warning("{0}: an impact without its shooter, target or skill; the projectile goes back",
                             _fsmController->name());
        _movableFSM->ReturnToPool();
        return;
    }

    // The shooter's damage now, not at launch.
    auto& hit = GetMessage<HitMessage>();
    hit.LaterInit(shooter->ObjDataBaseProperty.AttackDamage, skill, shooter);
    // The effects may change the hit through its reference, so they come before HitDamage is read
    // below and before the hit is sent.
    ProcessSkillEffect(
        SkillEffectOrigin::ForProjectileImpact(_fsmController, shooter, _objDataBase->AttackDamage), skill,
        target, hit);
    // A target with 10 hit points facing a hit of 10 leaves the candidate list before it receives
    // the message.
    if (target->ObjDataBaseProperty.CurrentHP - hit.HitDamage <= 0)
        _objDataBase->TargetCandidateList.Remove(target);
    target->ReceiveMessage(hit);

    ++_piereceNum;
    // With a ShotPiercingCount of 3 the first two hits may go on and the third returns the
    // projectile. With 0 or 1 the first hit does.
    if (_piereceNum < skill->ShotPiercingCount) {
        if (skill->ShotPath == EShotPath::Chase2) {
            _fsmControllerMessageReciveInterface->ReceiveMessage(GetMessage<BackToTheHomingState>());
            return;
        }
        // A straight shot flies on, striking nothing more, until its check returns it. A Chase1 shot
        // has no such check: it goes back now.
        if (skill->ShotPath == EShotPath::Normal) return;
    }
    _movableFSM->ReturnToPool();
}

}  // namespace BattleGame
