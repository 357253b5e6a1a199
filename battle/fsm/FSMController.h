#pragma once
// The base of every battle actor's state machine: its states, one current state, one sub-state
// slot, the message pool, the status-effect registry and the single message entry.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/fsm/Messages.h"
#include "battle/fsm/StateEnums.h"
#include "battle/units/ObjDataBase.h"
#include "battle/units/ObjModelBase.h"
#include "battle/units/StatusController.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"

namespace BattleGame {

class StateBase;

class FSMController : public engine::Behaviour, public IMessageReciveFunct {
public:
    FSMController();
    ~FSMController() override;

    // ---- fields ----
    StateBase* _currentState = nullptr;
    StateBase* SubState = nullptr;
    EState EnumOFCurrentState = EState::None;
    std::vector<std::function<void()>> _makerDisableStatusControllerFuncList;
    engine::Ref<engine::CapsuleCollider> CapsuleTargetFuseleageCollider;
    std::unique_ptr<BattleGame::MessagePool> MessagePool;
    std::unique_ptr<BattleGame::StatusControllerManager> StatusControllerManager;
    std::map<EState, std::unique_ptr<StateBase>> _stateInstanceList;
    ObjDataBase ObjDataBaseProperty;
    ObjModelBase ObjModelBaseProperty;
    std::map<EHitEffect, engine::RoutineHandle> _lastRoutineDic;
    engine::RoutineHandle _lastAttackFXRoutine;
    engine::RoutineHandle _carveHoleRemoveRoutine;
    bool DebugFlag = false;

    // ---- virtual operations ----
    void ReceiveMessage(Message&) override {}
    virtual void Init();
    virtual void InitTargetCollider() {}
    virtual void InitCharacterData();
    virtual void InitState() {}

    // ---- operations ----
    void ChangeState(StateBase* newState);
    // The state object of an id, or null before InitState.
    StateBase* GetState(EState id) const;
    StateBase* CurrentState() const { return _currentState; }
    void UpdateForStatusController(float deltaTime);
    // Sub-state's and then current state's after-frame step.
    void OnAfterFrame() override;
    using ParticleRoutineFactory = std::function<engine::Routine(engine::Ref<engine::ParticleSystem>)>;
    void HitFXRoutineDelegater(const ParticleRoutineFactory& factory, engine::ParticleSystem* particle, EHitEffect kind);
    void AttackFXRoutineDelegater(const ParticleRoutineFactory& factory, engine::ParticleSystem* particle);
    void CarveHoleRemoveRoutineDelegater(const std::function<engine::Routine()>& factory);
    void MakeLog(const std::string& text) const;
    void StopRoutineDelegater() {}
    // Typed access to this actor's pooled messages (the pool must exist).
    template <class M>
    M& GetMessage() {
        return MessagePool->Get<M>();
    }
    bool HasMessagePool() const { return MessagePool != nullptr; }

private:
    // The running effects as they stood when the status tick began (kept to reuse its storage).
    std::vector<StatusController*> _statusTickList;
};

}  // namespace BattleGame
