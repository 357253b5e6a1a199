#pragma once
// A battle actor's body and view: navigation agent, physics body, turning, the switch between
// navigation and physics control, the ground and fall checks; and the presentation side
// (animation requests, effect objects, team colour). One record per actor, a serialised part of
// its template (the template may set PhysicsCollider).
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "battle/RefSet.h"
#include "battle/units/UnitEnums.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"

namespace BattleGame {

class FSMController;
class CharacterFSMController;
class InGameCharUI;
enum class ECampSort : int;

class ObjModelBase {
public:
    // ---- set-up ----
    void Init(engine::GameObject* gameModel);
    void InitNavigator();
    void InitRigidbody();

    // ---- movement and control (units) ----
    void MakeMovableState(const std::function<void()>& actionOnEnd = {});
    void MakeNonMovableState();
    void MakeIdle();
    void MakeMoveComponentDisable();
    bool NavAgentEnableFlag() const;
    engine::Vector3 GetNavAgentPosition() const;
    void MakePath(const engine::Vector3& position);
    bool CheckNavIsExistTowardsTargetPosition(const engine::Vector3& targetosition, engine::NavMeshHit& hitInfo);
    void UpdateNavSpeed(float moveSpeed);
    void RotateToTarget(FSMController* targetSoldier);
    void MakeModelPhysicControllState();
    void MakeModelNavControllState();
    engine::Rigidbody* MakeKnockBack(const engine::Vector3& knockBackDirection);
    ERigidMoveState CheckModelIsNotOnNaveMesh(engine::Vector3& hittedPosition);
    bool CheckFallenDeath() const;
    // The ground check's test of one gap: on the ground unless the single-precision gap exceeds
    // the double-precision bound, or the owner's height less twice the capsule height exceeds it.
    static bool GapOnGround(float gap, double bound, float ownerY, float capsuleHeight);
    engine::Rigidbody* RigidBodyProperty() const { return _rigidBody.get(); }
    void AddTargetToFuselageCollisionTargetList(CharacterFSMController* newTarget);
    void RemoveTargetToFuselageCollisionTargetList(CharacterFSMController* removeTarget);
    engine::NavAgent* GetNavAgent() const { return _navMeshAgent.get(); }

    // ---- projectile movement ----
    void ThrowObject(const engine::Vector3& throwDirection);
    void RotateToTargetInOneStep(const engine::Vector3& targetDir, bool debug = false);
    void RotateToTargetForHoming(const engine::Vector3& targetDir);

    // ---- presentation (ObjModelPresentation.cpp) ----
    void MakeMaterialInfo(engine::GameObject* inputObj, ECampSort inputCampSort);
    engine::Routine MakeMaterialRoutine();
    void PlayAanimation(EAnimState animState);
    void Attack();
    void Move();
    void Idle();
    void Hit();
    void Dead();
    void ShowHitEffect(EHitEffect hitEnum);
    void ShowFireFX();
    static engine::Routine FXPlayRoutine(engine::Ref<engine::ParticleSystem> particle);
    void TurnOnAttackEffect();
    void TurnOffAttackEffect();
    void FindShotPosition(engine::GameObject* sourceObj);
    void FindShotTargetPosition(engine::GameObject* sourceObj);
    void FindAttackEffect(engine::GameObject* sourceObj);
    void MakeAndAttachDeathEffect();
    void InitInGameUI();
    // The hit flash's pieces: every recorded colour back, and one step of "_Color" plus the team
    // colour at the given alpha.
    void RestoreMaterialColors();
    void StepMaterialColors(float teamAlpha);

    // ---- fields ----
    RefSet<CharacterFSMController> _fuselageCollisionTargetList;
    EAnimState CurrentAnimState = EAnimState::Idle;
    std::map<EHitEffect, engine::Ref<engine::ParticleSystem>> _hitDic;
    engine::Ref<engine::GameObject> _attackEffect;
    engine::Ref<engine::ParticleSystem> _hitFX;
    engine::Ref<engine::ParticleSystem> _fireFX;
    engine::Ref<engine::ParticleSystem> _deathFX;
    engine::NavMeshHit _navMeshHit;
    std::vector<engine::Color> _originColorList;
    std::vector<engine::Color> _colorDiffList;
    std::vector<std::shared_ptr<engine::Material>> _materialList;
    std::vector<engine::Color> _teamColorList;
    std::vector<float> _teamColorDiffList;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::NavAgent> _navMeshAgent;
    engine::NavMeshPath _selectedPath;
    engine::NavMeshHit _hitInfo;
    engine::Ref<engine::Rigidbody> _rigidBody;
    engine::Ref<engine::GameObject> GameModel;
    engine::Ref<engine::GameObject> ShotPosition;
    engine::Ref<engine::GameObject> ShotTargetPosition;
    bool GetMovaeAnimState = false;
    bool GetAttackAnimState = false;
    float _maxR = 6.2831855f;
    bool _reservedForNavFlag = false;
    bool _stopFlag = false;
    engine::Ref<engine::CapsuleCollider> PhysicsCollider;
    engine::Ref<InGameCharUI> inGameStatusControllUI;
    engine::Ref<FSMController> _fsmController;
    engine::Ref<CharacterFSMController> _chaFsmController;

    static constexpr const char* _idleAnimTrigger = "Idle";
    static constexpr const char* _moveAnimTrigger = "Move";
    static constexpr const char* _attackAnimTrigger = "Attack";
    static constexpr const char* _hitAnimTrigger = "Hit";
    static constexpr const char* _deadAnimTrigger = "Dead";
};

// Animator state behaviours on the attack and hit states of the units' controllers.
class AttackAnimStateMachine : public engine::StateMachineBehaviour {
public:
    void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
    engine::Ref<FSMController> _fsmController;
};

class HitAnimStateMachine : public engine::StateMachineBehaviour {
public:
    void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
};

class EndingAnimShowState : public engine::StateMachineBehaviour {};

}  // namespace BattleGame
