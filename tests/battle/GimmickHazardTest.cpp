// Stage hazards that touch units: the fling trap, the castle cannon and its ball, the boulder.
#include <cmath>

#include "GimmickFixture.h"

namespace battle_test {
namespace {

using GimmickHazardTest = GimmickFixture;
using engine::Vector3;

constexpr const char* kBallJson = R"({"name": "CannonBall", "components": [
    {"type": "engine.Rigidbody", "fields": {"useGravity": false}},
    {"type": "engine.SphereCollider", "fields": {"radius": 0.3}},
    {"type": "BattleGame.csCannonBall"}]})";

// ---- fling trap ----

// A trap on the ground facing +x, its trigger a box over it.
csTrap_FlyAway* AddTrap(const Vector3& at, float power, float timing) {
    engine::GameObject* go = engine::GameObject::Create("Trap");
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({2, 1, 2});
    box->SetCenter({0, 0.5f, 0});
    auto* trap = go->AddComponent<csTrap_FlyAway>();
    trap->power = power;
    trap->timing = timing;
    return trap;
}

bool TrapArmed(const csTrap_FlyAway* trap) {
    return trap->GetComponent<engine::Collider>()->enabled();
}

// Not units: a tagged box with a body, a tagged capsule trigger (a fuselage), an untagged solid
// capsule with a body; and a unit touched while the placement ground is up. None sets it off; the
// next real unit does.
TEST_F(GimmickHazardTest, FlingTrapIgnoresNonUnitsAndPlacementThenTakesTheNextUnit) {
    BuildField();
    engine::GameObject* ground = engine::GameObject::Create("PlayerInstallGround");
    csTrap_FlyAway* trap = AddTrap({0, 0, 0}, 200, 0.5f);

    CharacterFSMController* placed = AddUnit(kSwordsman, ECampSort::Player, {0, 0, 0});
    ASSERT_NE(placed, nullptr);
    Step(5);
    EXPECT_TRUE(TrapArmed(trap)) << "during placement";
    EXPECT_TRUE(placed->enabled());
    EXPECT_TRUE(BodyOf(placed)->isKinematic());
    engine::DestroyImmediate(placed->gameObject());
    ground->SetActive(false);

    struct Thing {
        const char* what;
        const char* tag;
        bool capsule;
        bool trigger;
    };
    for (const Thing& t : {Thing{"tagged box with a body", "Soldier", false, false},
                           Thing{"tagged capsule trigger", "Soldier", true, true},
                           Thing{"untagged solid capsule", "Untagged", true, false}}) {
        SCOPED_TRACE(t.what);
        engine::GameObject* go = engine::GameObject::Create("Thing");
        go->SetTag(t.tag);
        go->transform()->SetPosition({0, 0.5f, 0});
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        engine::Collider* col = t.capsule ? static_cast<engine::Collider*>(go->AddComponent<engine::CapsuleCollider>())
                                          : go->AddComponent<engine::BoxCollider>();
        col->SetTrigger(t.trigger);
        Step(5);
        EXPECT_TRUE(TrapArmed(trap));
        EXPECT_TRUE(body->isKinematic());
        engine::DestroyImmediate(go);
    }

    CharacterFSMController* unit = AddUnit(kSwordsman, ECampSort::Player, {0, 0, 0});
    ASSERT_NE(unit, nullptr);
    Step(2);
    EXPECT_FALSE(TrapArmed(trap));
    EXPECT_FALSE(unit->enabled());
    EXPECT_FALSE(BodyOf(unit)->isKinematic());
    EXPECT_EQ(BodyOf(unit)->constraints(), engine::RigidbodyConstraints::None);
    EXPECT_FALSE(unit->gameObject()->GetComponent<engine::NavAgent>()->enabled());
}

