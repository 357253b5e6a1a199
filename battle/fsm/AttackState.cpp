/*
 * Runs a unit's attack from the order to the blow. GoToAttackMessage arms the state and fills the
 * target set; the frame update then drops dead targets, picks a base to face and queues the attack
 * animation once the cool time allows. Queued actions run in the late update or on a HitMessage.
 * The attack-process message leads to ProcessAttackData, which hands each matching skill to melee,
 * instant-bullet or projectile delivery. These steps share the target set, the base target and the
 * candidate list in the unit's data, so a unit that drops out has to leave each of them.
 */
#include "battle/fsm/AttackState.h"

#include <algorithm>
#include <vector>

#include "app/SoundController.h"
#include "battle/combat/PooledObjects.h"
#include "battle/combat/Sensing.h"
#include "battle/combat/TagAndLayerInfo.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"

namespace BattleGame {

namespace {

// Looks at DeadFlag alone, not at health: a unit at 0 CurrentHP whose flag is not yet set still
// counts as living here. Null counts as not living, so callers need no check of their own.
bool Living(const FSMController* unit) {
    return unit && !unit->ObjDataBaseProperty.DeadFlag;
}

// Target types outside these three make ProcessAttackData return before any skill is looked at.
bool Qualifies(EBasicAttackTargetType type) {
    return type == EBasicAttackTargetType::One || type == EBasicAttackTargetType::NumOfEnemyInRange ||
           type == EBasicAttackTargetType::NumOfEnemyInEntireEnemyCamp;
}

}  // namespace

AttackState::AttackState(FSMController* owner) : StateBase(owner) {}

// ---- state callbacks ----

int AttackState::OnStateEnter() {
    // Until GoToAttackMessage sets the flag, OnStateUpdate neither turns the unit nor starts an
    // attack. The controller changes the state first and passes that message on afterwards.
    startFlag = false;
    _objModelBase->MakeNonMovableState();
    return -1;
}

int AttackState::OnStateExit() {
    // An interrupted attack ends its wave too.
    EndCurrentElectronicWave();
    return -1;
}

int AttackState::OnStateUpdate() {
    const bool battleEnd = CheckBattleEnd();
    // Silence stops only units of class MageAttacker; for other classes the attack goes on under
    // the same status.
    const bool silenced =
        GetStateForStatusController(EStatusControll::Silence) && _objDataBase->Class == EClass::MageAttacker;
    if (!startFlag || battleEnd || silenced) {
        if (battleEnd) {
            // Queued rather than sent, so the change to Idle waits for ProcessAnimInLastUpdate and
            // does not happen in the middle of this update. This also applies when the state has
            // not been started yet.
            _actionListInLastUpdate.push_back([this] {
                auto& idle = GetMessage<GoToIdleMessage>();
                SendToOwner(idle);
            });
        }
        return -1;
    }

    if (_attackTargetList.Empty()) {
        // A null base target names no one to walk to; TargetChangeMessage below uses the same call
        // with a unit.
        SendGoToMoveToEnemy(nullptr);
        return -1;
    }

    if (CheckDeadTargetIsExist()) {
        // The dead are gathered in a list of their own, then taken out of both the attack set and
        // the candidate list, so the search for a successor starts from cleaned lists.
        _deadAttackTargetList.Clear();
        for (FSMController* unit : _attackTargetList.Alive())
            if (!Living(unit)) _deadAttackTargetList.Add(unit);
        for (FSMController* dead : _deadAttackTargetList.Alive()) {
            _attackTargetList.Remove(dead);
            _objDataBase->TargetCandidateList.Remove(dead);
        }
        // The first survivor becomes the base even if the unit that died was another one. It is
        // already in the set, hence true: only the base changes. With A dead in a set of A, B, C,
        // the base becomes B.
        if (FSMController* next = _attackTargetList.First()) {
            SetAttackTarget(next, true);
        } else if (FSMController* candidate = GetAttackableTargetCandidate()) {
            // The set has run empty, so the candidate has to be added as well as faced, hence
            // false.
            SetAttackTarget(candidate, false);
        } else {
            SendGoToMoveToEnemy(nullptr);
        }
    }

    // A state change above lets the rest run, as it does for every state.
    FSMController* base = _baseAttackTarget.get();
    // Health is tested here besides DeadFlag: a base at 0 health is neither faced nor attacked,
    // even before its flag is set.
    if (base && base->ObjDataBaseProperty.CurrentHP > 0) {
        _objModelBase->RotateToTarget(base);
        ProcessAttackAnim();
    }
    return -1;
}

int AttackState::OnStateLateUpdate() {
    // Runs what the update queued, so within a frame the animation starts after targets and facing
    // are settled.
    ProcessAnimInLastUpdate();
    return -1;
}

// ---- messages ----

void AttackState::ReceiveMessageFromFSMController(Message& message) {
    StateBase::ReceiveMessageFromFSMController(message);
    const ECampSort ownCamp = _objDataBase->CampSort;
    switch (message.MessageType) {
        case EMessageType::GoToAttackMessage: {
            FSMController* target = static_cast<GoToAttackMessage&>(message).TargetController.get();
            startFlag = true;
            // Actions left from an earlier attack must not fire in this one. The queue is emptied
            // before Idle is pushed, so Idle is the first entry and a later Attack trigger follows
            // it.
            _actionListInLastUpdate.clear();
            _attackTargetList.Clear();
            _actionListInLastUpdate.push_back([this] { _objModelBase->PlayAanimation(EAnimState::Idle); });
            // The target may be null, which leaves the base empty and the set as cleared. For type
            // One the set then holds at most this unit.
            SetAttackTarget(target, false);
            if (_objDataBase->BasicTargetType != EBasicAttackTargetType::One) {
                FindAdditiveEnemyInEnemyCamp(_attackTargetList);
                // A start without a target (the whole enemy camp) faces the first unit it took.
                if (!_baseAttackTarget)
                    if (FSMController* first = _attackTargetList.First()) SetAttackTarget(first, true);
            }
            break;
        }
        case EMessageType::TargetCandidateComeMessage: {
            FSMController* candidate = static_cast<TargetCandidateComeMessage&>(message).TargetCandidate.get();
            // Only the in-range type grows its set as units arrive. One keeps its single target,
            // and the whole-camp type draws on the camp list instead.
            if (_objDataBase->BasicTargetType != EBasicAttackTargetType::NumOfEnemyInRange) break;
            if (!candidate || candidate->ObjDataBaseProperty.CampSort == ownCamp) break;
            // The clamp matters because a negative NumOfTarget cast to size_t would become a huge
            // cap. With NumOfTarget 3, an arrival is taken while 2 targets are held and ignored at
            // 3.
            if (_attackTargetList.CountAlive() < static_cast<std::size_t>(std::max(0, _objDataBase->NumOfTarget)))
                _attackTargetList.Add(candidate);
            break;
        }
        case EMessageType::TargetCandidateOutMessage: {
            FSMController* candidate = static_cast<TargetCandidateOutMessage&>(message).TargetCandidate.get();
            if (!candidate || candidate->ObjDataBaseProperty.CampSort == ownCamp) break;
            // Leaving applies to every target type, unlike arriving. The base is replaced only if
            // it is the unit that left.
            _attackTargetList.Remove(candidate);
            if (candidate != _baseAttackTarget.get()) break;
            FSMController* next = nullptr;
            for (FSMController* unit : _attackTargetList.Alive())
                if (Living(unit)) {
                    next = unit;
                    break;
                }
            if (next)
                SetAttackTarget(next, true);
            else
                _baseAttackTarget = nullptr;  // nothing left to face: the next frame looks again
            break;
        }
        case EMessageType::TargetChangeMessage: {
            const auto& change = static_cast<TargetChangeMessage&>(message);
            // A commander does not follow orders marked as coming from a commander; changes
            // without that mark still reach it.
            if (_objDataBase->CommanderUnitFlag && change.MessageFromCommanderFlag) break;
            // ProcessTargetChange weighs the proposed target against the current base; null means
            // the unit keeps what it has.
            FSMController* follow = _objDataBase->ProcessTargetChange(change.MessageFromCommanderFlag,
                                                                      change.NewTarget.get(), _baseAttackTarget.get());
            if (!follow) break;
            // Only a unit among the candidates can be attacked from here. Any other has to be
            // approached first, so the unit goes over to moving towards it.
            if (_objDataBase->TargetCandidateList.Contains(follow)) {
                SetAttackTarget(follow, false);
                // Cleared after the base is set, so the new base is the only member left, whatever
                // the set held before.
                _attackTargetList.Clear();
                _attackTargetList.Add(_baseAttackTarget.get());
            } else {
                SendGoToMoveToEnemy(follow);
            }
            break;
        }
        case EMessageType::AttackAnimEndMessageForAttackProcess:
            ProcessAttackData();
            break;
        case EMessageType::HitMessage:
            // A pending Idle or Attack trigger fires at once.
            ProcessAnimInLastUpdate();
            break;
        case EMessageType::AttackAnimEndMessage:
            EndCurrentElectronicWave();
            break;
        default:
            break;
    }
}

void AttackState::SendToOwner(Message& message) {
    // The delivery is a direct call: a GoTo message may already have changed the state when this
    // returns, so code after it must not assume the unit is still attacking.
    _fsmControllerMessageReciveInterface->ReceiveMessage(message);
}

void AttackState::SendGoToMoveToEnemy(FSMController* baseTarget) {
    auto& move = GetMessage<GoToMoveToEnemyMessage>();
    // The message comes from GetMessage and has to be filled before each sending, or it could
    // carry the target of an earlier one.
    move.LaterInit(baseTarget);
    SendToOwner(move);
}

void AttackState::EndCurrentElectronicWave() {
    // The member is cleared before the end message goes out, so a nested call finds no wave and
    // cannot end the same one twice.
    ThrowbleObject* wave = _currentElectronicWave.get();
    _currentElectronicWave = nullptr;
    // A wave back in its pool, or fired since by another unit, is not this unit's any more.
    if (!wave || !wave->gameObject()->activeInHierarchy() || wave->CurrentShotter.get() != _fsmController) return;
    AttackAnimEndMessage end;
    wave->ReceiveMessage(end);
}

// ---- targets ----

void AttackState::SetAttackTarget(FSMController* newAttackTarget, bool justChangeBaseTargetFlag) {
    // The base is set even when null. The flag true means the unit is already in the set; false
    // adds it too.
    _baseAttackTarget = newAttackTarget;
    // No target (the whole-camp start): nothing to add, nothing to order.
    if (!newAttackTarget) return;
    if (!justChangeBaseTargetFlag) _attackTargetList.Add(newAttackTarget);
    // Only a commander passes its choice on, and only when it differs from the last one recorded,
    // so choosing the same unit again sends nothing.
    if (!_objDataBase->CommanderUnitFlag || _objDataBase->TargetForCommander.get() == newAttackTarget) return;
    // Recorded before the order goes out, so an answer within the broadcast cannot repeat it.
    _objDataBase->TargetForCommander = newAttackTarget;
    auto& order = GetMessage<TargetChangeMessage>();
    order.LaterInit(newAttackTarget, true);
    SendMessageToAllColleage(order);
}

bool AttackState::CheckDeadTargetIsExist() const {
    // Any dead unit counts, whether it is the base target or not.
    for (FSMController* unit : _attackTargetList.Alive())
        if (!Living(unit)) return true;
    return false;
}

// Takes the first living candidate in list order that passes the line-of-fire check, not the best
// one. The check accepts any candidate for a unit without RangeAttackFlag, so such a unit gets the
// first living one. Null means no one can be attacked.
FSMController* AttackState::GetAttackableTargetCandidate() {
    for (FSMController* candidate : _objDataBase->TargetCandidateList.Alive()) {
        if (!Living(candidate)) continue;
        if (CheckObstacleBetweenAttackerAndTargetCandidate(candidate, EShotPath::Normal)) return candidate;
    }
    return nullptr;
}

void AttackState::FindAdditiveEnemyInEnemyCamp(RefSet<FSMController>& targetEnemyList) {
    // The cap covers units already in the set: with NumOfTarget 5 and one target held, at most
    // four join. Zero or less adds nobody.
    const std::size_t cap = static_cast<std::size_t>(std::max(0, _objDataBase->NumOfTarget));
    switch (_objDataBase->BasicTargetType) {
        case EBasicAttackTargetType::NumOfEnemyInRange: {
            // The list is built from the candidates and taken from its front, so the cap cuts off
            // its tail.
            const DistanceList& nearest = GetValidateTargetListArrangedInDistance(_objDataBase->TargetCandidateList);
            for (const auto& [unit, distance] : nearest) {
                (void)distance;
                if (targetEnemyList.CountAlive() >= cap) break;
                targetEnemyList.Add(unit);
            }
            break;
        }
        case EBasicAttackTargetType::NumOfEnemyInEntireEnemyCamp: {
            if (!_enemyCamp) break;
            // Units are taken in camp order without regard to distance, and the dead are skipped
            // without using up a place.
            for (std::size_t i = 0; i < _enemyCamp->size(); ++i) {
                if (targetEnemyList.CountAlive() >= cap) break;
                FSMController* unit = (*_enemyCamp)[i].get();
                if (Living(unit)) targetEnemyList.Add(unit);
            }
            break;
        }
        default:
            break;
    }
}

// ---- attacking ----

void AttackState::ProcessAttackAnim() {
    // A speed of 0 never reaches its threshold (1 / 0).
    if (_objDataBase->AttackSpeed == 0) return;
    // AttackSpeed counts attacks per second: at 2 the threshold is 0.5 seconds. The controller's
    // OnFrame adds the elapsed time. The reset to 0 drops any surplus, so 0.52 seconds does not
    // shorten the next wait.
    if (_objDataBase->AttackCoolTime < 1.0f / _objDataBase->AttackSpeed) return;
    _objDataBase->AttackCoolTime = 0;
    _actionListInLastUpdate.push_back([this] { _objModelBase->PlayAanimation(EAnimState::Attack); });
}

void AttackState::ProcessAttackData() {
    if (!Qualifies(_objDataBase->BasicTargetType)) return;
    // A copy: the list is the state's own, but a hit may lead anywhere.
    const std::vector<SkillPtr> skills = _skillActivatOnState;
    for (const SkillPtr& skill : skills) {
        // Skills aimed in another way are passed over here, as are empty entries.
        if (!skill || skill->SkillActiveTarget != EAdditiveSkillTargetType::FollowBasicAttackTarget) continue;
        // The sound plays once per skill, not once per target; without a table row the attack goes
        // on silently.
        if (const UnitTable* row = _objDataBase->UnitTable()) SoundController::Instance()->PlaySoundEffect(row->DmgSound);
        if (_objDataBase->RangeAttackFlag)
            AttackInRange(skill);
        else
            AttackInMele(skill);
    }
}

void AttackState::Strike(const SkillPtr& skill, FSMController* target) {
    auto& hit = GetMessage<HitMessage>();
    hit.LaterInit(_objDataBase->AttackDamage, skill, _fsmController);
    // The effect runs before delivery because it receives the hit by reference and may still alter
    // it; afterwards the target has already taken it.
    ProcessSkillEffect(skill, target, hit);
    target->ReceiveMessage(hit);
}

void AttackState::AttackInMele(const SkillPtr& skill) {
    // A snapshot: every delivery applies its damage at once and may kill.
    for (FSMController* target : _attackTargetList.Alive()) {
        // Checked again for each target, since an earlier strike in this loop may have killed a
        // later one.
        if (!Living(target)) continue;
        Strike(skill, target);
        // Only the candidate list is corrected here; the attack set keeps the dead unit until the
        // next update prunes it.
        if (target->ObjDataBaseProperty.CurrentHP <= 0 || target->ObjDataBaseProperty.DeadFlag)
            _objDataBase->TargetCandidateList.Remove(target);
    }
}

void AttackState::AttackInRange(const SkillPtr& skill) {
    const EShotPath path = skill->ShotPath;
    if (path == EShotPath::None) return;
    for (FSMController* target : _attackTargetList.Alive()) {
        // Every path other than None and InstantBullet sends a projectile that carries the hit
        // itself, so no strike follows here.
        if (path != EShotPath::InstantBullet) {
            FireProjectile(skill, target);
            continue;
        }
        // The flash comes before the checks, so it shows even when the shot is blocked.
        _objModelBase->ShowFireFX();
        if (!Living(target)) continue;
        bool lands = CheckObstacleBetweenAttackerAndTargetCandidate(target, EShotPath::InstantBullet);
        if (!lands) {
            // Point-blank: the muzzle inside the target's body.
            const engine::GameObject* muzzle = _objModelBase->ShotPosition.get();
            const engine::CapsuleCollider* body = target->CapsuleTargetFuseleageCollider.get();
            // Contains tests the body's bounds, a box around the capsule, so a muzzle just outside
            // the rounded ends can still count as inside.
            lands = muzzle && body && body->bounds().Contains(muzzle->transform()->position());
        }
        if (!lands) continue;
        Strike(skill, target);
        if (target->ObjDataBaseProperty.CurrentHP <= 0) _objDataBase->TargetCandidateList.Remove(target);
    }
}

void AttackState::FireProjectile(const SkillPtr& skill, FSMController* target) {
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    BattleGame::ThrowbleObjectFactory* factory = field->ThrowbleObjectFactory.get();
    const EThrowable kind = _objDataBase->ThrowableState;
    const bool wave = skill->ShotPath == EShotPath::ElectronicWave;
    // The wave it replaces ends first, so the pool may hand that very object out again.
    if (wave) EndCurrentElectronicWave();
    ThrowbleObject* shot = factory ? factory->Create(kind) : nullptr;
    // A missing factory ends here as well as a missing template; only this target's shot is lost.
    if (!shot) {
        engine::Log::Info("{0}: no projectile template is set up for {1} on the {2} path; shot skipped",
                          _fsmController->name(), EnumName(kind), ShotPathName(skill->ShotPath));
        return;
    }
    if (!shot->SetFSMProperty(skill->ShotPath)) {
        // Logged by the projectile; it goes back unfired.
        shot->ReturnToPool();
        return;
    }
    // A message of its own per shot: the projectile keeps what it needs beyond this call.
    SetTargetDirectionToThrownObjMessage aim;
    // Copied because the message takes the list over by move; the camp's own list must stay whole.
    // Without an enemy camp the projectile gets an empty list.
    std::vector<FSMRef> enemies = _enemyCamp ? *_enemyCamp : std::vector<FSMRef>{};
    aim.LaterInit(target, _fsmController, skill, std::move(enemies));
    // Camp, shooter and the wave reference are in place before the aim message, which the
    // projectile may act on at once. EndCurrentElectronicWave later compares the shooter to tell
    // whether the wave is still this unit's.
    shot->ObjDataBaseProperty.CampSort = _objDataBase->CampSort;
    shot->CurrentShotter = _fsmController;
    if (wave) _currentElectronicWave = shot;
    shot->ReceiveMessage(aim);
}

bool AttackState::CheckObstacleBetweenAttackerAndTargetCandidate(FSMController* targetCandidate, EShotPath shotPath) {
    // Melee needs no line of fire, so this comes before the null check and even a null candidate
    // passes.
    if (!_objDataBase->RangeAttackFlag) return true;
    if (!targetCandidate) return false;

    engine::Vector3 origin;
    if (const engine::GameObject* muzzle = _objModelBase->ShotPosition.get()) {
        origin = muzzle->transform()->position();
    } else {
        engine::Log::Error(_fsmController->name() +
                           "가 ShotPosition을 가지고 있지 않습니다. 임의설정된 기본 위치에서 공격합니다.");
        const engine::GameObject* model = _objModelBase->GameModel.get();
        const engine::CapsuleCollider* own = _fsmController->CapsuleTargetFuseleageCollider.get();
        // Half the body height lifts the point off the base of the model: a capsule of height 2
        // gives an origin 1 unit up. Without a capsule the position is used as it is.
        origin = (model ? model->transform() : _fsmController->transform())->position() +
                 engine::Vector3::up * (own ? own->height() * 0.5f : 0.0f);
    }

    const engine::CapsuleCollider* body = targetCandidate->CapsuleTargetFuseleageCollider.get();
    const engine::GameObject* aimObject = targetCandidate->ObjModelBaseProperty.ShotTargetPosition.get();
    engine::Vector3 aim;
    // An instant bullet aims at the middle of the body capsule by design, so the missing-point
    // error below is logged only for the other paths.
    if (shotPath != EShotPath::InstantBullet && aimObject) {
        aim = aimObject->transform()->position();
    } else {
        if (shotPath != EShotPath::InstantBullet)
            engine::Log::Error(targetCandidate->name() +
                               "가 ShotTargetPosition을 가지고 있지 않습니다. 임의설정된 기본 위치를 대상으로 공격당합니다.");
        aim = body ? CapsuleMiddle(*body) : targetCandidate->transform()->position();
    }

    _ray = engine::Ray(origin, aim - origin);
    engine::RaycastHit hit;
    // The target's AttackTrigger capsule is made a trigger during set-up, so the cast has to
    // report triggers or it would never find it.
    if (!engine::Physics::Raycast(_ray.origin, _ray.direction, &hit, engine::Physics::Infinity,
                                  TagAndLayerInfo::LineOfFireMask(_objDataBase->CampSort), true))
        return false;
    const auto* unit = dynamic_cast<const CharacterFSMController*>(targetCandidate);
    const engine::GameObject* trigger = unit ? unit->AttackTrigger.get() : nullptr;
    // The first thing hit must be this very target's trigger. Another unit or an obstacle in front
    // makes the check fail, even with the target right behind it.
    return trigger && hit.collider && hit.collider->gameObject() == trigger;
}

// ---- skill effects ----

void AttackState::ProcessSkillEffect(const SkillPtr& skill, FSMController* targetFSMController, HitMessage& hitMessage) {
    // The qualified name is needed: unqualified, the lookup would stop at this member, whose
    // parameters do not fit.
    BattleGame::ProcessSkillEffect(SkillEffectOrigin::ForAttackState(_fsmController, _colleageCamp), skill,
                                   targetFSMController, hitMessage);
}

FSMController* AttackState::GetBestHPColleage() const {
    return BattleGame::GetBestHPColleage(_colleageCamp);
}

}  // namespace BattleGame
