/*
 * Runs a projectile from its configuration to its return to the pool. SetFSMProperty picks the
 * flight state and message handler for a path and has to precede the launch message, since a
 * projectile without a handler drops what it receives. The handler changes state where needed and
 * hands the message on to the state. Each frame the flight limits are checked before the current
 * state steps, and contacts with enemy fuselages are recorded in the candidate list and passed on
 * as messages. Helpers find the main camera and the points a shot leaves from and aims at.
 */
#include "battle/combat/ThrownObjects.h"

#include <memory>

#include "battle/combat/PooledObjects.h"
#include "battle/combat/Sensing.h"
#include "battle/combat/TagAndLayerInfo.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/fsm/HitProcessStateForEletronicWave.h"
#include "battle/fsm/HitToTargetAndDisappearState.h"
#include "battle/fsm/MoveToTargetByHomingState.h"
#include "battle/fsm/MoveToTargetState.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace BattleGame {

namespace {

// The id goes onto the actor before the constructor runs, so a state that reads EnumOFCurrentState
// while being built finds its own id and not the previous one.
template <class State>
void BuildState(FSMController& actor, EState id) {
    // A state collects its skills and binds its camp lists while it is built.
    actor.EnumOFCurrentState = id;
    actor._stateInstanceList[id] = std::make_unique<State>(&actor);
}

}  // namespace

// ---- the actor ----

void MoveByThrownObjFSMController::ReceiveMessage(Message& message) {
    // Unconfigured (never fired, or fired on a path without a projectile): nothing listens.
    if (_receiveMessageFunc) _receiveMessageFunc(message);
}

void MoveByThrownObjFSMController::Init() {
    FSMController::Init();
}

void MoveByThrownObjFSMController::InitCharacterData() {
    FSMController::InitCharacterData();
    // The member has the same name as its type, so the type needs its namespace here.
    StatusControllerManager = std::make_unique<BattleGame::StatusControllerManager>(this);
    ObjDataBaseProperty.SkillList.clear();
}

void MoveByThrownObjFSMController::InitState() {
    // Dropped before the list is emptied: the list owns the states, and a pointer kept past
    // clear() would refer to a destroyed object.
    _currentState = nullptr;
    SubState = nullptr;
    _stateInstanceList.clear();
    BuildState<MoveToTargetState>(*this, EState::MoveToTargetState);
    BuildState<HitToTargetAndDisappearState>(*this, EState::HitToTargetAndDisappearState);
    BuildState<MoveToTargetByHomingState>(*this, EState::MoveToTargetByHomingState);
    BuildState<HitProcessStateForEletronicWave>(*this, EState::HitProcessStateForEletronicWave);
    // The firing chooses the state.
    EnumOFCurrentState = EState::None;
}

void MoveByThrownObjFSMController::InitTargetCollider() {
    auto* capsule = GetComponent<engine::CapsuleCollider>();
    if (!capsule) {
        engine::Log::Error("{0}: the projectile has no capsule collider; it will strike nothing", name());
    }
    // Called even without a capsule, because the sphere collider still has to be switched off.
    ArmBodyCapsule(capsule);
}

void MoveByThrownObjFSMController::ArmBodyCapsule(engine::CapsuleCollider* capsule) {
    if (capsule) {
        CapsuleTargetFuseleageCollider = capsule;
        capsule->SetTrigger(true);
        capsule->SetEnabled(true);
    }
    if (auto* sphere = GetComponent<engine::SphereCollider>()) {
        sphere->SetEnabled(false);
        sphere->SetTrigger(false);
    }
}

// On false the projectile has already gone back, so the caller must not carry on with the flight.
bool MoveByThrownObjFSMController::AcceptLaunch(const SetTargetDirectionToThrownObjMessage& message) {
    if (message.ShotterFSM.get() && message.TargetFSM.get() && message.SkillToAttached) return true;
    engine::Log::Error("{0}: a launch without its shooter, target or skill; the projectile goes back", name());
    ReturnToPool();
    return false;
}

// The plain form for an actor outside a pool; ThrowbleObject overrides it, and the calls in
// OnFrame and AcceptLaunch reach that override.
void MoveByThrownObjFSMController::ReturnToPool() {
    StopFlightClock();
    gameObject()->SetActive(false);
}

