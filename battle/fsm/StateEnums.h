/*
 * Numbers the states and the messages by which controllers and states address each other, with
 * every value written out so that inserting an entry does not silently shift the rest.
 */
#pragma once
// State ids and message types of the battle's state machines.

namespace BattleGame {

enum class EState : int {
    // Lies outside the real states, which run from 0 to 11.
    None = -1,
    Attack = 0,
    MoveToEnemy = 1,
    Hit = 2,
    Dead = 3,
    Idle = 4,
    KnockBackState = 5,
    Stun = 6,
    TriggeredIdleState = 7,
    MoveToTargetState = 8,
    HitToTargetAndDisappearState = 9,
    MoveToTargetByHomingState = 10,
    HitProcessStateForEletronicWave = 11,
};

enum class EMessageType : int {
    Attack = 0,
    TargetCandidateComeMessage = 1,
    TargetCandidateOutMessage = 2,
    GoToAttackMessage = 3,
    GoToMoveToEnemyMessage = 4,
    GoToIdleMessage = 5,
    HitMessage = 6,
    GoToDeadMessage = 7,
    TargetChangeMessage = 8,
    SetTargetDirectionToThrownObj = 9,
    GoToStunMessage = 10,
    StatusControllMessage = 11,
    GoToHitToTargetAndDisappearStateMessage = 12,
    ActivateSplashAttackMessage = 13,
    AttackAnimEndMessageForAttackProcess = 14,
    AttackAnimEndMessage = 15,
    HitAnimEndMessageForAttackAnimSave = 16,
    BackToTheHomingState = 17,
    GoToKnockBackState = 18,
    AttackAnimEndMessageByAnimManager = 19,
    RigidMoveEndMessage = 20,
    RemoveSubState = 21,
    MoveStartMessage = 22,
    KnockBackEndMessage = 23,
    AttackEffectOnMessage = 24,
    DeadAnimEndMessage = 25,
};

// One past the last message type: the values run from 0 to 25 without a gap, so a type added as 26
// needs 27 here.
inline constexpr int kMessageTypeCount = 26;

const char* StateName(EState state);

}  // namespace BattleGame