// The throw comes once, the first frame the trap's timer passes `timing`; the routine ends once
// the timer is past 1 s, so a later timing never throws. Either way the trap ends tipped up 90
// degrees and hands the unit back to its controller.
TEST_F(GimmickHazardTest, FlingTrapThrowsOnceWhenItsTimerPassesTiming) {
    struct Case {
        float timing;
        int throws;
    };
    BuildField();
    for (const Case& c : {Case{0.25f, 1}, Case{0.5f, 1}, Case{0.9f, 1}, Case{1.5f, 0}}) {
        SCOPED_TRACE("timing " + std::to_string(c.timing));
        csTrap_FlyAway* trap = AddTrap({0, 0, 0}, 200, c.timing);
        CharacterFSMController* unit = AddUnit(kSwordsman, ECampSort::Player, {0, 0, 0});
        ASSERT_NE(unit, nullptr);
        engine::Rigidbody* body = BodyOf(unit);
        int sprung = -1;
        std::vector<int> throwFrames;
        Vector3 last = body->velocity();
        for (int f = 0; f < 180; ++f) {
            Step();
            if (sprung < 0 && !unit->enabled()) sprung = f;
            const Vector3 v = body->velocity();
            // The push (along the trap's forward and up as tipped by then) gains the unit metres
            // per second in one physics step; landing only ever takes speed away.
            if (v.magnitude() - last.magnitude() > 2) throwFrames.push_back(f);
            last = v;
        }
        ASSERT_GE(sprung, 0);
        ASSERT_EQ(static_cast<int>(throwFrames.size()), c.throws);
        if (c.throws) {
            const float after = (throwFrames[0] - sprung) * kFrame;
            EXPECT_GE(after, c.timing - 2 * kFrame);
            EXPECT_LE(after, c.timing + 2 * kFrame);
        }
        EXPECT_TRUE(unit->enabled()) << "controller handed back";
        const Vector3 tipped = engine::Quaternion::Euler(90, 90, 0) * Vector3::forward;
        EXPECT_LT(Vector3::Distance(trap->transform()->forward(), tipped), 1e-3f);
        engine::DestroyImmediate(trap->gameObject());
        engine::DestroyImmediate(unit->gameObject());
    }
}

// A battle whose player unit stands on a trap; FlingInBattle returns the unit once the trap has it.
class FlungUnitTest : public GimmickFixture {
protected:
    CharacterFSMController* FlingInBattle(float x, float power) {
        BuildField(40, 24);
        CharacterFSMController* unit = AddUnit(kSwordsman, ECampSort::Player, {x, 0, 0});
        CharacterFSMController* enemy = AddUnit(kSwordsman, ECampSort::Enemy, {-17, 0, 8});
        EXPECT_NE(enemy, nullptr);
        if (!unit) return nullptr;
        StartBattle();
        AddTrap({x, 0, 0}, power, 0.2f);
        Step(5);
        EXPECT_FALSE(unit->enabled()) << "the trap took the unit";
        return unit;
    }
};

// Back under its controller after the fling, a unit thrown off the field falls to its death and
// the battle ends lost.
TEST_F(FlungUnitTest, ThrownOffTheFieldDiesAndTheBattleEnds) {
    CharacterFSMController* unit = FlingInBattle(17, 500);
    ASSERT_NE(unit, nullptr);
    for (int f = 0; f < 60 * 20 && EndEvents().empty(); ++f) Step();
    EXPECT_TRUE(unit->ObjDataBaseProperty.DeadFlag);
    EXPECT_LT(unit->transform()->position().y, -1.0f);
    EXPECT_EQ(EndEvents(), std::vector<bool>{false});
}

// One that lands on the field comes to rest and returns to navigation.
TEST_F(FlungUnitTest, LandingOnTheFieldReturnsToNavigation) {
    CharacterFSMController* unit = FlingInBattle(-4, 60);
    ASSERT_NE(unit, nullptr);
    StepSeconds(4);
    EXPECT_TRUE(unit->enabled());
    EXPECT_FALSE(unit->ObjDataBaseProperty.DeadFlag);
    EXPECT_FALSE(unit->RigidMoveFlag());
    EXPECT_TRUE(unit->gameObject()->GetComponent<engine::NavAgent>()->enabled()) << "back on navigation";
    EXPECT_TRUE(EndEvents().empty());
}

// ---- cannon ----

