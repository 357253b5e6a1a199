/*
 * Turns a hit into lost hit points and the unit's reaction. After the damage, ProcessHit either
 * sends the unit to Dead, queues a hit motion for the late update, hands a knock-back on at once,
 * or gives up the sub-state slot. A queued motion keeps the slot until its end message raises a
 * flag, which the next update answers by asking the owner to remove the sub-state.
 */
#include "battle/fsm/HitState.h"

#include "app/SoundController.h"
#include "app/data/StageRules.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/units/InGameCharUI.h"
#include "engine/Math.h"

namespace BattleGame {

namespace {

void SetHPGuage(ObjModelBase& model, float amount) {
    if (InGameCharUI* display = model.inGameStatusControllUI.get()) display->SetHPGuage(amount);
}

EHitEffect HitEffectOf(const FSMController* attacker) {
    return attacker ? attacker->ObjDataBaseProperty.HitEffect : EHitEffect::None;
}

}  // namespace

// For an owner of another type the cast gives null, and ProcessHit then skips the material effect.
HitState::HitState(FSMController* owner)
    : StateBase(owner), _characterFSMController(dynamic_cast<CharacterFSMController*>(owner)) {}

int HitState::OnStateEnter() {
    // Every hit enters again; motions queued by earlier hits of this frame stay queued.
    _returnFlag = false;
    _goToDeadFlag = false;
    return -1;
}

int HitState::OnStateExit() {
    _actionListInLastUpdate.clear();
    return -1;
}

int HitState::OnStateUpdate() {
    // The end message only raises the flag. A new hit that enters before this update lowers it
    // again, so the end of an older motion does not take the slot from the newer one.
    if (!_returnFlag) return -1;
    _returnFlag = false;
    _fsmControllerMessageReciveInterface->ReceiveMessage(GetMessage<BattleGame::RemoveSubState>());
    return -1;
}

int HitState::OnStateLateUpdate() {
    ProcessAnimInLastUpdate();
    return -1;
}

void HitState::ReceiveMessageFromFSMController(Message& message) {
    switch (message.MessageType) {
        case EMessageType::HitMessage:
            ProcessHit(static_cast<HitMessage&>(message));
            break;
        case EMessageType::HitAnimEndMessageForAttackAnimSave:
            _returnFlag = true;
            break;
        default:
            break;
    }
}

// For a player unit, a hit of 7.5 with a "Reduce" of 3 gives 4.5, which rounds to 4. A hit of 2
// gives -1 and is raised to 0, so a strong buff never heals.
int HitState::CalculateDamage(float hitDamage, ECampSort campSort) {
    float damage = hitDamage;
    if (campSort == ECampSort::Player) damage -= PublicMethod::GetStatueBuffValue("Reduce");
    const int rounded = engine::Mathf::RoundToInt(damage);
    return rounded > 0 ? rounded : 0;
}

void HitState::ProcessHit(const HitMessage& message) {
    if (!message.HitSoundTid.empty()) SoundController::Instance()->PlaySoundEffect(message.HitSoundTid);

    ObjDataBase& data = *_objDataBase;
    data.CurrentHP -= static_cast<float>(CalculateDamage(message.HitDamage, data.CampSort));
    FSMController* attacker = message.AttackerFSM.get();
    const EHitEffect hitEffect = HitEffectOf(attacker);
    IMessageReciveFunct* owner = _fsmControllerMessageReciveInterface;

    // CurrentHP can be below zero here, so the gauge is given a plain 0. The return keeps a dying
    // unit from getting the hit flag, a motion or a knock-back.
    if (data.CurrentHP <= 0) {
        _objModelBase->ShowHitEffect(hitEffect);
        SetHPGuage(*_objModelBase, 0);
        _goToDeadFlag = true;
        owner->ReceiveMessage(GetMessage<GoToDeadMessage>());
        return;
    }

    data.HitFlag = true;
    // The gauge takes a fraction: 30 of 120 hit points gives 0.25. The test avoids dividing by a
    // zero MaxHP.
    SetHPGuage(*_objModelBase, data.MaxHP > 0 ? data.CurrentHP / data.MaxHP : 0);
    if (CharacterFSMController* unit = _characterFSMController.get()) unit->MakeHitMaterialEffect();

    const bool knockBack = message.KnockBackInvokeFlag;
    // A rolled motion is dropped while GetAttackAnimState is set or the saved last state is Stun.
    // The hit then goes on to the code below, where a knock-back can still happen.
    if (message.HitMotionInvokeFlag && !_objModelBase->GetAttackAnimState &&
        data.SavedLastState != EState::Stun) {
        // The pooled hit message is refilled by the next hit: keep this hit's values.
        _actionListInLastUpdate.push_back(
            [this, knockBack, attackerRef = message.AttackerFSM, skill = message.AttachedSkill, hitEffect] {
                if (knockBack) {
                    auto& push = GetMessage<GoToKnockBackState>();
                    push.LaterInit(attackerRef.get(), skill, true);
                    _fsmControllerMessageReciveInterface->ReceiveMessage(push);
                }
                _objModelBase->ShowHitEffect(hitEffect);
                _objModelBase->PlayAanimation(EAnimState::Hit);
            });
        return;
    }

    _objModelBase->ShowHitEffect(hitEffect);
    // Without a motion there is no end message to wait for from this hit, so the slot is released
    // here.
    if (!knockBack) {
        owner->ReceiveMessage(GetMessage<BattleGame::RemoveSubState>());
        return;
    }
    // The knock-back takes the slot without this state's exit: motions queued by earlier hits of
    // this frame would otherwise wait there for a later hit.
    _actionListInLastUpdate.clear();
    auto& push = GetMessage<GoToKnockBackState>();
    push.LaterInit(attacker, message.AttachedSkill, false);
    owner->ReceiveMessage(push);
}

}  // namespace BattleGame
