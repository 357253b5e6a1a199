/*
 * Ties payload classes to EMessageType values, so that a receiver can switch on MessageType and
 * then use a static_cast. BATTLE_MESSAGE_TYPE gives a class its kType and default constructor,
 * MessagePool::Get picks the slot by kType, and IMessageReciveFunct is the interface that takes
 * delivery. The usual order is Get, then LaterInit or direct writes to the fields, then
 * ReceiveMessage.
 */
#pragma once
// The typed messages battle actors exchange. A sender takes the one instance of a type from its
// own MessagePool, fills it and calls the receiver directly; the instance is valid only until the
// sender asks for the same type again, so receivers copy out what they need later.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/fsm/StateEnums.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace BattleGame {

// Declared only: LaterInit bodies that look inside a unit belong in battle/fsm/Messages.cpp, which
// includes the full definition.
class FSMController;
class Skill;

using FSMRef = engine::Ref<FSMController>;
using SkillPtr = std::shared_ptr<Skill>;

// The tag stands in for a run-time type check, so it must agree with the object's real class
// wherever a receiver casts on it. The virtual destructor lets the pool delete any message through
// a unique_ptr to this base.
class Message {
public:
    explicit Message(EMessageType type) : MessageType(type) {}
    virtual ~Message() = default;
    EMessageType MessageType;
};

// Each class names its type in kType, so pools can hand it out typed.
#define BATTLE_MESSAGE_TYPE(Name, Type)                 \
    static constexpr EMessageType kType = EMessageType::Type; \
    Name() : Message(kType) {}

// For a homing projectile this is the contact itself: MoveToTargetByHomingState strikes
// TargetCandidate, or the first unit of its candidate list when the reference is empty.
class TargetCandidateComeMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(TargetCandidateComeMessage, TargetCandidateComeMessage)
    FSMRef TargetCandidate;
    void LaterInit(FSMController* targetCandidate);
};

class TargetCandidateOutMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(TargetCandidateOutMessage, TargetCandidateOutMessage)
    FSMRef TargetCandidate;
    void LaterInit(FSMController* targetCandidate);
};

// TargetController may be null: MoveToEnemyState sends it so for a unit that attacks the whole
// enemy camp.
class GoToAttackMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(GoToAttackMessage, GoToAttackMessage)
    FSMRef TargetController;
    void LaterInit(FSMController* targetController);
};

// With a target that is null or no CharacterFSMController, MoveToEnemyState starts without one and
// chooses for itself in a later update.
class GoToMoveToEnemyMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(GoToMoveToEnemyMessage, GoToMoveToEnemyMessage)
    FSMRef BaseTargetController;
    void LaterInit(FSMController* baseTargetController);
};

class GoToIdleMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(GoToIdleMessage, GoToIdleMessage)
};

class HitMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(HitMessage, HitMessage)
    float HitDamage = 0;
    FSMRef AttackerFSM;
    // LaterInit does not write this flag or HitMotionInvokeFlag, so a pooled instance carries
    // their last values until the sender sets them.
    bool KnockBackInvokeFlag = false;
    bool HitMotionInvokeFlag = false;
    SkillPtr AttachedSkill;
    std::string HitSoundTid;
    // Also copies the attacker's hit sound from its unit-table row.
    void LaterInit(float hitDamage, SkillPtr attachedSkill, FSMController* attackerFSM);
};

class GoToDeadMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(GoToDeadMessage, GoToDeadMessage)
};

class TargetChangeMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(TargetChangeMessage, TargetChangeMessage)
    FSMRef NewTarget;
    // True for an order that a commander sends to its colleagues from
    // MoveToEnemyState::SetMoveTarget. The receiving state passes it to ProcessTargetChange along
    // with the new and the current target.
    bool MessageFromCommanderFlag = false;
    void LaterInit(FSMController* newTarget, bool messageFromCommanderFlag);
};

// A fresh instance per shot (the projectile keeps it), never pooled.
class SetTargetDirectionToThrownObjMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(SetTargetDirectionToThrownObjMessage, SetTargetDirectionToThrownObj)
    FSMRef TargetFSM;
    // A homing shot takes its start position and AttackDamage from this unit at launch.
    FSMRef ShotterFSM;
    SkillPtr SkillToAttached;
    std::vector<FSMRef> TargetList;
    void LaterInit(FSMController* targetFSM, FSMController* shotterFSM, SkillPtr skillToAttached,
                   std::vector<FSMRef> targetList);
};

class GoToStunMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(GoToStunMessage, GoToStunMessage)
};

class StatusControllMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(StatusControllMessage, StatusControllMessage)
    SkillPtr Skill;
    FSMRef NewTargetForTargetChange;
    void LaterInit(SkillPtr skill, FSMController* newTargetForTargetChange);
};

class GoToHitToTargetAndDisappearStateMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(GoToHitToTargetAndDisappearStateMessage, GoToHitToTargetAndDisappearStateMessage)
    SkillPtr Skill;
    FSMRef TargetFSM;
    FSMRef AttackerFSM;
    // May be empty, as the homing state passes nullptr. Calling an empty std::function throws
    // std::bad_function_call, so it has to be tested first.
    std::function<void()> CheckThrowbleObjIsDisableFunc;
    // The target comes before the attacker. Both have the same type, so swapped arguments would
    // still compile.
    void LaterInit(SkillPtr skill, FSMController* targetFSM, FSMController* attackerFSM,
                   std::function<void()> checkThrowbleObjIsDisableFunc) {
        Skill = std::move(skill);
        TargetFSM = targetFSM;
        AttackerFSM = attackerFSM;
        CheckThrowbleObjIsDisableFunc = std::move(checkThrowbleObjIsDisableFunc);
    }
};

class ActivateSplashAttackMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(ActivateSplashAttackMessage, ActivateSplashAttackMessage)
    FSMRef BaseAttackController;
    // A callable instead of a unit, so the choice falls when the receiver calls it and not when
    // the message is filled. Whatever it captures must still be alive then.
    std::function<FSMController*()> BestHPColleageGetter;
    SkillPtr SplashSkillInfo;
    FSMRef BaseTargetController;
    float BaseAttackDamage = 0;
    bool SkillActivateFlag = false;
    // Writes all six fields, so nothing of an earlier splash stays in a reused instance. The
    // target is the second argument and the attacking unit the fifth.
    void LaterInit(SkillPtr splashSkillInfo, FSMController* baseTargetController, float baseAttackDamage,
                   bool skillActivateFlag, FSMController* baseAttackController,
                   std::function<FSMController*()> bestHPColleageGetter) {
        SplashSkillInfo = std::move(splashSkillInfo);
        BaseTargetController = baseTargetController;
        BaseAttackDamage = baseAttackDamage;
        SkillActivateFlag = skillActivateFlag;
        BaseAttackController = baseAttackController;
        BestHPColleageGetter = std::move(bestHPColleageGetter);
    }
};

class AttackAnimMessageForAttackProcess : public Message {
public:
    BATTLE_MESSAGE_TYPE(AttackAnimMessageForAttackProcess, AttackAnimEndMessageForAttackProcess)
};

class AttackAnimEndMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(AttackAnimEndMessage, AttackAnimEndMessage)
};

class HitAnimEndMessageForAttackAnimSave : public Message {
public:
    BATTLE_MESSAGE_TYPE(HitAnimEndMessageForAttackAnimSave, HitAnimEndMessageForAttackAnimSave)
};

// A message, despite its name: it makes a homing shot look for a new target and fly on, or return
// to its pool when there is none.
class BackToTheHomingState : public Message {
public:
    BATTLE_MESSAGE_TYPE(BackToTheHomingState, BackToTheHomingState)
};

// Also a message and not a state; KnockBackState is the state that acts on it.
class GoToKnockBackState : public Message {
public:
    BATTLE_MESSAGE_TYPE(GoToKnockBackState, GoToKnockBackState)
    FSMRef Attacker;
    SkillPtr AttachedSkill;
    bool HitAnimEndWaitFlag = false;
    void LaterInit(FSMController* attacker, SkillPtr attachedSkill, bool hitAnimEndWaitFlag);
};

// MakeMessage returns null for this type, so an instance cannot be had through MessagePool::Get,
// which dereferences the result.
class AttackAnimEndMessageByAnimManager : public Message {
public:
    BATTLE_MESSAGE_TYPE(AttackAnimEndMessageByAnimManager, AttackAnimEndMessageByAnimManager)
};

// KnockBackState answers this by asking for its own removal, MoveToEnemyState by making a new
// path. Neither reads NavMeshSamplePosition.
class RigidMoveEndMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(RigidMoveEndMessage, RigidMoveEndMessage)
    engine::Vector3 NavMeshSamplePosition;
    void LaterInit(const engine::Vector3& navMeshSamplePosition);
};

class RemoveSubState : public Message {
public:
    BATTLE_MESSAGE_TYPE(RemoveSubState, RemoveSubState)
};

class KnockBackEndMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(KnockBackEndMessage, KnockBackEndMessage)
};

class AttackEffectOnMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(AttackEffectOnMessage, AttackEffectOnMessage)
};

class DeadAnimEndMessage : public Message {
public:
    BATTLE_MESSAGE_TYPE(DeadAnimEndMessage, DeadAnimEndMessage)
};

#undef BATTLE_MESSAGE_TYPE

// Declared with the vocabulary but without a type of their own; nothing creates them.
class GoToAttackInContinuouslyMessage : public Message {
public:
    // This class and the two after it share the Attack tag, so MessageType cannot tell them apart
    // and must not be used to choose a cast.
    GoToAttackInContinuouslyMessage() : Message(EMessageType::Attack) {}
};
class GoToMoveToEnemyInContinuouslyMessage : public Message {
public:
    GoToMoveToEnemyInContinuouslyMessage() : Message(EMessageType::Attack) {}
    FSMRef BaseTargetController;
};
class TargetChangeToCommanderTargetMessage : public Message {
public:
    TargetChangeToCommanderTargetMessage() : Message(EMessageType::Attack) {}
    FSMRef NewTarget;
};

// The message is passed by reference and still belongs to the sender, so an implementation must
// not keep its address.
class IMessageReciveFunct {
public:
    virtual ~IMessageReciveFunct() = default;
    virtual void ReceiveMessage(Message& message) = 0;
};

// One instance per message type, made on first request and reused after.
class MessagePool {
public:
    void Init();
    // Null for the types without a class (0, 19, 22); nothing asks for them.
    Message* GetMessage(EMessageType type);
    // The cast holds only while MakeMessage returns an M for M::kType, so a new message class
    // needs its case there as well. The type must also have an instance to give, because the
    // pointer is dereferenced unchecked.
    template <class M>
    M& Get() {
        return static_cast<M&>(*GetMessage(M::kType));
    }
    static std::unique_ptr<Message> MakeMessage(EMessageType type);

private:
    // Indexed by the numeric value of EMessageType. A slot is empty until its type is first
    // requested, and the pool owns what is in it.
    std::unique_ptr<Message> _messagePoolList[kMessageTypeCount];
};

}  // namespace BattleGame
