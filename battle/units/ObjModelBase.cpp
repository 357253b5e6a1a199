/*
 * Moves and turns a battle actor, with either the navigation agent or the physics body in charge
 * of its position. Init looks up the components, InitNavigator sizes the agent from the attack
 * trigger's capsule, and InitRigidbody then derives the physics capsule from the agent, so they
 * run in that order. A knock-back hands control to physics, and MakeModelNavControllState hands it
 * back. Stop and go requests made while the agent is off wait in _reservedForNavFlag and _stopFlag
 * until then. The ground and fall checks read the model's position against the field, and the last
 * methods steer projectiles.
 */
#include "battle/units/ObjModelBase.h"

#include "battle/combat/TagAndLayerInfo.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/fsm/FSMController.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"

namespace BattleGame {

namespace {

constexpr const char* kAttackTriggerName = "AttackTrigger";
// Used both to create the child and to find it again, so the two uses must share this exact
// spelling.
constexpr const char* kPhysicsColliderName = "PhysiscCollider";
constexpr const char* kNoCapsuleError = "어택트리거 더미 안에 캡슐컬리더가 제대로 세팅되지 않았습니다.";

// Null when the model, the trigger child or its capsule is absent; InitNavigator treats all three
// alike.
engine::CapsuleCollider* AttackTriggerCapsule(engine::GameObject* model) {
    if (!model) return nullptr;
    engine::Transform* trigger = model->transform()->Find(kAttackTriggerName);
    return trigger ? trigger->gameObject()->GetComponent<engine::CapsuleCollider>() : nullptr;
}

}  // namespace

// ---- set-up ----

void ObjModelBase::Init(engine::GameObject* gameModel) {
    _navMeshHit = {};
    _hitInfo = {};
    _hitDic.clear();
    // Components are looked up afresh for the new model, and a null model clears them.
    // PhysicsCollider is left alone, because the template may have set it.
    GameModel = gameModel;
    _fsmController = gameModel ? gameModel->GetComponent<FSMController>() : nullptr;
    _chaFsmController = gameModel ? gameModel->GetComponent<CharacterFSMController>() : nullptr;
    _animator = gameModel ? gameModel->GetComponent<engine::Animator>() : nullptr;
    _rigidBody = gameModel ? gameModel->GetComponent<engine::Rigidbody>() : nullptr;
    GetMovaeAnimState = false;
    // A full turn in radians, used by RotateToTarget as the turning rate per second.
    _maxR = 6.2831855f;
    _fuselageCollisionTargetList.Clear();
}

void ObjModelBase::InitNavigator() {
    if (!GameModel) return;
    engine::CapsuleCollider* capsule = AttackTriggerCapsule(GameModel.get());
    _navMeshAgent = GameModel->GetComponent<engine::NavAgent>();
    if (!capsule) {
        // Without the body capsule there is no radius to give the agent: the unit cannot be set up.
        engine::Log::Error(kNoCapsuleError);
        return;
    }
    const float r = capsule->radius();
    if (engine::NavAgent* agent = _navMeshAgent.get()) {
        agent->SetObstacleAvoidanceType(engine::ObstacleAvoidanceType::Good);
        agent->SetAutoBraking(true);
        agent->SetAutoRepath(true);
        agent->SetAngularSpeed(540);
        agent->SetRadius(r);
        agent->SetHeight(1);
        if (_fsmController) _fsmController->ObjDataBaseProperty.RotateSpeed = 180;
        agent->SetEnabled(true);
        agent->SetAvoidancePriority(50);
    }
    // Reached even when the model has no agent, but not when the capsule is missing, since that
    // case has already returned.
    if (auto* obstacle = GameModel->GetComponent<engine::NavObstacle>()) engine::Destroy(obstacle);
    _selectedPath = engine::NavMeshPath{};
}

void ObjModelBase::InitRigidbody() {
    if (!GameModel) return;
    _rigidBody = GameModel->GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = _rigidBody.get()) {
        // While the agent leads, the body is frozen and kinematic. Gravity is switched on already,
        // but takes hold only once MakeModelPhysicControllState makes the body dynamic.
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        body->SetKinematic(true);
        body->SetUseGravity(true);
    }
    // A capsule from the template or an earlier set-up is kept as it is; only the body settings
    // above are applied again.
    if (PhysicsCollider) return;

