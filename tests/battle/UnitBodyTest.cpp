// The unit body: agent and body set-up, stop and go across physics control, paths and probes,
// knock-back, the ground and fall checks, turning, and the presentation subset (animation
// requests, set-up searches, animator state behaviours).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "UnitFixture.h"
#include "battle/units/ObjModelBase.h"
#include "engine/Log.h"

namespace unit_test {
namespace {

// False for NaN as well as infinity, which is what normalising a zero-length direction can leave
// in a rotation.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tol = 1e-3f) {
    // The tolerance applies to the distance between the points, not to each component. A NaN in
    // either one makes the comparison false, so it is reported as a failure.
    if (Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A unit object whose body record is bound and set up, without the rest of the controller.
ObjModelBase& SetUpBody(CharacterFSMController* unit) {
    // Init comes first because it binds the record to the object that both set-up calls work on.
    // The reference stays valid only as long as the unit.
    ObjModelBase& body = unit->ObjModelBaseProperty;
    body.Init(unit->gameObject());
    body.InitNavigator();
    body.InitRigidbody();
    return body;
}

// ---- set-up ----

TEST_F(UnitFixture, NavigatorAndBodySetUp) {
    struct Case {
        const char* what;
        bool templateCapsule;
    };
    // Each case uses a fresh unit, since set-up changes the object's components and children.
    for (const Case& c : {Case{"capsule made by the set-up", false}, Case{"capsule from the template", true}}) {
        SCOPED_TRACE(c.what);
        CharacterFSMController* unit = MakeUnit();
        engine::GameObject* go = unit->gameObject();
        // Added so that the set-up has an obstacle to remove; its absence is checked after a frame
        // has passed.
        go->AddComponent<engine::NavObstacle>();
        // The layer is set before the set-up because a capsule made there copies it from the unit.
        go->SetLayer(TagAndLayerInfo::EnemyUnitObjLayer);
        auto* agent = go->GetComponent<engine::NavAgent>();
        // Speed and stopping distance get values of their own here, so the checks below can tell a
        // value left alone from one written by the set-up.
        agent->SetSpeed(7);
        agent->SetStoppingDistance(0.25f);
        engine::CapsuleCollider* solid = nullptr;
        if (c.templateCapsule) {
            // The template's capsule sits on a child and is assigned before the set-up, which must
            // then keep it with its own measures.
            solid = engine::GameObject::Create("Solid", go->transform())->AddComponent<engine::CapsuleCollider>();
            solid->SetRadius(0.3f);
            solid->SetHeight(1.8f);
            unit->ObjModelBaseProperty.PhysicsCollider = solid;
        }
        ObjModelBase& body = SetUpBody(unit);

        EXPECT_EQ(agent->obstacleAvoidanceType(), engine::ObstacleAvoidanceType::Good);
        EXPECT_TRUE(agent->autoBraking());
        EXPECT_TRUE(agent->autoRepath());
        EXPECT_EQ(agent->angularSpeed(), 540);
        // The agent takes its radius from the attack trigger's capsule.
        EXPECT_EQ(agent->radius(), kTriggerRadius);
        EXPECT_EQ(agent->height(), 1);
        EXPECT_TRUE(agent->enabled());
        EXPECT_EQ(agent->avoidancePriority(), 50);
        // Left as the template has them.
        EXPECT_EQ(agent->speed(), 7);
        EXPECT_EQ(agent->stoppingDistance(), 0.25f);
        EXPECT_EQ(unit->ObjDataBaseProperty.RotateSpeed, 180);

        auto* rb = go->GetComponent<engine::Rigidbody>();
        EXPECT_EQ(body.RigidBodyProperty(), rb);
        // Fully frozen and kinematic, the body leaves movement to the agent until a knock-back
        // releases it.
        EXPECT_EQ(rb->constraints(), engine::RigidbodyConstraints::FreezeAll);
        EXPECT_TRUE(rb->isKinematic());
        EXPECT_TRUE(rb->useGravity());

        // The child is looked up by this exact string, so its spelling has to match the one used
        // by the set-up.
        engine::Transform* made = go->transform()->Find("PhysiscCollider");
        if (c.templateCapsule) {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(body.PhysicsCollider.get(), solid);
            EXPECT_EQ(solid->radius(), 0.3f);
            EXPECT_EQ(solid->height(), 1.8f);
        } else {
            // The assertion stops the test before the pointer is used in the lines below.
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->localPosition(), Vector3::zero);
            EXPECT_EQ(made->localScale(), Vector3::one);
            EXPECT_EQ(made->gameObject()->layer(), TagAndLayerInfo::EnemyUnitObjLayer);
            auto* capsule = made->gameObject()->GetComponent<engine::CapsuleCollider>();
            EXPECT_EQ(body.PhysicsCollider.get(), capsule);
            // The made capsule is slimmer than the trigger: 0.7 of its radius. Its height is twice
            // that smaller radius, for the two round ends, plus 1 for the straight part.
            EXPECT_FLOAT_EQ(capsule->radius(), kTriggerRadius * 0.7f);
            EXPECT_FLOAT_EQ(capsule->height(), 2 * kTriggerRadius * 0.7f + 1);
            // The centre lies at half the height, which puts the bottom of the capsule at the
            // unit's origin.
            EXPECT_TRUE(Near(capsule->center(), {0, capsule->height() * 0.5f, 0}, 1e-6f));
        }
        // Removal of a component takes effect at the end of a frame, so the obstacle can only be
        // checked after one has run.
        Frames(1);
        EXPECT_EQ(go->GetComponent<engine::NavObstacle>(), nullptr);
        engine::Destroy(go);
        Frames(1);
    }
}

TEST_F(UnitFixture, NavigatorWithoutBodyCapsuleLogsTheTemplateFault) {
    // The capture must exist before the set-up runs, or the message would be missed.
    engine::LogCapture log;
    // The unit lacks the trigger capsule that the navigator set-up takes the agent's radius from.
    CharacterFSMController* unit = MakeUnit({.capsule = false});
    unit->ObjModelBaseProperty.Init(unit->gameObject());
    unit->ObjModelBaseProperty.InitNavigator();
    EXPECT_TRUE(log.Contains("어택트리거 더미 안에 캡슐컬리더가 제대로 세팅되지 않았습니다."));
}

TEST_F(UnitFixture, NavSpeedReachesTheAgentBeforeTheNavigatorIsSetUp) {
    CharacterFSMController* unit = MakeUnit();
    ObjModelBase& body = unit->ObjModelBaseProperty;
    // Init alone does not fetch the agent, as the null below shows. The speed call has to find it
    // on its own, or a speed set this early would be lost.
    body.Init(unit->gameObject());
    ASSERT_EQ(body.GetNavAgent(), nullptr);
    body.UpdateNavSpeed(4.5f);
    EXPECT_EQ(body.GetNavAgent(), unit->GetComponent<engine::NavAgent>());
    EXPECT_EQ(unit->GetComponent<engine::NavAgent>()->speed(), 4.5f);
}

// ---- movement and control ----

TEST_F(UnitFixture, StopAndGoRequestsWaitForNavigationControl) {
    // The agent needs a mesh to stand on before it can be stopped or started.
    MakeField();
    struct Case {
        const char* what;
        std::string requests;  // S stop, G go, while under physics control
        bool stopped;
    };
    const Case cases[] = {
        {"no request: walks on", "", false}, {"stop", "S", true},       {"go", "G", false},
        {"stop, then go", "SG", false},      {"go, then stop", "GS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterFSMController* unit = MakeUnit();
        ObjModelBase& body = SetUpBody(unit);
        auto* agent = unit->GetComponent<engine::NavAgent>();
        // The agent starts out stopped, so the case without a request shows that the return to
        // navigation clears an old stop.
        agent->SetIsStopped(true);
        // Physics takes over: the agent is switched off and no longer writes position or rotation,
        // which keeps two systems from moving the unit at once.
        body.MakeModelPhysicControllState();
        EXPECT_FALSE(agent->enabled());
        EXPECT_FALSE(agent->updatePosition());
        EXPECT_FALSE(agent->updateRotation());
        EXPECT_FALSE(body.NavAgentEnableFlag());
        // Requests made now are only stored. A later one replaces an earlier one, so "SG" ends up
        // walking and "GS" standing.
        for (char r : c.requests) r == 'S' ? body.MakeNonMovableState() : body.MakeMovableState();
        // The flag tells a stored request from none at all; without it a go request would look the
        // same as silence.
        EXPECT_EQ(body._reservedForNavFlag, !c.requests.empty());

        body.MakeModelNavControllState();
        EXPECT_TRUE(agent->enabled());
        EXPECT_TRUE(agent->updatePosition());
        EXPECT_TRUE(agent->updateRotation());
        // The stored request is carried out once the agent is back on, and the flag is cleared so
        // that the next handover does not repeat it.
        EXPECT_EQ(agent->isStopped(), c.stopped);
        EXPECT_EQ(body.NavAgentEnableFlag(), !c.stopped);
        EXPECT_FALSE(body._reservedForNavFlag);
        engine::Destroy(unit->gameObject());
        Frames(1);
    }

    // Under navigation control a request acts at once and nothing waits.
    CharacterFSMController* unit = MakeUnit();
    ObjModelBase& body = SetUpBody(unit);
    auto* agent = unit->GetComponent<engine::NavAgent>();
    // Set beforehand to show that a stop also clears the move animation flag.
    body.GetMovaeAnimState = true;
    body.MakeNonMovableState();
    EXPECT_TRUE(agent->isStopped());
    EXPECT_FALSE(body.GetMovaeAnimState);
    body.MakeMovableState();
    EXPECT_FALSE(agent->isStopped());
    EXPECT_FALSE(body._reservedForNavFlag);
}

TEST_F(UnitFixture, PathsAndProbesOnTheMesh) {
    MakeField();
    CharacterFSMController* unit = MakeUnit({.at = {-5, 0, -5}});
    ObjModelBase& body = SetUpBody(unit);
    body.MakePath({5, 0, 5});
    // The assertion guards the call to back() below, which is undefined on an empty list.
    ASSERT_FALSE(body._selectedPath.corners().empty());
    EXPECT_EQ(body._selectedPath.status(), engine::NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(Near(body._selectedPath.corners().back(), {5, 0, 5}, 0.05f));
    EXPECT_TRUE(unit->GetComponent<engine::NavAgent>()->hasPath());
    // Half a unit of travel is asked for, enough to show that the agent follows the path without
    // tying the test to its acceleration.
    Frames(30);
    EXPECT_GT(unit->transform()->position().x, -5 + 0.5f);

    // The result is true when something stops the way and false when the way is clear, so the last
    // check, toward a point inside the mesh, expects false.
    engine::NavMeshHit hit;
    // Toward a point beyond the mesh: stopped by its edge (the floor's edge less the agent radius).
    EXPECT_TRUE(body.CheckNavIsExistTowardsTargetPosition({30, 0, unit->transform()->position().z}, hit));
    // The target shares the unit's z, so the probe runs straight along x. The floor ends at 10 and
    // the agent radius takes off 0.5, which puts the edge near 9.5.
    EXPECT_NEAR(hit.position.x, 10 - 0.5f, 0.2f);
    // The body keeps its own copy of the last hit, which must agree with the one handed to the
    // caller.
    EXPECT_EQ(body._hitInfo.position, hit.position);
    EXPECT_FALSE(body.CheckNavIsExistTowardsTargetPosition({2, 0, 2}, hit));
}

TEST_F(UnitFixture, KnockBackNeedsAPhysicsBody) {
    MakeField();
    struct Case {
        const char* what;
        bool body;
    };
    for (const Case& c : {Case{"no body", false}, Case{"body", true}}) {
        SCOPED_TRACE(c.what);
        CharacterFSMController* unit = MakeUnit({.body = c.body});
        // The set-up also runs on the unit without a physics body, so it has to get by without
        // one.
        ObjModelBase& model = SetUpBody(unit);
        auto* agent = unit->GetComponent<engine::NavAgent>();
        // The vector becomes the velocity itself: 2 up and 3 forward.
        engine::Rigidbody* pushed = model.MakeKnockBack({0, 2, 3});
        if (!c.body) {
            // Without a body nothing could carry the unit, so the call returns null and leaves the
            // agent in charge; callers have to check the result.
            EXPECT_EQ(pushed, nullptr);
            EXPECT_TRUE(agent->enabled());
        } else {
            ASSERT_EQ(pushed, unit->GetComponent<engine::Rigidbody>());
            // The body now moves freely but cannot tip over. The agent is off, as it would
            // otherwise pull the unit back to its path.
            EXPECT_FALSE(pushed->isKinematic());
            EXPECT_EQ(pushed->constraints(), engine::RigidbodyConstraints::FreezeRotation);
            EXPECT_TRUE(Near(pushed->velocity(), {0, 2, 3}));
            EXPECT_FALSE(agent->enabled());
        }
        engine::Destroy(unit->gameObject());
        Frames(1);
    }
}

// ---- ground and fall checks ----

TEST(UnitGroundGap, FloatGapAgainstDoubleBounds) {
    struct Case {
        const char* what;
        float gap;
        double bound;
        float ownerY;
        bool onGround;
    };
    // The float gap is compared with the bound as a double. 0.1f is about 0.1000000015 and so lies
    // above 0.1, whereas 0.01f is about 0.0099999998 and lies below 0.01. Changing the bounds to
    // float would turn both results around. In the last two rows the height bound is 5 - 4 = 1,
    // which a gap of 0 misses, and 4 - 4 = 0, which it just meets.
    const Case cases[] = {
        {"float nearest 0.1 is above 0.1", 0.1f, 0.1, 0, false},
        {"just below 0.1", std::nextafter(0.1f, 0.0f), 0.1, 0, true},
        {"float nearest 0.01 is below 0.01", 0.01f, 0.01, 0, true},
        {"just above 0.01", std::nextafter(0.01f, 1.0f), 0.01, 0, false},
        {"within the ray bound, not the sphere's", 0.05f, 0.01, 0, false},
        {"sunk into the ground", -0.3f, 0.1, 0, true},
        // The second bound is the owner's height less twice the capsule height (2 here).
        {"owner high up: height bound", 0.0f, 0.1, 5, false},
        {"owner at twice the capsule height", 0.0f, 0.1, 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjModelBase::GapOnGround(c.gap, c.bound, c.ownerY, 2), c.onGround) << c.what;
}

// Places one unit at different spots and checks both the state and the ground point. The first
// half of the state tells whether the downward ray met the ground, the second whether the gap is
// within the bound: 0.1 for the ray and 0.01 for the sphere, which is tried when the ray misses.
TEST_F(UnitFixture, GroundCheckRayThenSphere) {
    // Ground on the mesh-collider layer from x = -10 to 10 and, far off, a high one; a decoy on
    // another layer just above the ground must not count.
    MakeQuad(-10, 10, 0);
    // Far enough away in x that it cannot be met from the spots around the first quad.
    MakeQuad(20, 30, 5);
    // Were this layer not filtered out, the ray would stop at 0.5 and the first row would return
    // that height.
    MakeQuad(-10, 10, 0.5f, TagAndLayerInfo::Map);
    struct Case {
        const char* what;
        Vector3 at;
        float lowestY;
        ERigidMoveState result;
        Vector3 ground;
    };
    // Capsule radius 0.5, height 2, centre 1: the gap is the height above the ground less 0.5.
    const Case cases[] = {
        {"standing on the mesh", {0, 0, 0}, -1, ERigidMoveState::OnNavOnGround, {0, 0, 0}},
        {"gap 0.05 above it", {0, 0.55f, 0}, -1, ERigidMoveState::OnNavOnGround, {0, 0, 0}},
        {"gap 0.15 above it", {0, 0.65f, 0}, -1, ERigidMoveState::OnNavNotOnGround, {}},
        // Beside the edge: the ray misses, the sphere touches the edge with its centre 0.4 up.
        {"sphere on the edge", {10.3f, 0, 0}, -1, ERigidMoveState::NotOnNavOnGround, {10.3f, 0.4f, 0}},
        {"sphere gap 0.005", {10.3f, 0.905f, 0}, -1, ERigidMoveState::NotOnNavOnGround, {10.3f, 0.4f, 0}},
        {"sphere gap 0.02", {10.3f, 0.92f, 0}, -1, ERigidMoveState::NotOnNavNotOnGround, {}},
        {"nothing below", {14, 0, 0}, -1, ERigidMoveState::NotOnNavNotOnGround, {}},
        // The ray ends at LowestYPosition; the sphere below it has no length limit.
        {"ray ends above the ground", {0, 0, 0}, 3, ERigidMoveState::NotOnNavOnGround, {0, 0.5f, 0}},
        // Kept as the bound is written: a field far above y = 0 never counts as ground.
        {"standing on high ground", {25, 5, 0}, -1, ERigidMoveState::OnNavNotOnGround, {}},
    };
    // Neither agent nor physics body is present, so nothing shifts the unit between placing it and
    // checking it.
    CharacterFSMController* unit = MakeUnit({.agent = false, .body = false});
    ObjModelBase& body = unit->ObjModelBaseProperty;
    body.Init(unit->gameObject());
    auto* capsule = engine::GameObject::Create("Solid", unit->transform())->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2);
    // With a height of 2 this centre puts the bottom of the capsule at the unit's origin.
    capsule->SetCenter({0, 1, 0});
    body.PhysicsCollider = capsule;
    Steps(1);
    // For the edge rows, the sphere of radius 0.5 is 0.3 outside the edge, so it touches with its
    // centre at sqrt(0.25 - 0.09) = 0.4, and that centre is the returned point. A unit at 0.905
    // has a gap of 0.905 - 0.4 - 0.5 = 0.005, within 0.01; at 0.92 the gap is 0.02 and too large.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set per case because it decides how far down the ray reaches; at 3 the ray ends before
        // the ground at 0.
        FieldInfoForTest::Instance()->LowestYPosition = c.lowestY;
        unit->transform()->SetPosition(c.at);
        // Starts from a value that no case expects. The rows without ground expect zero, which
        // proves that the output is written there too.
        Vector3 ground{9, 9, 9};
        EXPECT_EQ(body.CheckModelIsNotOnNaveMesh(ground), c.result);
        EXPECT_TRUE(Near(ground, c.ground, 0.01f));
    }
}

TEST_F(UnitFixture, FallCheckBoundary) {
    // The lowest height of the field, from which the boundary is measured.
    FieldInfoForTest::Instance()->LowestYPosition = -1;
    struct Case {
        bool fuselage;
        float y;
        bool fallen;
    };
    // With the fuselage capsule (height 2) the boundary is -3, without one -1.
    const Case cases[] = {{true, -3, true},  {true, -2.99f, false}, {true, -4, true}, {true, 0, false},
                          {false, -1, true}, {false, -0.99f, false}};
    CharacterFSMController* unit = MakeUnit({.agent = false, .body = false});
    ObjModelBase& body = unit->ObjModelBaseProperty;
    body.Init(unit->gameObject());
    // The trigger's capsule serves as the fuselage here, since only its height matters to the
    // check.
    auto* fuselage = unit->transform()->Find("AttackTrigger")->gameObject()->GetComponent<engine::CapsuleCollider>();
    for (const Case& c : cases) {
        // The boundary is the lowest height less the capsule's: -1 - 2 = -3, or plain -1 with no
        // capsule. Reaching it exactly counts as fallen, while 0.01 above it does not.
        unit->CapsuleTargetFuseleageCollider = c.fuselage ? fuselage : nullptr;
        unit->transform()->SetPosition({0, c.y, 0});
        EXPECT_EQ(body.CheckFallenDeath(), c.fallen) << c.fuselage << " " << c.y;
    }
}

// ---- turning ----

TEST_F(UnitFixture, RotateToTargetTurnsAboutTheVerticalOnly) {
    struct Case {
        const char* what;
        float startYaw;
        Vector3 target;
        float yaw;
    };
    // A frame of 0.25 s allows a quarter turn per call.
    const Case cases[] = {
        {"above, ahead and right", 0, {1, 5, 1}, 45},
        {"below, right: a quarter turn", 0, {3, -1, 0}, 90},
        {"level behind turns about up", 0, {0, 0, -5}, 90},
        {"its own spot", 30, {0, 0, 0}, 30},
        {"straight above", 30, {0, 4, 0}, 30},
        {"straight below", 30, {0, -4, 0}, 30},
    };
    // Without an agent nothing else turns the unit, so the yaw read back comes from the call
    // alone.
    CharacterFSMController* unit = MakeUnit({.agent = false, .body = false});
    ObjModelBase& body = unit->ObjModelBaseProperty;
    body.Init(unit->gameObject());
    auto* target = engine::GameObject::Create("Target")->AddComponent<FSMController>();
    // The limit must be raised before the long frame runs, or the 0.25 s could be cut down and the
    // turn would come out smaller.
    engine::Time::SetMaximumDeltaTime(1);
    Frames(1, 0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own yaw. The 30 degrees in the last three show that a target
        // with no horizontal offset leaves the heading as it was, not reset to 0.
        unit->transform()->SetEulerAngles({0, c.startYaw, 0});
        target->transform()->SetPosition(c.target);
        // The turn is limited to 360 degrees a second, so 90 in this frame. The target at 45
        // degrees is reached without overshooting, and the one behind, 180 degrees away, gets only
        // halfway.
        body.RotateToTarget(target);
        engine::Transform* t = unit->transform();
        // Checked first, because NaN would make the messages of the following checks useless.
        ASSERT_TRUE(Finite(t->forward()));
        // Height differences between unit and target must not tilt the unit: up stays up and the
        // forward direction stays level.
        EXPECT_TRUE(Near(t->up(), Vector3::up));
        EXPECT_NEAR(t->forward().y, 0, 1e-5f);
        // DeltaAngle compares across the wrap, so 359.995 and 0 count as close.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(t->eulerAngles().y, c.yaw), 0, 0.01f);
    }
    // At 60 frames a second the turn is 6 degrees a frame.
    Frames(1, 1.0f / 60);
    unit->transform()->SetEulerAngles({0, 0, 0});
    target->transform()->SetPosition({5, 0, 0});
    body.RotateToTarget(target);
    // 360 degrees a second over 1/60 s gives 6, well short of the 90 to the target.
    EXPECT_NEAR(unit->transform()->eulerAngles().y, 6, 0.01f);
}

TEST_F(UnitFixture, OneStepTurnsForProjectiles) {
    CharacterFSMController* unit = MakeUnit({.agent = false, .body = false});
    ObjModelBase& body = unit->ObjModelBaseProperty;
    body.Init(unit->gameObject());
    // The directions differ in length and include steep ones, since a projectile may pitch as well
    // as turn.
    const Vector3 directions[] = {{0, 1, 1}, {1, 0, 0}, {-1, -1, -1}, {0, 0, -2}, {3, -4, 0}};
    for (const Vector3& d : directions) {
        // Starts from a pitch and yaw that match none of the directions, so a call that did
        // nothing would fail.
        unit->transform()->SetEulerAngles({10, 70, 0});
        // Takes a direction, not a target, and completes the turn in one call whatever the frame
        // time.
        body.RotateToTargetForHoming(d);
        EXPECT_TRUE(Near(unit->transform()->forward(), d.normalized())) << d.x << "," << d.y << "," << d.z;
    }
    // No heading to take: the rotation stays finite.
    for (const Vector3& d : {Vector3::up, Vector3::zero}) {
        // Straight up runs parallel to the usual up vector and zero has no direction at all. Only
        // finiteness is asked for, so no particular heading is promised here.
        body.RotateToTargetForHoming(d);
        EXPECT_TRUE(Finite(unit->transform()->forward()));
    }
}

// ---- presentation ----

constexpr const char* kTriggerController = R"({
  "parameters": [ {"name": "Idle", "type": "trigger"}, {"name": "Move", "type": "trigger"},
                  {"name": "Attack", "type": "trigger"}, {"name": "Hit", "type": "trigger"},
                  {"name": "Dead", "type": "trigger"} ],
  "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true } } ] })";

TEST_F(UnitFixture, AnimationRequestsPullTheirTriggers) {
    const char* names[] = {"Idle", "Move", "Attack", "Hit", "Dead"};
    struct Case {
        EAnimState request;
        std::set<std::string> set;  // triggers still set when all five were set before
        bool moveFlag, attackFlag;
    };
    // All five triggers are set before each request, so the sets show which ones it clears. Attack
    // and Hit clear none. Move and Idle clear each other along with Attack and Hit but leave Dead
    // standing. Dead clears the other four, so no leftover trigger can pull the unit out of its
    // death animation.
    const Case cases[] = {
        {EAnimState::Attack, {"Idle", "Move", "Attack", "Hit", "Dead"}, false, true},
        {EAnimState::Move, {"Move", "Dead"}, true, false},
        {EAnimState::Idle, {"Idle", "Dead"}, false, false},
        {EAnimState::Hit, {"Idle", "Move", "Attack", "Hit", "Dead"}, false, false},
        {EAnimState::Dead, {"Dead"}, false, false},
    };
    CharacterFSMController* unit = MakeUnit();
    // The animator and its controller are in place before Init, so the unit's set-up can find
    // them.
    auto* animator = unit->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorControllerData::Parse("Unit", kTriggerController));
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    ObjModelBase& body = unit->ObjModelBaseProperty;
    auto* agent = unit->GetComponent<engine::NavAgent>();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.request));
        for (const char* n : names) animator->SetTrigger(n);
        // Puts back what the previous request left behind. A set attack flag would count as a
        // running attack and report its end when the next request comes.
        body.CurrentAnimState = EAnimState::Idle;
        body.GetMovaeAnimState = body.GetAttackAnimState = false;
        // The death request switches the agent off, so each case turns it on again to make the
        // last check meaningful.
        agent->SetEnabled(true);
        body.PlayAanimation(c.request);
        EXPECT_EQ(body.CurrentAnimState, c.request);
        std::set<std::string> set;
        for (const char* n : names)
            if (animator->IsTriggerSet(n)) set.insert(n);
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(body.GetMovaeAnimState, c.moveFlag);
        EXPECT_EQ(body.GetAttackAnimState, c.attackFlag);
        EXPECT_EQ(agent->enabled(), c.request != EAnimState::Dead);
    }

    // Dead is final: no request changes anything afterwards.
    animator->ResetTrigger("Move");
    // The trigger was cleared just before, so finding it still clear proves that the request was
    // ignored.
    body.PlayAanimation(EAnimState::Move);
    EXPECT_EQ(body.CurrentAnimState, EAnimState::Dead);
    EXPECT_FALSE(animator->IsTriggerSet("Move"));

    // A request while an attack animation runs first reports that animation's end, also when the
    // new request is another attack.
    Record(unit);
    TakeJournal();
    // The state has to be moved off Dead by hand, because a request made in that state would be
    // dropped.
    body.CurrentAnimState = EAnimState::Attack;
    body.GetAttackAnimState = true;
    body.PlayAanimation(EAnimState::Attack);
    // The same line appears below when the animator itself leaves the attack state, so listeners
    // hear of the end either way.
    EXPECT_EQ(TakeJournal(), Lines{"Move:msg:15"});
    // The flag is true again because the new attack has begun; it was cleared only for the one
    // that was cut short.
    EXPECT_TRUE(body.GetAttackAnimState);
}