// A maxSeconds of 0 or less means no clock at all: OnFrame then skips the height check too,
// whatever fallCheck says.
void MoveByThrownObjFSMController::StartFlightClock(float maxSeconds, bool fallCheck) {
    _flightTime = 0;
    _maxFlightTime = maxSeconds;
    _fallCheck = fallCheck;
}

engine::Transform* MoveByThrownObjFSMController::ModelTransform() const {
    const engine::GameObject* model = ObjModelBaseProperty.GameModel.get();
    return model ? model->transform() : transform();
}

void MoveByThrownObjFSMController::Deliver(Message& message) {
    if (_currentState) _currentState->ReceiveMessageFromFSMController(message);
}

bool MoveByThrownObjFSMController::ChangeTo(EState id) {
    StateBase* state = GetState(id);
    if (!state) {
        engine::Log::Error("{0}: this projectile has no {1} state; the change is refused", name(),
                           StateName(id));
        return false;
    }
    // Set before the switch, so the entry code of the new state already sees its own id.
    EnumOFCurrentState = id;
    if (_currentState) {
        ChangeState(state);
    } else {
        _currentState = state;
        state->OnStateEnter();
    }
    return true;
}

void MoveByThrownObjFSMController::OnFrame() {
    if (!_currentState) return;
    if (_maxFlightTime > 0) {
        // Time is summed per frame, so the flight ends on the first frame that reaches the limit:
        // with 1 second and frames of 0.3 it ends on the fourth, at 1.2.
        _flightTime += engine::Time::deltaTime();
        // A shot that never meets its end (lost below the field, or circling) still comes back.
        const bool fallen =
            _fallCheck && ModelTransform()->position().y < FieldInfoForTest::Instance()->LowestYPosition;
        if (fallen || _flightTime >= _maxFlightTime) {
            ReturnToPool();
            // The frame stops here, as a further step would run the state on a flight that has
            // ended.
            return;
        }
    }
    _currentState->OnStateUpdate();
}

void MoveByThrownObjFSMController::OnTriggerEnter(engine::Collider* other) {
    const engine::CapsuleCollider* body = CapsuleTargetFuseleageCollider.get();
    if (!body || !body->isTrigger() || !_currentState) return;
    // A fuselage with its link, of a living unit of the other camp.
    CharacterFSMController* unit = TriggerToFSM::UnitOfFuselage(other);
    if (!unit || unit->ObjDataBaseProperty.CampSort == ObjDataBaseProperty.CampSort) return;
    // Listed before the message goes out, so a state that looks at the candidates on arrival finds
    // the new one.
    ObjDataBaseProperty.TargetCandidateList.Add(unit);
    auto& come = GetMessage<TargetCandidateComeMessage>();
    come.LaterInit(unit);
    ReceiveMessage(come);
}

void MoveByThrownObjFSMController::OnTriggerExit(engine::Collider* other) {
    const engine::CapsuleCollider* body = CapsuleTargetFuseleageCollider.get();
    if (!body || !body->isTrigger() || !other || !_currentState) return;
    if (!TagAndLayerInfo::IsFuselageLayer(other->gameObject()->layer())) return;
    // The link is read directly and not through UnitOfFuselage, which passes only living units; a
    // unit that died inside the capsule must still leave the list.
    const auto* link = other->GetComponent<TriggerToFSM>();
    CharacterFSMController* unit = link ? link->CharacterFSM() : nullptr;
    // Dead units leave too.
    if (!unit || unit->ObjDataBaseProperty.CampSort == ObjDataBaseProperty.CampSort) return;
    ObjDataBaseProperty.TargetCandidateList.Remove(unit);
    auto& out = GetMessage<TargetCandidateOutMessage>();
    out.LaterInit(unit);
    // Handed straight to the state: none of the path handlers has a case for this message, so
    // ReceiveMessage would drop it.
    _currentState->ReceiveMessageFromFSMController(out);
}

// ---- the pooled projectile ----

void ThrowbleObject::Destroy() {
    engine::Destroy(gameObject());
}

