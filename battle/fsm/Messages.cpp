/*
 * Fills and creates the messages that battle actors send each other. The LaterInit methods write
 * the payload of an instance that may have been sent before, so they run ahead of each send.
 * MessagePool builds an instance through MakeMessage when its type is first requested and hands
 * out the same object afterwards. StateName stands apart and turns a state into text.
 */
#include "battle/fsm/Messages.h"

#include "battle/fsm/FSMController.h"

namespace BattleGame {

void TargetCandidateComeMessage::LaterInit(FSMController* targetCandidate) {
    TargetCandidate = targetCandidate;
}
void TargetCandidateOutMessage::LaterInit(FSMController* targetCandidate) {
    TargetCandidate = targetCandidate;
}
void GoToAttackMessage::LaterInit(FSMController* targetController) {
    TargetController = targetController;
}
void GoToMoveToEnemyMessage::LaterInit(FSMController* baseTargetController) {
    BaseTargetController = baseTargetController;
}
void HitMessage::LaterInit(float hitDamage, SkillPtr attachedSkill, FSMController* attackerFSM) {
    HitDamage = hitDamage;
    // The pointer came in by value, so moving it spares another change of the reference count.
    AttachedSkill = std::move(attachedSkill);
    AttackerFSM = attackerFSM;
    // Without an attacker or a table row the id becomes empty, which also wipes the id that the
    // previous hit left in a reused instance.
    const UnitTable* row = attackerFSM ? attackerFSM->ObjDataBaseProperty.UnitTable() : nullptr;
    HitSoundTid = row ? row->HitSound : std::string();
}
void TargetChangeMessage::LaterInit(FSMController* newTarget, bool messageFromCommanderFlag) {
    NewTarget = newTarget;
    MessageFromCommanderFlag = messageFromCommanderFlag;
}
// The list is taken by value: a caller that passes its own vector keeps it, and later changes to
// that vector do not reach the message.
void SetTargetDirectionToThrownObjMessage::LaterInit(FSMController* targetFSM, FSMController* shotterFSM,
                                                     SkillPtr skillToAttached,
                                                     std::vector<FSMRef> targetList) {
    TargetFSM = targetFSM;
    ShotterFSM = shotterFSM;
    SkillToAttached = std::move(skillToAttached);
    TargetList = std::move(targetList);
}
void StatusControllMessage::LaterInit(SkillPtr skill, FSMController* newTargetForTargetChange) {
    Skill = std::move(skill);
    NewTargetForTargetChange = newTargetForTargetChange;
}
void GoToKnockBackState::LaterInit(FSMController* attacker, SkillPtr attachedSkill, bool hitAnimEndWaitFlag) {
    Attacker = attacker;
    AttachedSkill = std::move(attachedSkill);
    HitAnimEndWaitFlag = hitAnimEndWaitFlag;
}
void RigidMoveEndMessage::LaterInit(const engine::Vector3& navMeshSamplePosition) {
    NavMeshSamplePosition = navMeshSamplePosition;
}

// Destroys the instances made so far, so references taken from the pool before this call dangle.
// The next request for a type builds a fresh instance.
void MessagePool::Init() {
    for (auto& slot : _messagePoolList) slot.reset();
}

Message* MessagePool::GetMessage(EMessageType type) {
    // The enum value is the slot index. A new type therefore needs kMessageTypeCount to cover it,
    // or its request ends in the null of the range check.
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kMessageTypeCount) return nullptr;
    std::unique_ptr<Message>& slot = _messagePoolList[index];
    // When MakeMessage has no class for the type the slot stays empty, so each later request tries
    // again and returns null again.
    if (!slot) slot = MakeMessage(type);
    return slot.get();
}

