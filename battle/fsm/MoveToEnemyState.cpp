/*
 * Takes a unit from choosing an enemy to the moment it can strike. Each update first picks or
 * pursues _moveTarget, then tests the units in TargetCandidateList, and Engage sends
 * GoToAttackMessage for the first one that passes. Steps that should not run in the middle of an
 * update, such as the move animation and the change to Idle, go into _actionListInLastUpdate.
 * GetBestDistanceOppositeSolier has to fill _distanceTargetList before GetAssinateTarget reads it.
 */
#include "battle/fsm/MoveToEnemyState.h"

#include "battle/combat/Sensing.h"
#include "battle/combat/TagAndLayerInfo.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/physics/Physics.h"

namespace BattleGame {

namespace {

// The class an assassin skill hunts, or None for any other skill.
EClass AssassinClass(EForceTargetControll force) {
    switch (force) {
        case EForceTargetControll::AssassinMage:
            return EClass::MageAttacker;
        case EForceTargetControll::AssassinRanger:
            return EClass::RangeAttakcer;
        case EForceTargetControll::AssassinMeleTanker:
            return EClass::MeleTanker;
        case EForceTargetControll::AssassinSpecial:
            return EClass::SpecialAttacker;
        case EForceTargetControll::AssassinMeleDealer:
            return EClass::MeleAttacker;
        case EForceTargetControll::AssassinCommander:
            return EClass::Commander;
        default:
            return EClass::None;
    }
}

// Null counts as not living, so the result of a Ref can be passed in unchecked.
bool Living(const FSMController* unit) {
    return unit && !unit->ObjDataBaseProperty.DeadFlag;
}

// Left squared to spare the root, so whatever it is compared with must be squared too. Height
// plays no part: (0, 5, 0) and (3, 0, 4) give 25.
float HorizontalSqrDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}



}  // namespace

MoveToEnemyState::MoveToEnemyState(FSMController* owner) : StateBase(owner) {
    _ray.origin = engine::Vector3::zero;
    _ray.direction = engine::Vector3::zero;
}

int MoveToEnemyState::OnStateEnter() {
    // Opens the pursuit branch of OnStateUpdate.
    _startFlag = true;
    for (const SkillPtr& skill : _skillActivatOnState) {
        // Only skills that the unit applies to itself make it a hunter. If several do, the last in
        // the list decides _targetClass, and _assassinFlag stays set for later entries.
        if (!skill || skill->SkillActiveTarget != EAdditiveSkillTargetType::OwnSelf) continue;
        const EClass hunted = AssassinClass(skill->ForceTargetControll);
        if (hunted == EClass::None) continue;
        _assassinFlag = true;
        _objDataBase->AssassinForceTargetFlag = true;
        _targetClass = hunted;
    }
    return -1;
}

int MoveToEnemyState::OnStateExit() {
    // Counterpart of the MakeMovableState calls made when a target is chosen or a
    // GoToMoveToEnemyMessage arrives.
    _objModelBase->MakeNonMovableState();
    return -1;
}

int MoveToEnemyState::OnStateUpdate() {
    ProcessAnimInUpdate();
    // Each step may change the unit's state; the rest of the update still runs.
    if (_startFlag && _objModelBase->NavAgentEnableFlag() && !CheckBattleEnd()) {
        // Choosing and moving fall in separate updates: the one that picks a target makes no path
        // yet, and MoveToTarget does so the next time this branch runs.
        if (!Living(_moveTarget.get()))
            MakeTargetPredominately();
        else
            MoveToTarget();
    }
    // Kept outside the block above, so a unit whose navigation agent is off can still engage an
    // enemy in range.
    if (!_objDataBase->TargetCandidateList.Empty()) CheckTargetInAttackRangeIsAttackable();
    if (CheckBattleEnd()) {
        // The action captures this, so it must be run or cleared while the state object exists.
        _actionListInLastUpdate.push_back([this] {
            auto& idle = GetMessage<GoToIdleMessage>();
            _fsmControllerMessageReciveInterface->ReceiveMessage(idle);
        });
    }
    return -1;
}

int MoveToEnemyState::OnStateLateUpdate() {
    ProcessAnimInLastUpdate();
    return -1;
}

// Null, or a unit that is no CharacterFSMController, leaves _moveTarget empty. Only a commander
// goes on to broadcast, and only when the target differs from the one last ordered, so engaging
// the same enemy again sends no second order.
void MoveToEnemyState::SetMoveTarget(FSMController* newMoveTarget) {
    _moveTarget = dynamic_cast<CharacterFSMController*>(newMoveTarget);
    if (!_objDataBase->CommanderUnitFlag || _objDataBase->TargetForCommander.get() == newMoveTarget) return;
    // Recorded before the order goes out, so an answer within the broadcast cannot repeat it.
    _objDataBase->TargetForCommander = newMoveTarget;
    auto& order = GetMessage<TargetChangeMessage>();
    order.LaterInit(newMoveTarget, true);
    SendMessageToAllColleage(order);
}