void ThrowbleObject::InitCharacterData() {
    MoveByThrownObjFSMController::InitCharacterData();
    if (const engine::Rigidbody* body = ObjModelBaseProperty.RigidBodyProperty()) {
        _bodyKinematic = body->isKinematic();
        _bodyGravity = body->useGravity();
    }
}

void ThrowbleObject::OnPoolActivated() {
    gameObject()->SetLayer(TagAndLayerInfo::ThrowbleObjLayer);
    _outOfPool = true;
}

void ThrowbleObject::OnPoolDeactivated() {
    // From here a further ReturnToPool does nothing until the projectile is activated again.
    _outOfPool = false;
    StopFlightClock();
    gameObject()->transform()->SetRotation(engine::Quaternion::identity);
    ObjDataBaseProperty.TargetCandidateList.Clear();
    CurrentShotter = nullptr;
    if (engine::Rigidbody* body = ObjModelBaseProperty.RigidBodyProperty()) {
        body->SetKinematic(_bodyKinematic);
        body->SetUseGravity(_bodyGravity);
    }
}

void ThrowbleObject::ReturnToPool() {
    // An impact and a check in one step may both end the flight: the first one counts.
    if (!_outOfPool) return;
    BattleGame::ThrowbleObjectFactory* factory = FieldInfoForTest::Instance()->ThrowbleObjectFactory.get();
    if (!factory) {
        engine::Log::Error("{0}: no projectile pool to return to; the projectile is switched off", name());
        // Without a factory the resets are made here directly, and _outOfPool falls with them, so
        // a second call does nothing.
        OnPoolDeactivated();
        gameObject()->SetActive(false);
        return;
    }
    factory->Release(this);
}

// All states are cleared before the path is looked at, even when the answer is false. None and
// InstantBullet have no projectile and give false; the previous state and handler then stay in
// place, so a caller has to check the result before it sends a launch.
bool ThrowbleObject::SetFSMProperty(EShotPath shotPath) {
    for (auto& [id, state] : _stateInstanceList)
        if (state) state->Clear();

    EState id = EState::None;
    void (ThrowbleObject::*handler)(Message&) = nullptr;
    switch (shotPath) {
        case EShotPath::ElectronicWave:
            id = EState::HitProcessStateForEletronicWave;
            handler = &ThrowbleObject::WaveHandler;
            break;
        case EShotPath::Normal:
            id = EState::MoveToTargetState;
            handler = &ThrowbleObject::StraightHandler;
            break;
        case EShotPath::Chase1:
        case EShotPath::Chase2:
            id = EState::MoveToTargetByHomingState;
            handler = &ThrowbleObject::ChaseHandler;
            break;
        default:
            return false;
    }
    StateBase* state = GetState(id);
    if (!state) {
        engine::Log::Error("{0}: this projectile has no {1} state for the {2} path; it is not fired", name(),
                           StateName(id), ShotPathName(shotPath));
        return false;
    }
    // Chosen directly: the state of an earlier firing is not left.
    EnumOFCurrentState = id;
    _currentState = state;
    state->OnStateEnter();
    // Installed after the entry call, so a message that reaches the projectile during OnStateEnter
    // still meets the earlier handler, or none on the first firing.
    _receiveMessageFunc = [this, handler](Message& message) { (this->*handler)(message); };
    return true;
}

void ThrowbleObject::BeginFiring(Message& message) {
    // The cast relies on the callers: the three handlers call this only under the
    // SetTargetDirectionToThrownObj type.
    CurrentShotter = static_cast<SetTargetDirectionToThrownObjMessage&>(message).ShotterFSM.get();
}

// The state changes before the message is delivered, so the new state is the one that receives it;
// a refused change delivers nothing. Types without a case are dropped.
void ThrowbleObject::StraightHandler(Message& message) {
    switch (message.MessageType) {
        case EMessageType::SetTargetDirectionToThrownObj:
            BeginFiring(message);
            if (ChangeTo(EState::MoveToTargetState)) Deliver(message);
            break;
        case EMessageType::GoToHitToTargetAndDisappearStateMessage:
            if (ChangeTo(EState::HitToTargetAndDisappearState)) Deliver(message);
            break;
        case EMessageType::TargetCandidateComeMessage:
            Deliver(message);
            break;
        default:
            break;
    }
}