// Makes a new object on every call, with LaterInit not yet run, and the caller owns it. This suits
// a message that has to outlive the next request for its type, which a pooled one cannot. The
// switch has no default label, so compilers that check enum switches can point out an enumerator
// without a case.
std::unique_ptr<Message> MessagePool::MakeMessage(EMessageType type) {
    switch (type) {
        case EMessageType::TargetCandidateComeMessage:
            return std::make_unique<TargetCandidateComeMessage>();
        case EMessageType::TargetCandidateOutMessage:
            return std::make_unique<TargetCandidateOutMessage>();
        case EMessageType::GoToAttackMessage:
            return std::make_unique<GoToAttackMessage>();
        case EMessageType::GoToMoveToEnemyMessage:
            return std::make_unique<GoToMoveToEnemyMessage>();
        case EMessageType::GoToIdleMessage:
            return std::make_unique<GoToIdleMessage>();
        case EMessageType::HitMessage:
            return std::make_unique<HitMessage>();
        case EMessageType::GoToDeadMessage:
            return std::make_unique<GoToDeadMessage>();
        case EMessageType::TargetChangeMessage:
            return std::make_unique<TargetChangeMessage>();
        case EMessageType::SetTargetDirectionToThrownObj:
            return std::make_unique<SetTargetDirectionToThrownObjMessage>();
        case EMessageType::GoToStunMessage:
            return std::make_unique<GoToStunMessage>();
        case EMessageType::StatusControllMessage:
            return std::make_unique<StatusControllMessage>();
        case EMessageType::GoToHitToTargetAndDisappearStateMessage:
            return std::make_unique<GoToHitToTargetAndDisappearStateMessage>();
        case EMessageType::ActivateSplashAttackMessage:
            return std::make_unique<ActivateSplashAttackMessage>();
        case EMessageType::AttackAnimEndMessageForAttackProcess:
            // Enumerator and class differ in name here, as they do for
            // SetTargetDirectionToThrownObj. What counts is that the class's kType is the
            // enumerator of its case, because MessagePool::Get casts on that basis.
            return std::make_unique<AttackAnimMessageForAttackProcess>();
        case EMessageType::AttackAnimEndMessage:
            return std::make_unique<AttackAnimEndMessage>();
        case EMessageType::HitAnimEndMessageForAttackAnimSave:
            return std::make_unique<HitAnimEndMessageForAttackAnimSave>();
        case EMessageType::BackToTheHomingState:
            return std::make_unique<BackToTheHomingState>();
        case EMessageType::GoToKnockBackState:
            return std::make_unique<GoToKnockBackState>();
        case EMessageType::RigidMoveEndMessage:
            return std::make_unique<RigidMoveEndMessage>();
        case EMessageType::RemoveSubState:
            return std::make_unique<RemoveSubState>();
        case EMessageType::KnockBackEndMessage:
            return std::make_unique<KnockBackEndMessage>();
        case EMessageType::AttackEffectOnMessage:
            return std::make_unique<AttackEffectOnMessage>();
        case EMessageType::DeadAnimEndMessage:
            return std::make_unique<DeadAnimEndMessage>();
        // Types without a class of their own: nothing sends them.
        case EMessageType::Attack:
        case EMessageType::AttackAnimEndMessageByAnimManager:
        case EMessageType::MoveStartMessage:
            return nullptr;
    }
    // Reached by a value that matches no case, such as an integer cast to the enum.
    return nullptr;
}

// The results are string literals, so callers may keep the pointer and must not free it. The texts
// repeat the enumerators by hand, and a renamed state needs its text changed too.
const char* StateName(EState state) {
    switch (state) {
        case EState::None:
            return "None";
        case EState::Attack:
            return "Attack";
        case EState::MoveToEnemy:
            return "MoveToEnemy";
        case EState::Hit:
            return "Hit";
        case EState::Dead:
            return "Dead";
        case EState::Idle:
            return "Idle";
        case EState::KnockBackState:
            return "KnockBackState";
        case EState::Stun:
            return "Stun";
        case EState::TriggeredIdleState:
            return "TriggeredIdleState";
        case EState::MoveToTargetState:
            return "MoveToTargetState";
        case EState::HitToTargetAndDisappearState:
            return "HitToTargetAndDisappearState";
        case EState::MoveToTargetByHomingState:
            return "MoveToTargetByHomingState";
        case EState::HitProcessStateForEletronicWave:
            return "HitProcessStateForEletronicWave";
    }
    // Keeps the result non-null, so it can be passed on as text without a check.
    return "Unknown";
}

}  // namespace BattleGame