// The nearest living enemy is the default, and a living unit of the hunted class replaces it for
// an assassin. If neither is found nothing changes, and a later update tries again.
void MoveToEnemyState::MakeTargetPredominately() {
    if (_objDataBase->BasicTargetType == EBasicAttackTargetType::NumOfEnemyInEntireEnemyCamp) {
        // The Attack state takes on the whole enemy camp by itself.
        auto& attack = GetMessage<GoToAttackMessage>();
        attack.LaterInit(nullptr);
        _fsmControllerMessageReciveInterface->ReceiveMessage(attack);
        return;
    }
    FSMController* target = _enemyCamp ? GetBestDistanceOppositeSolier(*_enemyCamp) : nullptr;
    if (_assassinFlag) {
        // Relies on the list that the call above has just sorted. With a ranger at squared
        // distance 4 and mages at 9 and 25, a hunter of mages gets the mage at 9.
        if (FSMController* prey = GetAssinateTarget(_targetClass)) target = prey;
    }
    if (!target) return;
    _objModelBase->MakeMovableState();
    SetMoveTarget(target);
}

// Makes a path only when the unit is not yet in the Move animation, has reached the path's end, or
// the target has strayed far enough from it. Otherwise the present path stands, which saves a path
// search per frame.
void MoveToEnemyState::MoveToTarget() {
    CharacterFSMController* target = _moveTarget.get();
    if (!target) return;
    if (_objModelBase->CurrentAnimState != EAnimState::Move) {
        // As long as CurrentAnimState is not Move, each call takes this branch and requests the
        // path again.
        _actionListInLastUpdate.push_back([this] { _objModelBase->PlayAanimation(EAnimState::Move); });
        _originPosForTarget = target->ObjModelBaseProperty.GetNavAgentPosition();
        _objModelBase->MakePath(_originPosForTarget);
        return;
    }
    const float range = _objDataBase->AttackEntranceRange;
    const bool arrived = _fsmController->transform()->position() == _originPosForTarget;
    // Both sides are squared: with an AttackEntranceRange of 2, the target must be at least 2
    // units, squared 4, from the point the path was made for.
    const bool targetMoved =
        (target->transform()->position() - _originPosForTarget).sqrMagnitude() >= range * range;
    if (!arrived && !targetMoved) return;
    _originPosForTarget = target->ObjModelBaseProperty.GetNavAgentPosition();
    _objModelBase->MakePath(_originPosForTarget);
}

// An assassin without an active forced target accepts any unit of the hunted class. In other cases
// only the current move target counts, and only for a commander or a unit with an active forced
// target.
bool MoveToEnemyState::IsPriorityTarget(FSMController* unit) const {
    const ObjDataBase& data = *_objDataBase;
    if (data.AssassinForceTargetFlag && !data.ActiveForceTargetFlag)
        return unit->ObjDataBaseProperty.Class == _targetClass;
    return unit == _moveTarget.get() && (data.ActiveForceTargetFlag || data.CommanderUnitFlag);
}

void MoveToEnemyState::CheckTargetInAttackRangeIsAttackable() {
    // The restriction holds while a priority target lives anywhere in the enemy camp, in range or
    // not. A forced unit thus passes by other enemies in its reach until that target is dead, and
    // then takes any of them.
    const bool priorityOnly = _objDataBase->TargetForceFlag() && CheckProityTargetIsExist();
    // A snapshot: engaging changes the unit's state while the walk is on.
    const std::vector<FSMController*> candidates = _objDataBase->TargetCandidateList.Alive();
    for (FSMController* candidate : candidates) {
        if (!Living(candidate)) continue;
        if (priorityOnly && !IsPriorityTarget(candidate)) continue;
        // The first success ends the walk, so one call engages at most one candidate.
        if (CheckNoObstacleExistBetweenAttackerAndTargetCandidate(candidate)) return;
    }
}

bool MoveToEnemyState::CheckProityTargetIsExist() {
    // Without a camp the answer is false, which lifts the restriction to priority targets.
    if (!_enemyCamp) return false;
    for (const auto& ref : *_enemyCamp) {
        FSMController* unit = ref.get();
        if (Living(unit) && IsPriorityTarget(unit)) return true;
    }
    return false;
}

void MoveToEnemyState::Engage(FSMController* candidate) {
    // Done before the attack message, so a commander's order reaches its colleagues before its own
    // change of state.
    SetMoveTarget(candidate);
    auto& attack = GetMessage<GoToAttackMessage>();
    attack.LaterInit(candidate);
    _fsmControllerMessageReciveInterface->ReceiveMessage(attack);
}