// A cannon facing -x, its "GenPos" a metre up and ahead; made inactive, set up, then switched on.
csCastleCannon* AddCannon(float shotDelay, bool withGenPos) {
    engine::GameObject* go = engine::GameObject::Create("Cannon");
    go->SetActive(false);
    go->transform()->SetPosition({10, 0, 0});
    go->transform()->SetRotation(engine::Quaternion::Euler(0, -90, 0));
    if (withGenPos) engine::GameObject::Create("GenPos", go->transform())->transform()->SetLocalPosition({0, 1, 1});
    auto* cannon = go->AddComponent<csCastleCannon>();
    cannon->m_shotDelay = shotDelay;
    cannon->forwardPwr = 100;
    cannon->upPwr = 50;
    go->SetActive(true);
    return cannon;
}

// At 1/8 s frames with a delay of 0.75 s: shots at 0.5, 1.25, 2.0, 2.75 and 3.5 s (frames 4, 10,
// 16, 22, 28); each ball lives 3 s.
TEST_F(GimmickHazardTest, CannonFiresFirstAtHalfASecondThenEveryShotDelay) {
    UseStubTemplates({{csCastleCannon::kBallTemplate, kBallJson}});
    csCastleCannon* cannon = AddCannon(0.75f, true);
    EXPECT_TRUE(Vector3::Distance(cannon->m_genPos, {9, 1, 0}) < 1e-4f);
    std::vector<int> shotFrames;
    std::vector<engine::Ref<engine::GameObject>> balls;
    for (int f = 1; f <= 28; ++f) {
        StepEighths();
        for (csCannonBall* b : engine::FindObjectsOfType<csCannonBall>()) {
            bool known = false;
            for (const auto& r : balls) known |= r.get() == b->gameObject();
            if (known) continue;
            balls.emplace_back(b->gameObject());
            shotFrames.push_back(f);
            EXPECT_TRUE(Vector3::Distance(b->transform()->position(), {9, 1, 0}) < 1e-4f);
        }
        if (f == 5) {
            // One physics step of force: (forward × 100 + up × 50) × 0.02 s, forward being -x.
            ASSERT_FALSE(balls.empty());
            const Vector3 v = balls[0]->GetComponent<engine::Rigidbody>()->velocity();
            EXPECT_TRUE(Vector3::Distance(v, {-2, 1, 0}) < 1e-3f);
        }
        if (f == 27) {
            EXPECT_TRUE(balls[0]) << "the first ball is alive 2.875 s after its shot";
        }
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{4, 10, 16, 22, 28}));
    ASSERT_GE(balls.size(), 2u);
    EXPECT_FALSE(balls[0]) << "gone 3 s after its shot";
    EXPECT_TRUE(balls[1]);
}

TEST_F(GimmickHazardTest, CannonWithoutGenPosBadDelayOrBallFiresNothing) {
    struct Case {
        const char* what;
        float delay;
        bool genPos;
        bool ballTemplate;
        const char* error;
        bool cannonKept;
    };
    const std::vector<Case> cases = {
        {"no GenPos", 0.75f, false, true, "no gen pos.", false},
        {"delay of 0", 0.0f, true, true, "shot delay must be positive", true},
        {"negative delay", -1.0f, true, true, "shot delay must be positive", true},
        {"no ball template", 0.75f, true, false, "no cannon ball template", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ballTemplate)
            UseStubTemplates({{csCastleCannon::kBallTemplate, kBallJson}});
        else
            UseStubTemplates({{"Stub/Nothing", TileJson("Nothing")}});
        engine::LogCapture log;
        engine::Ref<engine::GameObject> cannon(AddCannon(c.delay, c.genPos)->gameObject());
        StepEighths(30);
        EXPECT_TRUE(engine::FindObjectsOfType<csCannonBall>().empty());
        int errors = 0;
        for (const auto& [level, text] : log.lines())
            if (level == engine::LogLevel::Error && text.find(c.error) != std::string::npos) ++errors;
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(static_cast<bool>(cannon), c.cannonKept);
        if (cannon) engine::DestroyImmediate(cannon.get());
    }
}