TEST_F(UnitFixture, SetUpSearchesFindTheMarkedChildren) {
    engine::GameObject* root = engine::GameObject::Create("Model");
    auto make = [](const char* name, engine::GameObject* parent) {
        return engine::GameObject::Create(name, parent->transform());
    };
    // No ShotPosition is a direct child of the root. One lies under A and one deeper under B and
    // C, so the search must go down each branch.
    engine::GameObject* a = make("A", root);
    engine::GameObject* firstShot = make("ShotPosition", a);
    engine::GameObject* c = make("C", make("B", root));
    engine::GameObject* lastShot = make("ShotPosition", c);
    // A direct child, created before the deeper one under D. If the search went on after finding
    // it, the later match would replace it.
    engine::GameObject* directTarget = make("ShotTargetPosition", root);
    make("ShotTargetPosition", make("D", root));
    // Effects are found by tag, not by name, and both a direct child and a deeper one carry it.
    engine::GameObject* glowE = make("E", root);
    glowE->SetTag("AttackEffect");
    engine::GameObject* glowG = make("G", make("F", root));
    glowG->SetTag("AttackEffect");

    ObjModelBase body;
    body.Init(root);
    body.FindShotPosition(root);
    body.FindShotTargetPosition(root);
    body.FindAttackEffect(root);
    // Every branch is searched and the last match wins; a direct child ends the search there.
    EXPECT_NE(firstShot, nullptr);
    EXPECT_EQ(body.ShotPosition.get(), lastShot);
    EXPECT_EQ(body.ShotTargetPosition.get(), directTarget);
    // The effect search does not stop at the direct child E: the deeper, later G is the one kept.
    EXPECT_EQ(body._attackEffect.get(), glowG);
    // Both tagged objects are switched off during the search, although only the last is kept for
    // turning on and off.
    EXPECT_FALSE(glowE->activeSelf());
    EXPECT_FALSE(glowG->activeSelf());
    body.TurnOnAttackEffect();
    EXPECT_TRUE(glowG->activeSelf());
    body.TurnOffAttackEffect();
    EXPECT_FALSE(glowG->activeSelf());
}

