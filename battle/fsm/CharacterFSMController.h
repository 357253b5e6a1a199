#pragma once
// A unit's state machine: builds its data, states and sensing volumes at battle start, advances
// it every frame, watches its physics body every physics step, and is its single message entry.
#include "battle/fsm/FSMController.h"
#include "engine/physics/Collider.h"

namespace BattleGame {

class TriggerController;

class CharacterFSMController : public FSMController {
public:
    // ---- fields ----
    int _unitTableIndex = 0;  // 0: unset, row 1 is used
    int _charLevel = 0;       // 0: level 1
    engine::Ref<engine::SphereCollider> _attackInTriggerCollider;
    engine::Ref<engine::SphereCollider> _attackOutTriggerCollider;
    engine::RoutineHandle _materialHitEffectRoutine;
    engine::Ref<engine::GameObject> AttackTrigger;
    EState StartState = EState::MoveToEnemy;
    engine::Ref<BattleGame::TriggerController> TriggerHub;
    EState EnumOFLastState = EState::None;
    engine::RoutineHandle _attackEffectRoutine;

    int UnitTableIndex() const { return _unitTableIndex; }
    bool RigidMoveFlag() const { return _rigidMoveFlag; }

    // ---- virtual operations ----
    void ReceiveMessage(Message& message) override;
    // False when the unit cannot be set up (no row for its id, no "AttackTrigger" or capsule):
    // the reason is logged and the unit is deactivated.
    void Init() override;
    void InitTargetCollider() override;
    void InitCharacterData() override;
    void InitState() override;

    // Whether the last Init built the unit.
    bool InitSucceeded() const { return _initSucceeded; }

    void GameStart();
    void SetUnitTableID();
    void SetUnitTableIndex(int id) { _unitTableIndex = id; }
    void SetUnitLevel(int level) { _charLevel = level; }
    void MakeHitMaterialEffect();
    // Animation events, called by name from the clips.
    void SendAttackProcessStartMessage();
    void SendDeathAnimEndMessage();

    // ---- engine callbacks ----
    void OnFrame() override;
    void OnPhysicsStep() override;

private:
    void ReceiveStateChangeMessage(Message& message);
    engine::Routine RoutineForAttackEffect();
    engine::Routine WaitRoutineForDeadAnimEndMessage();
    void FailInit(const std::string& reason);

    bool _rigidMoveFlag = false;
    bool _initSucceeded = false;
    // Set by FailInit: the rest of the set-up is skipped.
    bool _initFaulted = false;
    // Time under physics control at rest without ground (for the recovery).
    float _restWithoutGroundTime = 0;
};

}  // namespace BattleGame
