/*
 * Sets a unit up, routes its messages and drives its states. Init loads the data, builds the
 * states and then the colliders, in that order, and a failure switches the unit off.
 * ReceiveMessage either handles a message, forwards it to the current state or passes it to
 * ReceiveStateChangeMessage, where states change. OnFrame updates status effects, then the state
 * and sub-state, while OnPhysicsStep watches a pushed body until it can return to navigation. The
 * current-state pointer ties these together: while it is null, frames and state changes do
 * nothing.
 */
#include "battle/fsm/CharacterFSMController.h"

#include <memory>
#include <string>

#include "app/data/DesignTables.h"
#include "battle/combat/Sensing.h"
#include "battle/combat/TagAndLayerInfo.h"
#include "battle/fsm/StateBase.h"
#include "battle/fsm/UnitStates.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Rigidbody.h"

namespace BattleGame {

namespace {

// Below this squared speed a body counts as at rest.
constexpr float kRestSqrSpeed = 0.0001f;
// A body at rest without ground for this long is put back on the mesh (or dies).
constexpr float kGroundlessRestLimit = 1.0f;
// How far from a stranded body the mesh is searched; beyond it the unit dies.
constexpr float kRecoverySampleDistance = 3.0f;
constexpr float kAttackEffectSeconds = 1.8f;
// The wait between the death animation's event and the message that tells the state about it.
constexpr float kDeadAnimEndWaitSeconds = 3.0f;

template <class State>
void BuildState(CharacterFSMController& unit, EState id) {
    // States collect the skills of the id in EnumOFCurrentState while they are built.
    unit.EnumOFCurrentState = id;
    // The map owns the state; _currentState and SubState only point into it. Storing under an id
    // already present destroys the older state.
    unit._stateInstanceList[id] = std::make_unique<State>(&unit);
}

// Every other camp value is treated as the enemy side when layers are chosen.
bool IsCampPlayer(ECampSort camp) {
    return camp == ECampSort::Player;
}

}  // namespace

// ---- set-up ----

void CharacterFSMController::Init() {
    // Both flags are reset so that a set-up can be repeated after a failed or finished one.
    _initSucceeded = false;
    _initFaulted = false;
    StatusControllerManager = std::make_unique<BattleGame::StatusControllerManager>(this);
    MessagePool = std::make_unique<BattleGame::MessagePool>();
    MessagePool->Init();

    InitCharacterData();
    // FailInit has already switched the object off; going on would build states on data that was
    // never loaded.
    if (_initFaulted) return;
    // The states come after the data because they are built for a filled unit, and the colliders
    // come last as they take camp, ranges and the solid collider from it.
    InitState();
    InitTargetCollider();
    if (_initFaulted) return;

    ObjModelBaseProperty.InitNavigator();
    ObjModelBaseProperty.InitRigidbody();
    ObjModelBaseProperty.InitInGameUI();

    _rigidMoveFlag = false;
    _restWithoutGroundTime = 0;
    _initSucceeded = true;
    // The start state is entered directly, with no state to leave. GameStart enters it a second
    // time when play begins.
    if (_currentState) _currentState->OnStateEnter();
}

void CharacterFSMController::InitCharacterData() {
    ObjModelBaseProperty.Init(gameObject());
    // Speed changes in the data reach the navigator through this callback, so the data object
    // needs no knowledge of the model.
    ObjDataBaseProperty.Init([this](float speed) { ObjModelBaseProperty.UpdateNavSpeed(speed); });
    StatusControllerManager = std::make_unique<BattleGame::StatusControllerManager>(this);

    // An index of 0 becomes 1 and any level below 1 becomes 1, so a level of 0 or -3 loads as
    // level 1.
    if (_unitTableIndex == 0) _unitTableIndex = 1;
    if (_charLevel < 1) _charLevel = 1;
    // The level step is handed over as a callback, which leaves its timing to the table load. A
    // missing row fails the whole set-up.
    if (!ObjDataBaseProperty.InitByTable(_unitTableIndex,
                                         [this] { ObjDataBaseProperty.InitByLevel(_charLevel); })) {
        FailInit("no unit-table row for id " + std::to_string(_unitTableIndex));
        return;
    }

    engine::GameObject* model = ObjModelBaseProperty.GameModel.get();
    // Only ranged units need a muzzle. The unit object stands in for a missing one, so the
    // line-of-fire check in AttackState finds an origin.
    if (ObjDataBaseProperty.RangeAttackFlag) {
        ObjModelBaseProperty.FindShotPosition(model);
        if (!ObjModelBaseProperty.ShotPosition) {
            engine::Log::Error(name() + "에 슛포지션이 존재하지 않습니다.");
            ObjModelBaseProperty.ShotPosition = gameObject();
        }
    }
    ObjModelBaseProperty.FindShotTargetPosition(model);
    if (!ObjModelBaseProperty.ShotTargetPosition && model) {
        // Hits and projectiles need a point on the unit: the model stands in.
        engine::Log::Error(name() + "에 ShotTargetPosition이 존재하지 않습니다. 모델 오브젝트를 대신 사용합니다.");
        ObjModelBaseProperty.ShotTargetPosition = model;
    }
    ObjModelBaseProperty.FindAttackEffect(model);
    ObjModelBaseProperty.MakeAndAttachDeathEffect();

    if (model)
        model->SetLayer(IsCampPlayer(ObjDataBaseProperty.CampSort) ? TagAndLayerInfo::PlayerUnitObjLayer
                                                                    : TagAndLayerInfo::EnemyUnitObjLayer);
}

void CharacterFSMController::InitState() {
    // The old states go with the old dictionary: nothing may point at them any more.
    _currentState = nullptr;
    // The sub-state points into the same map, so it has to be dropped before the map is cleared.
    SubState = nullptr;
    _stateInstanceList.clear();

    BuildState<MoveToEnemyState>(*this, EState::MoveToEnemy);
    BuildState<AttackState>(*this, EState::Attack);
    BuildState<DeadState>(*this, EState::Dead);
    BuildState<IdleState>(*this, EState::Idle);
    BuildState<KnockBackState>(*this, EState::KnockBackState);
    BuildState<HitState>(*this, EState::Hit);
    BuildState<StunState>(*this, EState::Stun);
    BuildState<TriggeredIdleState>(*this, EState::TriggeredIdleState);

    // Building left the id of the last state built here, TriggeredIdleState, so the real start id
    // has to be put back before it is used.
    EnumOFCurrentState = StartState;
    _currentState = GetState(StartState);
    if (!_currentState) engine::Log::Warning("{0}: start state {1} is not a unit state", name(), StateName(StartState));
}

void CharacterFSMController::InitTargetCollider() {
    // The child is found by its exact name. It is required, as is its capsule: without either the
    // unit cannot be hit, and set-up fails.
    engine::Transform* triggerTransform = transform()->Find("AttackTrigger");
    if (!triggerTransform) {
        FailInit("the template has no child \"AttackTrigger\"");
        return;
    }
    engine::GameObject* trigger = triggerTransform->gameObject();
    auto* capsule = trigger->GetComponent<engine::CapsuleCollider>();
    if (!capsule) {
        FailInit("어택트리거 더미 안에 캡슐컬리더가 제대로 세팅되지 않았습니다.");
        return;
    }
    // AttackState compares the object its ray hits with this reference, so a target without it can
    // never be found in the line of fire.
    AttackTrigger = trigger;
    const bool player = IsCampPlayer(ObjDataBaseProperty.CampSort);

    // A second set-up in the same scene reuses the body and the link made by the first.
    auto* triggerBody = trigger->GetComponent<engine::Rigidbody>();
    if (!triggerBody) triggerBody = trigger->AddComponent<engine::Rigidbody>();
    // Kinematic, so forces do not carry the trigger away from the unit it belongs to.
    triggerBody->SetKinematic(true);
    auto* link = trigger->GetComponent<TriggerToFSM>();
    if (!link) link = trigger->AddComponent<TriggerToFSM>();
    // Run on reuse as well, so the link points at this controller after every set-up.
    link->Init(this);
    trigger->SetLayer(player ? TagAndLayerInfo::PlayerFuselageLayer : TagAndLayerInfo::EnemyFuselageLayer);

    // The unit object's own volumes would stand in for the fuselage; the solid body capsule stays.
    const engine::CapsuleCollider* solid = ObjModelBaseProperty.PhysicsCollider.get();
    // The capsule is spared if it is the solid one, which the physics movement still needs.
    if (auto* own = GetComponent<engine::CapsuleCollider>(); own && own != solid) engine::Destroy(own);
    if (auto* own = GetComponent<engine::SphereCollider>()) engine::Destroy(own);

    CapsuleTargetFuseleageCollider = capsule;
    capsule->SetEnabled(true);
    capsule->SetTrigger(true);

    // Finds the named child or creates it, so repeated set-ups do not pile up copies. The local
    // position is reset to keep the sphere centred on the unit.
    auto sphereChild = [this](const char* childName) -> engine::GameObject* {
        engine::Transform* existing = transform()->Find(childName);
        engine::GameObject* go = existing ? existing->gameObject() : engine::GameObject::Create(childName, transform());
        go->transform()->SetLocalPosition(engine::Vector3::zero);
        return go;
    };

    engine::GameObject* inObject = sphereChild("AttackInTrigger");
    auto* in = inObject->GetComponent<AttackInTrigger>();
    // A trigger that already has its sphere only gets the owner and the current range. One without
    // a sphere goes through Init, which supplies the collider.
    if (in && in->SphereTargetCollider) {
        in->_owenerCharacter = this;
        in->SphereTargetCollider->SetRadius(ObjDataBaseProperty.AttackEntranceRange);
        _attackInTriggerCollider = in->SphereTargetCollider;
    } else {
        if (!in) in = inObject->AddComponent<AttackInTrigger>();
        _attackInTriggerCollider = in->Init(this);
    }

    engine::GameObject* outObject = sphereChild("AttackOutTrigger");
    auto* out = outObject->GetComponent<AttackOutTrigger>();
    // Same pattern as the entrance sphere, but sized by the release range, so entering and leaving
    // can happen at different distances.
    if (out && out->SphereTargetCollider) {
        out->_owenerCharacter = this;
        out->SphereTargetCollider->SetRadius(ObjDataBaseProperty.AttackReleaseRange);
        _attackOutTriggerCollider = out->SphereTargetCollider;
    } else {
        if (!out) out = outObject->AddComponent<AttackOutTrigger>();
        _attackOutTriggerCollider = out->Init(this);
    }
}

// Clearing both state pointers makes later frames, GameStart and state changes harmless no-ops, on
// top of switching the object off.
void CharacterFSMController::FailInit(const std::string& reason) {
    engine::Log::Error("{0}: unit not set up, {1}", name(), reason);
    _initFaulted = true;
    _initSucceeded = false;
    _currentState = nullptr;
    SubState = nullptr;
    gameObject()->SetActive(false);
}

void CharacterFSMController::GameStart() {
    if (!_currentState) return;
    // Movement is allowed before the state is entered, because a state may forbid it again on
    // entry, as AttackState does.
    ObjModelBaseProperty.MakeMovableState();
    _currentState->OnStateEnter();
}

void CharacterFSMController::SetUnitTableID() {
    const std::string& objectName = name();
    for (const UnitTable& row : UnitTable::dicTable) {
        const std::string& path = row.ModelTemplate;
        // Keeps what follows the last slash: "Units/Knight" gives "Knight". Without a slash,
        // find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is kept.
        const std::string fileName = path.substr(path.find_last_of('/') + 1);
        // A row without a template names nothing (an empty name would match every object).
        if (fileName.empty() || objectName.find(fileName) == std::string::npos) continue;
        // The first matching row in table order wins, since the name only has to occur somewhere
        // in the object's name. With no match the index stays as it was.
        _unitTableIndex = row.TID;
        engine::Log::Info("CharacterFSMController,  유닛 초기화 tid:{0}", row.TID);
        return;
    }
}

void CharacterFSMController::MakeHitMaterialEffect() {
    // The running effect is stopped first, so two hits in quick succession do not leave two
    // routines working on the same material.
    StopRoutine(_materialHitEffectRoutine);
    _materialHitEffectRoutine = StartRoutine(ObjModelBaseProperty.MakeMaterialRoutine());
}

// ---- animation events ----

void CharacterFSMController::SendAttackProcessStartMessage() {
    // GetMessage draws on the pool, which exists only after Init, while animation events can
    // arrive at any time.
    if (!HasMessagePool()) return;
    ReceiveMessage(GetMessage<AttackAnimMessageForAttackProcess>());
    ReceiveMessage(GetMessage<AttackEffectOnMessage>());
}

void CharacterFSMController::SendDeathAnimEndMessage() {
    if (!HasMessagePool()) return;
    StartRoutine(WaitRoutineForDeadAnimEndMessage());
}

engine::Routine CharacterFSMController::RoutineForAttackEffect() {
    // Off before on restarts the effect. It also cleans up after a routine that was stopped during
    // its wait and so never reached its own switch-off.
    ObjModelBaseProperty.TurnOffAttackEffect();
    ObjModelBaseProperty.TurnOnAttackEffect();
    co_await engine::WaitSeconds{kAttackEffectSeconds};
    ObjModelBaseProperty.TurnOffAttackEffect();
}

engine::Routine CharacterFSMController::WaitRoutineForDeadAnimEndMessage() {
    co_await engine::WaitSeconds{kDeadAnimEndWaitSeconds};
    // Checked again because three seconds have passed since the event was accepted.
    if (HasMessagePool()) ReceiveMessage(GetMessage<DeadAnimEndMessage>());
}

// ---- messages ----

void CharacterFSMController::ReceiveMessage(Message& message) {
    auto passOn = [this, &message] {
        if (_currentState) _currentState->ReceiveMessageFromFSMController(message);
    };
    switch (message.MessageType) {
        case EMessageType::StatusControllMessage: {
            // The state hears of the message before the status takes hold, so it reacts under the
            // old conditions. A message without a skill enables nothing.
            passOn();
            auto& statusMessage = static_cast<StatusControllMessage&>(message);
            if (const Skill* skill = statusMessage.Skill.get(); skill && StatusControllerManager)
                StatusControllerManager->EnableStatusController(skill->StatusControl, skill->SkillTable, statusMessage);
            break;
        }
        case EMessageType::AttackAnimEndMessage:
            ObjModelBaseProperty.GetAttackAnimState = false;
            passOn();
            break;
        // These go straight to the state and bypass the Dead check in ReceiveStateChangeMessage.
        // DeadAnimEndMessage depends on that, as it is meant for a dead unit.
        case EMessageType::TargetCandidateComeMessage:
        case EMessageType::TargetCandidateOutMessage:
        case EMessageType::TargetChangeMessage:
        case EMessageType::AttackAnimEndMessageForAttackProcess:
        case EMessageType::HitAnimEndMessageForAttackAnimSave:
        case EMessageType::MoveStartMessage:
        case EMessageType::KnockBackEndMessage:
        case EMessageType::DeadAnimEndMessage:
            passOn();
            break;
        case EMessageType::RigidMoveEndMessage:
            _rigidMoveFlag = false;
            _restWithoutGroundTime = 0;
            engine::Log::Info(name() + "강체이동 끝남");
            // Navigation takes over again before the state is told, so the state can give movement
            // orders in its handler.
            ObjModelBaseProperty.MakeModelNavControllState();
            passOn();
            break;
        case EMessageType::RemoveSubState:
            // Without a sub-state there is nothing to remove and the message is dropped.
            if (_currentState && SubState) _currentState->RemoveSubState();
            break;
        case EMessageType::AttackEffectOnMessage:
            // A new attack restarts the effect's full time instead of letting the older routine
            // switch it off early.
            StopRoutine(_attackEffectRoutine);
            _attackEffectRoutine = StartRoutine(RoutineForAttackEffect());
            break;
        default:
            ReceiveStateChangeMessage(message);
            break;
    }
}

void CharacterFSMController::ReceiveStateChangeMessage(Message& message) {
    // Nothing leaves Dead; and before Init there is no state to change.
    if (EnumOFCurrentState == EState::Dead || !_currentState) return;
    auto passOn = [this, &message] {
        if (_currentState) _currentState->ReceiveMessageFromFSMController(message);
    };
    auto changeTo = [this](EState id) {
        // The id is set before the change, so code run during ChangeState already reads the new
        // one.
        EnumOFCurrentState = id;
        ChangeState(GetState(id));
    };
    switch (message.MessageType) {
        case EMessageType::GoToAttackMessage:
            // The change comes first, so the message reaches the new state, which reads its target
            // from it. Passed on earlier, it would go to the state being left.
            changeTo(EState::Attack);
            passOn();
            break;
        case EMessageType::GoToMoveToEnemyMessage:
            changeTo(EState::MoveToEnemy);
            passOn();
            break;
        case EMessageType::GoToIdleMessage:
            changeTo(EState::Idle);
            break;
        case EMessageType::HitMessage:
            // A hit is laid over the current state as a sub-state, so the unit keeps attacking or
            // moving underneath. During Hit or KnockBackState no further one is added, but the
            // message is still passed on.
            if (EnumOFCurrentState != EState::Hit && EnumOFCurrentState != EState::KnockBackState)
                _currentState->AddSubState(GetState(EState::Hit));
            passOn();
            break;
        case EMessageType::GoToDeadMessage:
            changeTo(EState::Dead);
            break;
        case EMessageType::GoToStunMessage:
            // Saved before changeTo overwrites the current id; afterwards the state before the
            // stun would be lost.
            EnumOFLastState = EnumOFCurrentState;
            changeTo(EState::Stun);
            break;
        case EMessageType::GoToKnockBackState:
            _currentState->AddSubState(GetState(EState::KnockBackState));
            passOn();
            break;
        default:
            break;
    }
}

// ---- engine callbacks ----

void CharacterFSMController::OnFrame() {
    if (!_currentState) return;
    const float dt = engine::Time::deltaTime();
    UpdateForStatusController(dt);
    // Checked again because a status effect may have ended in a failed or cleared state during the
    // line above.
    if (_currentState) _currentState->OnStateUpdate();
    if (SubState) SubState->OnStateUpdate();
    // Added after the update, so a new attack sees time only up to the previous frame. With steps
    // of 0.25 seconds and AttackSpeed 2, an attack in one frame is followed by the next two frames
    // later. The time also grows while the unit moves or is stunned.
    ObjDataBaseProperty.AttackCoolTime += dt;
}

void CharacterFSMController::OnPhysicsStep() {
    engine::Rigidbody* body = ObjModelBaseProperty.RigidBodyProperty();
    if (!body || !HasMessagePool()) return;
    if (!_rigidMoveFlag) {
        // The limit is a squared speed: 0.0001 means 0.01 units per second. A body at 0.02 gives
        // 0.0004 and switches the unit from navigation to physics.
        if (body->velocity().sqrMagnitude() <= kRestSqrSpeed) return;
        ObjModelBaseProperty.MakeModelPhysicControllState();
        _rigidMoveFlag = true;
        _restWithoutGroundTime = 0;
    }

    if (body->velocity().sqrMagnitude() > kRestSqrSpeed) {
        _restWithoutGroundTime = 0;
        // While the body moves, only falling to its death is checked; landing is judged once it
        // has come to rest.
        if (ObjModelBaseProperty.CheckFallenDeath()) ReceiveMessage(GetMessage<GoToDeadMessage>());
        return;
    }

    engine::Vector3 ground;
    const ERigidMoveState result = ObjModelBaseProperty.CheckModelIsNotOnNaveMesh(ground);
    // Both results mean there is ground below, so the push is over. The handler of
    // RigidMoveEndMessage clears the flag and the next push starts afresh.
    if (result == ERigidMoveState::NotOnNavOnGround || result == ERigidMoveState::OnNavOnGround) {
        auto& end = GetMessage<RigidMoveEndMessage>();
        end.LaterInit(ground);
        ReceiveMessage(end);
        return;
    }

    // At rest with no ground the check would repeat for ever: after a while put the unit back on
    // the mesh nearby, or let it die when there is no mesh near. A dead body is the Dead state's.
    if (EnumOFCurrentState == EState::Dead) return;
    _restWithoutGroundTime += engine::Time::deltaTime();
    // Summed fixed steps fall a rounding short of the limit; half a step of slack absorbs that.
    if (_restWithoutGroundTime + 0.5f * engine::Time::deltaTime() < kGroundlessRestLimit) return;
    _restWithoutGroundTime = 0;
    engine::NavMeshHit onMesh;
    if (engine::NavMesh::SamplePosition(transform()->position(), onMesh, kRecoverySampleDistance,
                                        engine::NavAreas::AllAreas)) {
        // The unit is moved before the message, because its handler hands control back to
        // navigation, which has to start from a point on the mesh.
        transform()->SetPosition(onMesh.position);
        auto& end = GetMessage<RigidMoveEndMessage>();
        end.LaterInit(onMesh.position);
        ReceiveMessage(end);
    } else {
        ReceiveMessage(GetMessage<GoToDeadMessage>());
    }
}

}  // namespace BattleGame