TEST_F(UnitFixture, AnimatorBehavioursReportTheEndOfAttackAndHit) {
    CharacterFSMController* unit = MakeUnit();
    auto* animator = unit->gameObject()->AddComponent<engine::Animator>();
    engine::AnimatorStateInfo info;
    // The two behaviours are used directly, without a controller playing, so the test decides when
    // a state is left.
    AttackAnimStateMachine attack;
    HitAnimStateMachine hit;
    // Before the unit has its pool nothing is sent.
    attack.OnStateExit(animator, info, 0);
    // Returning quietly matters here, as an animator may leave a state before the unit's Init has
    // run.
    hit.OnStateExit(animator, info, 0);

    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    // Recording begins after Init and the journal is emptied, so only lines caused by the
    // behaviours remain.
    Record(unit);
    TakeJournal();
    // Stands for a running attack; leaving the state must clear the flag before the next request,
    // or that request would report the end a second time.
    unit->ObjModelBaseProperty.GetAttackAnimState = true;
    attack.OnStateExit(animator, info, 0);
    EXPECT_EQ(attack._fsmController.get(), unit);
    EXPECT_FALSE(unit->ObjModelBaseProperty.GetAttackAnimState);
    hit.OnStateExit(animator, info, 0);
    // Attack and hit each send their own number, 15 and 16, in the order the states were left.
    EXPECT_EQ(TakeJournal(), (Lines{"Move:msg:15", "Move:msg:16"}));

    // An animator on an object without a controller.
    auto* stray = engine::GameObject::Create("Stray")->AddComponent<engine::Animator>();
    // The same behaviour object has served the unit before, so it still holds that unit's
    // controller when this call begins.
    attack.OnStateExit(stray, info, 0);
    hit.OnStateExit(stray, info, 0);
    // The remembered controller is replaced by null, not kept. Otherwise the stray animator's exit
    // would be reported to the earlier unit, and the journal would not be empty.
    EXPECT_EQ(attack._fsmController.get(), nullptr);
    EXPECT_EQ(TakeJournal(), Lines{});
}

}  // namespace
}  // namespace unit_test