// A ball lands between units: the bodies of units within 3 are pushed away, each once however
// many capsules it has; a unit further off, a tagged crate and a body-less tagged capsule are not.
TEST_F(GimmickHazardTest, CannonBallPushesUnitBodiesInReachOnceEach) {
    BuildField();
    CharacterFSMController* right = AddUnit(kSwordsman, ECampSort::Enemy, {2, 0, 0});
    CharacterFSMController* left = AddUnit(kSwordsman, ECampSort::Enemy, {-2, 0, 0});
    CharacterFSMController* far = AddUnit(kSwordsman, ECampSort::Enemy, {0, 0, 4});
    for (auto* u : {right, left, far}) {
        ASSERT_NE(u, nullptr);
        MakeDynamic(u);
    }
    // A second solid capsule on the left unit.
    auto* extra = engine::GameObject::Create("Shield", left->transform())->AddComponent<engine::CapsuleCollider>();
    extra->SetRadius(0.2f);
    extra->SetHeight(0.6f);
    extra->SetCenter({0, 1, 0});
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    crate->SetTag("Soldier");
    crate->transform()->SetPosition({0, 0.5f, -1.5f});
    crate->AddComponent<engine::Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    crate->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 1, 0.5f});
    engine::GameObject* post = engine::GameObject::Create("Post");
    post->SetTag("Soldier");
    post->transform()->SetPosition({1, 0.5f, -1});
    post->AddComponent<engine::CapsuleCollider>();
    Step(10);  // everything settles on the ground

    engine::GameObject* ball = engine::GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 1.5f, 0});
    ball->AddComponent<engine::Rigidbody>();
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.3f);
    ball->AddComponent<csCannonBall>();
    for (int f = 0; f < 60 && sphere->enabled(); ++f) Step();
    ASSERT_FALSE(sphere->enabled()) << "the ball never landed";
    Step(2);
    const Vector3 vr = BodyOf(right)->velocity(), vl = BodyOf(left)->velocity();
    EXPECT_GT(vr.x, 3.0f);
    EXPECT_LT(vl.x, -3.0f);
    EXPECT_NEAR(std::abs(vl.x), vr.x, 0.2f * vr.x) << "the two-capsule unit was pushed as often as the other";
    EXPECT_LT(BodyOf(far)->velocity().magnitude(), 0.5f);
    EXPECT_LT(crate->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 0.5f);
    engine::Ref<engine::GameObject> ref(ball);
    StepSeconds(3);
    EXPECT_FALSE(ref);
}

// ---- boulder ----

// The boulder gets its push once, rolls, and carries the unit it meets off at its speed before
// the contact.
TEST_F(GimmickHazardTest, BoulderCarriesAUnitOffAtItsRecordedSpeed) {
    BuildField();
    CharacterFSMController* unit = AddUnit(kSwordsman, ECampSort::Player, {0, 0, 0});
    ASSERT_NE(unit, nullptr);
    engine::GameObject* go = engine::GameObject::Create("Boulder");
    go->transform()->SetPosition({-6, 1, 0});
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.8f);
    auto* boulder = go->AddComponent<csAddForce>();
    boulder->forceDir_worldAxis = {1, 0, 0};
    boulder->forcePwr = 300;  // 6 m/s after one physics step
    Step(3);
    EXPECT_NEAR(body->velocity().x, 6.0f, 1e-3f);
    for (int f = 0; f < 120 && !boulder->m_bCollisioned; ++f) Step();
    ASSERT_TRUE(boulder->m_bCollisioned);
    EXPECT_NEAR(boulder->lastVelocity.x, 6.0f, 1e-3f);
    engine::Rigidbody* unitBody = BodyOf(unit);
    EXPECT_FALSE(unitBody->isKinematic());
    EXPECT_EQ(unitBody->constraints(), engine::RigidbodyConstraints::FreezeRotation);
    EXPECT_FALSE(unit->gameObject()->GetComponent<engine::NavAgent>()->enabled());
    EXPECT_NEAR(unitBody->velocity().x, 6.0f, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 6.0f, 1e-3f);
    const float x0 = unit->transform()->position().x;
    StepSeconds(0.25f);
    EXPECT_GT(unit->transform()->position().x - x0, 0.75f) << "carried along";
}

}  // namespace
}  // namespace battle_test
