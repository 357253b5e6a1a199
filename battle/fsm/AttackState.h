#pragma once
// The unit stands and fights: it keeps a set of attack targets around one base target it faces,
// starts an attack animation whenever its cool time has run out and, at the animation's hit
// frame, strikes every target of the set (a blow, an instant bullet or a projectile per target).
#include "battle/RefSet.h"
#include "battle/combat/SkillEffect.h"
#include "battle/fsm/StateBase.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace BattleGame {

class ThrowbleObject;

class AttackState : public StateBase {
public:
    explicit AttackState(FSMController* owner);
    int OnStateEnter() override;
    int OnStateExit() override;
    int OnStateUpdate() override;
    int OnStateLateUpdate() override;
    void ReceiveMessageFromFSMController(Message& message) override;

    void SetAttackTarget(FSMController* newAttackTarget, bool justChangeBaseTargetFlag);
    bool CheckDeadTargetIsExist() const;
    FSMController* GetAttackableTargetCandidate();
    void FindAdditiveEnemyInEnemyCamp(RefSet<FSMController>& targetEnemyList);
    void ProcessAttackAnim();
    void ProcessAttackData();
    void AttackInMele(const SkillPtr& skill);
    void AttackInRange(const SkillPtr& skill);
    bool CheckObstacleBetweenAttackerAndTargetCandidate(FSMController* targetCandidate, EShotPath shotPath);

    // The skill-effect routine as this state runs it (the attacker's camp is searched for Deceive).
    void ProcessSkillEffect(const SkillPtr& skill, FSMController* targetFSMController, HitMessage& hitMessage);
    FSMController* GetBestHPColleage() const;

    FSMController* BaseAttackTarget() const { return _baseAttackTarget.get(); }
    const RefSet<FSMController>& AttackTargetList() const { return _attackTargetList; }
    ThrowbleObject* CurrentElectronicWave() const { return _currentElectronicWave.get(); }
    bool StartFlag() const { return startFlag; }
    const engine::Ray& LastRay() const { return _ray; }

private:
    // Delivers a message to the owner through its single entry.
    void SendToOwner(Message& message);
    void SendGoToMoveToEnemy(FSMController* baseTarget);
    // The unit's own electronic wave ends with its attack animation; the wave is then forgotten.
    void EndCurrentElectronicWave();
    void Strike(const SkillPtr& skill, FSMController* target);
    void FireProjectile(const SkillPtr& skill, FSMController* target);

    FSMRef _baseAttackTarget;
    RefSet<FSMController> _attackTargetList;
    RefSet<FSMController> _deadAttackTargetList;
    engine::Ref<ThrowbleObject> _currentElectronicWave;
    bool startFlag = false;
    engine::Ray _ray;
};

}  // namespace BattleGame