// Tries three ways in turn. Touching bodies are enough for any unit; a unit without
// RangeAttackFlag needs no more than to have the candidate; a ranged unit needs a ray whose first
// hit carries a TriggerToFSM. True means that Engage has already run, so the caller must not
// engage again.
bool MoveToEnemyState::CheckNoObstacleExistBetweenAttackerAndTargetCandidate(FSMController* candidate) {
    if (!candidate) return false;
    if (CheckNoObstacleExistBetweenAttackerAndTargetCandidateByDistance(candidate)) return true;
    if (!_objDataBase->RangeAttackFlag) {
        Engage(candidate);
        return true;
    }
    const engine::CapsuleCollider* target = candidate->CapsuleTargetFuseleageCollider.get();
    if (!target) return false;
    const engine::CapsuleCollider* own = _fsmController->CapsuleTargetFuseleageCollider.get();
    engine::GameObject* model = _objModelBase->GameModel.get();
    // The ray starts half the own capsule's height above the model: a height of 2 at y = 0 gives y
    // = 1. Without a capsule it starts at the position itself, and without a model at the
    // controller's object.
    const engine::Vector3 origin = (model ? model : _fsmController->gameObject())->transform()->position() +
                                   engine::Vector3::up * (own ? own->height() * 0.5f : 0.0f);
    _ray = engine::Ray(origin, CapsuleMiddle(*target) - origin);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(_ray.origin, _ray.direction, &hit, engine::Physics::Infinity,
                                  TagAndLayerInfo::LineOfFireMask(_objDataBase->CampSort), true))
        return false;
    // Any enemy fuselage first in line will do, not only the candidate's.
    if (!hit.collider || !hit.collider->GetComponent<TriggerToFSM>()) return false;
    Engage(candidate);
    return true;
}

bool MoveToEnemyState::CheckNoObstacleExistBetweenAttackerAndTargetCandidateByDistance(
    FSMController* candidate) {
    const engine::CapsuleCollider* own = _fsmController->CapsuleTargetFuseleageCollider.get();
    const engine::CapsuleCollider* other =
        candidate ? candidate->CapsuleTargetFuseleageCollider.get() : nullptr;
    if (!own || !other) return false;
    // Radii of 0.5 and 0.7 give a reach of 1.2, compared as 1.44; a distance exactly equal still
    // counts as touching.
    const float reach = own->radius() + other->radius();
    if (HorizontalSqrDistance(candidate->transform()->position(), _fsmController->transform()->position()) >
        reach * reach)
        return false;
    Engage(candidate);
    return true;
}

// Fills _distanceTargetList as well as returning its head, and GetAssinateTarget depends on that
// side effect.
FSMController* MoveToEnemyState::GetBestDistanceOppositeSolier(const CampList& units) {
    _distanceTargetList.clear();
    engine::GameObject* model = _objModelBase->GameModel.get();
    const engine::Vector3 from = (model ? model : _fsmController->gameObject())->transform()->position();
    for (const auto& ref : units) {
        FSMController* unit = ref.get();
        if (!Living(unit)) continue;
        _distanceTargetList.emplace_back(unit, HorizontalSqrDistance(unit->transform()->position(), from));
    }
    // Must come before the sort, whose last index is inclusive and would be -1 for an empty list.
    if (_distanceTargetList.empty()) return nullptr;
    SortTargetByDistanceDecreasely(_distanceTargetList, 0, static_cast<int>(_distanceTargetList.size()) - 1);
    return _distanceTargetList.front().first;
}

FSMController* MoveToEnemyState::GetAssinateTarget(EClass targetClass) {
    // The first match is also the nearest, because the list is sorted. It holds plain pointers
    // from the last sort, so it should be read right after being rebuilt.
    for (const auto& [unit, distance] : _distanceTargetList) {
        (void)distance;
        if (Living(unit) && unit->ObjDataBaseProperty.Class == targetClass) return unit;
    }
    return nullptr;
}

void MoveToEnemyState::ReceiveMessageFromFSMController(Message& message) {
    StateBase::ReceiveMessageFromFSMController(message);
    switch (message.MessageType) {
        case EMessageType::GoToMoveToEnemyMessage: {
            FSMController* base = static_cast<GoToMoveToEnemyMessage&>(message).BaseTargetController.get();
            // Cancels a pending change to Idle, among the rest.
            _actionListInLastUpdate.clear();
            _objModelBase->MakeMovableState();
            // Dropped first, so that if the message brings no usable target the next pursuit step
            // chooses one.
            _moveTarget = nullptr;
            _startFlag = true;
            if (dynamic_cast<CharacterFSMController*>(base)) SetMoveTarget(base);
            break;
        }
        case EMessageType::TargetChangeMessage: {
            const auto& change = static_cast<TargetChangeMessage&>(message);
            FSMController* follow = _objDataBase->ProcessTargetChange(
                change.MessageFromCommanderFlag, change.NewTarget.get(), _moveTarget.get());
            // Null means that the unit keeps its present target.
            if (follow) SetMoveTarget(follow);
            break;
        }
        // Both messages renew the path to an existing target. Without one, only
        // KnockBackEndMessage chooses at once; after RigidMoveEndMessage the choice is left to
        // OnStateUpdate.
        case EMessageType::RigidMoveEndMessage:
        case EMessageType::KnockBackEndMessage:
            if (CharacterFSMController* target = _moveTarget.get()) {
                // Back on the mesh: head for where the target stands now.
                _originPosForTarget = target->transform()->position();
                _objModelBase->MakePath(_originPosForTarget);
            } else if (message.MessageType == EMessageType::KnockBackEndMessage) {
                MakeTargetPredominately();
            }
            break;
        default:
            break;
    }
}

}  // namespace BattleGame