// As the straight path with one more way: BackToTheHomingState returns the projectile to homing
// within the same firing, so the shooter is not named again.
void ThrowbleObject::ChaseHandler(Message& message) {
    switch (message.MessageType) {
        case EMessageType::SetTargetDirectionToThrownObj:
            BeginFiring(message);
            if (ChangeTo(EState::MoveToTargetByHomingState)) Deliver(message);
            break;
        case EMessageType::BackToTheHomingState:
            if (ChangeTo(EState::MoveToTargetByHomingState)) Deliver(message);
            break;
        case EMessageType::GoToHitToTargetAndDisappearStateMessage:
            if (ChangeTo(EState::HitToTargetAndDisappearState)) Deliver(message);
            break;
        case EMessageType::TargetCandidateComeMessage:
            Deliver(message);
            break;
        default:
            break;
    }
}

// A wave has a single state from its launch on, so contacts and the end of the attack animation
// are delivered without a change of state.
void ThrowbleObject::WaveHandler(Message& message) {
    switch (message.MessageType) {
        case EMessageType::SetTargetDirectionToThrownObj:
            BeginFiring(message);
            if (ChangeTo(EState::HitProcessStateForEletronicWave)) Deliver(message);
            break;
        case EMessageType::TargetCandidateComeMessage:
        case EMessageType::AttackAnimEndMessage:
            Deliver(message);
            break;
        default:
            break;
    }
}

// ---- launch and aim points ----

engine::Camera* MainCameraOfFrame() {
    // Keyed by the battle's manager as well: a new engine starts its frames from 0 again.
    struct Cache {
        engine::Ref<FieldInfoForTest> field;
        int frame = -1;
        engine::Ref<engine::Camera> camera;
        // Tells a camera that has since been destroyed from a search that found none; the second
        // case is not searched again within the same frame and battle.
        bool found = false;
    };
    static Cache cache;
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    const int frame = engine::Time::frameCount();
    // A camera destroyed within the frame is looked for again.
    if (cache.field.get() != field || cache.frame != frame || (cache.found && !cache.camera)) {
        cache.field = field;
        cache.frame = frame;
        cache.camera = engine::Camera::main();
        cache.found = cache.camera.get() != nullptr;
    }
    return cache.camera.get();
}

const char* ShotPathName(EShotPath path) {
    switch (path) {
        case EShotPath::None:
            return "None";
        case EShotPath::Chase1:
            return "Chase1";
        case EShotPath::Chase2:
            return "Chase2";
        case EShotPath::Normal:
            return "Normal";
        case EShotPath::InstantBullet:
            return "InstantBullet";
        case EShotPath::ElectronicWave:
            return "ElectronicWave";
    }
    return "Unknown";
}

// Falls back in two steps, first to the middle of the body capsule and then to the actor's own
// position. The warning is logged on each call that has to fall back.
engine::Vector3 ShotPositionOf(const FSMController& shooter) {
    if (const engine::GameObject* muzzle = shooter.ObjModelBaseProperty.ShotPosition.get())
        return muzzle->transform()->position();
    engine::Log::Warning("{0}: no ShotPosition; the projectile leaves from the middle of its body",
                         shooter.name());
    const engine::CapsuleCollider* body = shooter.CapsuleTargetFuseleageCollider.get();
    return body ? CapsuleMiddle(*body) : shooter.transform()->position();
}

// Follows the same fallbacks as ShotPositionOf, so a target with neither aim point nor capsule is
// aimed at by its transform's position.
engine::Vector3 ShotTargetPositionOf(const FSMController& target) {
    if (const engine::GameObject* aim = target.ObjModelBaseProperty.ShotTargetPosition.get())
        return aim->transform()->position();
    engine::Log::Warning("{0}: no ShotTargetPosition; projectiles aim at the middle of its body",
                         target.name());
    const engine::CapsuleCollider* body = target.CapsuleTargetFuseleageCollider.get();
    return body ? CapsuleMiddle(*body) : target.transform()->position();
}

}  // namespace BattleGame