    // A second set-up in the same scene finds the child the first one made.
    engine::Transform* existing = GameModel->transform()->Find(kPhysicsColliderName);
    engine::GameObject* holder =
        existing ? existing->gameObject() : engine::GameObject::Create(kPhysicsColliderName, GameModel->transform());
    holder->transform()->SetLocalPosition(engine::Vector3::zero);
    holder->transform()->SetLocalScale(engine::Vector3::one);
    // On the unit's own layer, like a template's capsule: the line-of-fire rays leave it out.
    holder->SetLayer(GameModel->layer());
    auto* capsule = holder->GetComponent<engine::CapsuleCollider>();
    if (!capsule) capsule = holder->AddComponent<engine::CapsuleCollider>();

    // InitNavigator must have run for the unit's own radius to count; without an agent the
    // fallbacks 0.5 and 1 apply.
    const engine::NavAgent* agent = _navMeshAgent.get();
    const float agentRadius = agent ? agent->radius() : 0.5f;
    const float agentHeight = agent ? agent->height() : 1.0f;
    // With radius 0.5 and height 1 this gives a capsule of radius 0.35 and height 0.35 * 2 + 1 =
    // 1.7. Its centre at 0.85 puts the lowest point on the model's origin, which the ground check
    // builds on.
    const float radius = agentRadius * 0.7f;
    const float height = 2 * radius + agentHeight;
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    capsule->SetCenter({0, height * 0.5f, 0});
    PhysicsCollider = capsule;
}

// ---- movement and control ----

void ObjModelBase::MakeMovableState(const std::function<void()>&) {
    engine::NavAgent* agent = _navMeshAgent.get();
    if (agent && agent->enabled()) {
        agent->SetIsStopped(false);
    } else {
        // The agent is off, so the request is kept; MakeModelNavControllState applies it on
        // re-enabling. A later stop or go request overwrites it, so the last one wins.
        _reservedForNavFlag = true;
        _stopFlag = false;
    }
}

// Stops the agent without disabling it, so its path and settings stay. Also drops the
// move-animation flag, even when the stop itself has to wait.
void ObjModelBase::MakeNonMovableState() {
    GetMovaeAnimState = false;
    engine::NavAgent* agent = _navMeshAgent.get();
    if (agent && agent->enabled()) {
        agent->SetIsStopped(true);
    } else {
        _reservedForNavFlag = true;
        _stopFlag = true;
    }
}

void ObjModelBase::MakeIdle() {
    MakeNonMovableState();
    PlayAanimation(EAnimState::Idle);
}

void ObjModelBase::MakeMoveComponentDisable() {
    // From here on, stop and go requests are stored rather than applied, until the agent is
    // enabled again.
    if (engine::NavAgent* agent = _navMeshAgent.get()) agent->SetEnabled(false);
}

bool ObjModelBase::NavAgentEnableFlag() const {
    const engine::NavAgent* agent = _navMeshAgent.get();
    // True only for an agent that is present, enabled and not stopped, so a unit standing idle
    // reports false.
    return agent && agent->enabled() && !agent->isStopped();
}

engine::Vector3 ObjModelBase::GetNavAgentPosition() const {
    if (const engine::NavAgent* agent = _navMeshAgent.get()) return agent->nextPosition();
    return GameModel ? GameModel->transform()->position() : engine::Vector3::zero;
}

void ObjModelBase::MakePath(const engine::Vector3& position) {
    if (!GameModel) return;
    // The path starts from the model's transform, not from the agent's own next position, and is
    // kept in _selectedPath, whose contents the next call replaces.
    engine::NavMesh::CalculatePath(GameModel->transform()->position(), position, engine::NavAreas::AllAreas,
                                   _selectedPath);
    if (engine::NavAgent* agent = _navMeshAgent.get()) agent->SetPath(_selectedPath);
}

bool ObjModelBase::CheckNavIsExistTowardsTargetPosition(const engine::Vector3& targetosition,
                                                        engine::NavMeshHit& hitInfo) {
    // True means that the straight line is blocked, whatever the method's name suggests. With
    // neither agent nor model no ray is cast: the result is false and hitInfo gets the previous
    // hit.
    bool blocked = false;
    if (const engine::NavAgent* agent = _navMeshAgent.get()) {
        blocked = agent->Raycast(targetosition, _hitInfo);
    } else if (GameModel) {
        blocked = engine::NavMesh::Raycast(GameModel->transform()->position(), targetosition, _hitInfo,
                                           engine::NavAreas::AllAreas);
    }
    hitInfo = _hitInfo;
    return blocked;
}

void ObjModelBase::UpdateNavSpeed(float moveSpeed) {
    // The data set-up assigns the speed before InitNavigator has looked the agent up.
    if (!_navMeshAgent && GameModel) _navMeshAgent = GameModel->GetComponent<engine::NavAgent>();
    if (engine::NavAgent* agent = _navMeshAgent.get()) agent->SetSpeed(moveSpeed);
}

