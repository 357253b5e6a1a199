#include "battle/fsm/FSMController.h"

#include "battle/fsm/StateBase.h"
#include "engine/Log.h"

namespace BattleGame {

// Everything heavy (pool, registry, states) is made by Init, so a placed actor costs little.
FSMController::FSMController() = default;
FSMController::~FSMController() = default;

void FSMController::Init() {
    StatusControllerManager = std::make_unique<BattleGame::StatusControllerManager>(this);
    MessagePool = std::make_unique<BattleGame::MessagePool>();
    MessagePool->Init();
    InitCharacterData();
    InitState();
    InitTargetCollider();
    if (_currentState) _currentState->OnStateEnter();
}

void FSMController::InitCharacterData() {
    ObjModelBaseProperty.Init(gameObject());
    ObjDataBaseProperty.Init(nullptr);
}

void FSMController::ChangeState(StateBase* newState) {
    // Before InitState there is nothing to leave; a null target would leave the actor stateless.
    if (!_currentState || !newState) return;
    _currentState->OnStateExit();
    _currentState = newState;
    newState->OnStateEnter();
}

StateBase* FSMController::GetState(EState id) const {
    auto it = _stateInstanceList.find(id);
    return it == _stateInstanceList.end() ? nullptr : it->second.get();
}

void FSMController::UpdateForStatusController(float deltaTime) {
    _makerDisableStatusControllerFuncList.clear();
    if (!StatusControllerManager || StatusControllerManager->ActivatedStatusControllerList().empty()) return;
    // A tick may send messages that start or restart effects, so walk a copy of the running list.
    _statusTickList = StatusControllerManager->ActivatedStatusControllerList();
    for (StatusController* controller : _statusTickList) {
        if (controller->UpdateStateController(deltaTime)) continue;
        _makerDisableStatusControllerFuncList.push_back([controller] {
            // Re-applied during this pass: it runs on and must stay in the list.
            if (!controller->Enabled()) controller->MakeDisableStatusController();
        });
    }
    for (std::size_t i = 0; i < _makerDisableStatusControllerFuncList.size(); ++i) {
        auto action = _makerDisableStatusControllerFuncList[i];
        action();
    }
}

void FSMController::OnAfterFrame() {
    if (!_currentState) return;
    _currentState->OnSubStateLateUpdate();
    _currentState->OnStateLateUpdate();
}

void FSMController::HitFXRoutineDelegater(const ParticleRoutineFactory& factory,
                                          engine::ParticleSystem* particle, EHitEffect kind) {
    auto it = _lastRoutineDic.find(kind);
    if (it != _lastRoutineDic.end() && it->second.valid()) StopRoutine(it->second);
    _lastRoutineDic[kind] = StartRoutine(factory(engine::Ref<engine::ParticleSystem>(particle)));
}

void FSMController::AttackFXRoutineDelegater(const ParticleRoutineFactory& factory,
                                             engine::ParticleSystem* particle) {
    if (_lastAttackFXRoutine.valid()) StopRoutine(_lastAttackFXRoutine);
    _lastAttackFXRoutine = StartRoutine(factory(engine::Ref<engine::ParticleSystem>(particle)));
}

void FSMController::CarveHoleRemoveRoutineDelegater(const std::function<engine::Routine()>& factory) {
    if (_carveHoleRemoveRoutine.valid()) StopRoutine(_carveHoleRemoveRoutine);
    _carveHoleRemoveRoutine = StartRoutine(factory());
}

void FSMController::MakeLog(const std::string& text) const {
    if (DebugFlag) engine::Log::Info("{0} {1}", name(), text);
}

}  // namespace BattleGame
