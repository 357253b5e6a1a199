/*
 * Specialises a thrown projectile into one with two states, homing flight and impact. Its
 * overrides choose the body capsule, rebuild the data and the state table, and pass incoming
 * messages to the chase handler. Set-up ends with the flight state selected.
 */
#include "battle/combat/HomingObject.h"

#include <memory>

#include "battle/fsm/HitToTargetAndDisappearState.h"
#include "battle/fsm/MoveToTargetByHomingState.h"
#include "engine/Log.h"

namespace BattleGame {

void HomingObject::ReceiveMessage(Message& message) {
    // The resumption after a piercing hit included, so a Chase2 shot homes on.
    ChaseHandler(message);
}

void HomingObject::InitTargetCollider() {
    engine::CapsuleCollider* capsule = CapsuleTargetFuseleageCollider.get();
    if (!capsule) {
        capsule = GetComponent<engine::CapsuleCollider>();
        if (capsule)
            engine::Log::Warning("{0}: no body capsule set on the homing projectile; its own capsule is used",
                                 name());
        else
            engine::Log::Error("{0}: the homing projectile has no capsule collider; it will strike nothing",
                               name());
    }
    // Also reached with null, after the error is logged, when neither lookup finds a capsule.
    ArmBodyCapsule(capsule);
}

void HomingObject::InitCharacterData() {
    ThrowbleObject::InitCharacterData();
    StatusControllerManager = std::make_unique<BattleGame::StatusControllerManager>(this);
    // Cleared after the base set-up, so no skill listed there stays on the projectile.
    ObjDataBaseProperty.SkillList.clear();
}

void HomingObject::InitState() {
    // The map owns the states through unique_ptr, so these are set to null before clear() destroys
    // what they may point to.
    _currentState = nullptr;
    SubState = nullptr;
    _stateInstanceList.clear();
    EnumOFCurrentState = EState::MoveToTargetByHomingState;
    _stateInstanceList[EState::MoveToTargetByHomingState] = std::make_unique<MoveToTargetByHomingState>(this);
    EnumOFCurrentState = EState::HitToTargetAndDisappearState;
    _stateInstanceList[EState::HitToTargetAndDisappearState] =
        std::make_unique<HitToTargetAndDisappearState>(this);
    EnumOFCurrentState = EState::MoveToTargetByHomingState;
    _currentState = GetState(EState::MoveToTargetByHomingState);
}

}  // namespace BattleGame