void ObjModelBase::RotateToTarget(FSMController* targetSoldier) {
    if (!targetSoldier || !GameModel) return;
    engine::Transform* t = GameModel->transform();
    const engine::Vector3 toTarget = targetSoldier->transform()->position() - t->position();
    // Limits the turn by frame time: at 0.02 seconds a frame, 6.283 * 0.02 is about 0.126 radians,
    // or 7.2 degrees.
    const engine::Vector3 facing =
        engine::Vector3::RotateTowards(t->forward(), toTarget, _maxR * engine::Time::deltaTime(), 0.0f);
    // Straight up or down gives no heading: keep the current one rather than snapping to a default.
    if (facing.x * facing.x + facing.z * facing.z < 1e-10f) return;
    const engine::Vector3 euler = engine::Quaternion::LookRotation(facing).eulerAngles();
    // Pitch is set to zero so that a unit stays upright when its target stands higher or lower.
    t->SetEulerAngles({0, euler.y, euler.z});
}

void ObjModelBase::MakeModelPhysicControllState() {
    if (engine::Rigidbody* body = _rigidBody.get()) {
        body->SetKinematic(false);
        // Frees the position, which InitRigidbody had frozen, but keeps rotation locked so that
        // the body cannot topple while it flies.
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    }
    if (engine::NavAgent* agent = _navMeshAgent.get()) {
        // The agent has to let go of the transform, or it and the physics body would both try to
        // place the model.
        agent->SetEnabled(false);
        agent->SetUpdatePosition(false);
        agent->SetUpdateRotation(false);
    }
}

void ObjModelBase::MakeModelNavControllState() {
    if (engine::Rigidbody* body = _rigidBody.get()) body->SetKinematic(true);
    if (engine::NavAgent* agent = _navMeshAgent.get()) {
        // Enabling puts the agent back on the mesh at the point nearest the body where physics left
        // it; _navMeshHit is never filled, so it is not a position to rejoin at.
        agent->SetUpdatePosition(true);
        agent->SetUpdateRotation(true);
        agent->SetEnabled(true);
        // Comes after enabling, because the stop and go methods also touch this setting only on an
        // enabled agent. A stop requested during a knock-back takes effect here; with no stored
        // request the agent moves on.
        agent->SetIsStopped(_reservedForNavFlag ? _stopFlag : false);
    }
    _reservedForNavFlag = false;
}

engine::Rigidbody* ObjModelBase::MakeKnockBack(const engine::Vector3& knockBackDirection) {
    engine::Rigidbody* body = _rigidBody.get();
    if (!body) return nullptr;
    // Control changes hands first, because a kinematic body does not move by the velocity it is
    // given.
    MakeModelPhysicControllState();
    body->SetVelocity(knockBackDirection);
    return body;
}

ERigidMoveState ObjModelBase::CheckModelIsNotOnNaveMesh(engine::Vector3& hittedPosition) {
    // Stays zero for both not-on-ground results, so callers may use the position only when the
    // result says on ground.
    hittedPosition = engine::Vector3::zero;
    const engine::CapsuleCollider* k = PhysicsCollider.get();
    if (!GameModel || !k) return ERigidMoveState::NotOnNavNotOnGround;
    const engine::Vector3 p = GameModel->transform()->position();
    const float y0 = FieldInfoForTest::Instance()->LowestYPosition;
    const int mask = 1 << TagAndLayerInfo::MeshColliderLayer;
    // Starting 10 above the model lets the ray find ground that lies slightly above the model's
    // origin, as when the body has sunk in.
    const engine::Vector3 origin{p.x, p.y + 10, p.z};
    const float kHeight = k->height();
    // The capsule's lowest point, less one more radius, above the ground point.
    auto gapTo = [&](const engine::Vector3& ground) {
        // With a capsule of height 1.7, centre 0.85 and radius 0.35 this comes to p.y - ground.y -
        // 0.35. A model standing exactly on the ground has a gap of -0.35, and the ray test's
        // bound of 0.1 is passed up to about 0.45 above it.
        return p.y + k->center().y - 0.5f * kHeight - k->radius() - ground.y;
    };

    engine::RaycastHit hit;
    // The ray reaches down to the field's lowest height and no further. A hit settles the result
    // as one of the OnNav states; only a miss goes on to the sphere.
    if (engine::Physics::Raycast(origin, engine::Vector3::down, &hit, (p.y + 10) - y0, mask)) {
        const engine::Vector3 ground = origin + engine::Vector3::down * hit.distance;
        if (!GapOnGround(gapTo(ground), 0.1, p.y, kHeight)) return ERigidMoveState::OnNavNotOnGround;
        hittedPosition = ground;
        return ERigidMoveState::OnNavOnGround;
    }

    // Radius read through the owner's record, which is this one for every actor that has a body.
    const float radius =
        _fsmController && _fsmController->ObjModelBaseProperty.PhysicsCollider
            ? _fsmController->ObjModelBaseProperty.PhysicsCollider->radius()
            : k->radius();
    // The sphere has width, so it can still touch a ledge beside the model that the thin ray
    // missed. Nothing hit at any depth means neither mesh nor ground.
    if (!engine::Physics::SphereCast(origin, radius, engine::Vector3::down, &hit, engine::Physics::Infinity, mask))
        return ERigidMoveState::NotOnNavNotOnGround;
    // The sphere's centre at contact, not the contact point.
    const engine::Vector3 ground = origin + engine::Vector3::down * hit.distance;
    if (!GapOnGround(gapTo(ground), 0.01, p.y, kHeight)) return ERigidMoveState::NotOnNavNotOnGround;
    hittedPosition = ground;
    return ERigidMoveState::NotOnNavOnGround;
}

bool ObjModelBase::GapOnGround(float gap, double bound, float ownerY, float capsuleHeight) {
    // The gap is compared as a double: the float nearest 0.1 lies just above 0.1 and so is off
    // the ground, while the float nearest 0.01 lies just below 0.01. The second bound is the
    // owner's absolute height, not a depth: it only lets fields near y = 0 through.
    if (static_cast<double>(gap) > bound) return false;
    // With a capsule height of 1.7 and a gap of -0.35, an owner at y = 0 passes, since -3.4 is not
    // above -0.35, while one at y = 10 fails with 6.6.
    return !(ownerY - 2 * capsuleHeight > gap);
}

bool ObjModelBase::CheckFallenDeath() const {
    if (!GameModel) return false;
    const engine::CapsuleCollider* fuselage =
        _fsmController ? _fsmController->CapsuleTargetFuseleageCollider.get() : nullptr;
    const float fuselageHeight = fuselage ? fuselage->height() : 0.0f;
    // The model must sink a full fuselage height below the field's lowest point: with a lowest
    // point of 0 and a height of 2, it counts as fallen from y = -2 down. Without a fuselage
    // capsule, reaching the lowest point is enough.
    return GameModel->transform()->position().y <= FieldInfoForTest::Instance()->LowestYPosition - fuselageHeight;
}

void ObjModelBase::AddTargetToFuselageCollisionTargetList(CharacterFSMController* newTarget) {
    _fuselageCollisionTargetList.Add(newTarget);
}

void ObjModelBase::RemoveTargetToFuselageCollisionTargetList(CharacterFSMController* removeTarget) {
    _fuselageCollisionTargetList.Remove(removeTarget);
}

// ---- projectile movement ----

void ObjModelBase::ThrowObject(const engine::Vector3& throwDirection) {
    // The vector is used as the velocity itself, so its length is the projectile's speed.
    if (engine::Rigidbody* body = _rigidBody.get()) body->SetVelocity(throwDirection);
}

void ObjModelBase::RotateToTargetInOneStep(const engine::Vector3& targetDir, bool) {
    if (!GameModel) return;
    engine::Transform* t = GameModel->transform();
    const engine::Vector3 n = targetDir.normalized();
    const engine::Vector3 level{n.x, 0, n.z};
    // Angle has no sign, so the side of the right axis supplies it. The yaw is measured from the
    // current forward but written below as an absolute angle, so it fits an object that starts out
    // unrotated.
    float yaw = engine::Vector3::Angle(t->forward(), level);
    if (engine::Vector3::Dot(t->right(), level) <= 0) yaw = -yaw;
    float pitch = engine::Vector3::Angle(level, n);
    if (engine::Vector3::Dot(engine::Vector3::up, n) <= 0) pitch = -pitch;
    // A negative x angle raises the nose. From an unrotated start, the direction (0, 1, 1) gives
    // pitch 45 and yaw 0, written as (-45, 0, 0).
    t->SetEulerAngles({-pitch, yaw, 0});
}

void ObjModelBase::RotateToTargetForHoming(const engine::Vector3& targetDir) {
    if (!GameModel) return;
    // Clearing the rotation first makes the yaw measured in the next call an absolute one, so
    // repeated homing steps do not build on the previous heading.
    GameModel->transform()->SetRotation(engine::Quaternion::identity);
    RotateToTargetInOneStep(targetDir, false);
}

}  // namespace BattleGame
