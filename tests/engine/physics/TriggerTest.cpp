// Trigger pairs between real volumes: when they are reported, to whom, and what filters them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/physics/ProjectSettings.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::Vector3;

bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Two kinematic bodies, each with a trigger sphere, set up overlapping (units placed in range of
// each other): nothing until the first step, then enter on both sides, then stay.
TEST_F(PhysicsTest, OverlapsThatExistAtSetUpEnterAtTheFirstStep) {
    GameObject* a = Make("A", {0, 0, 0});
    GameObject* b = Make("B", {1, 0, 0});
    for (GameObject* go : {a, b}) {
        Kinematic(go);
        Sphere(go, 0.75f, true);
        go->AddComponent<Recorder>();
    }
    a->AddComponent<StepNoter>();
    EXPECT_TRUE(TakeJournal().empty());
    Steps();
    // The step's callbacks first, then the simulation, then the contacts.
    EXPECT_EQ(TakeJournal(), (Lines{"A:step", "A:enter:B", "B:enter:A"}));
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"A:step", "A:stay:B", "B:stay:A"}));
}

// A volume that is moved into range, resized into range or enabled in range reports the overlap
// as enter at the next step, like a splash sphere armed between steps.
TEST_F(PhysicsTest, VolumesMovedResizedOrEnabledIntoRangeEnterAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(GameObject*, engine::SphereCollider*)> change;
    };
    const Case cases[] = {
        {"moved",
         [](GameObject* go, engine::SphereCollider*) {
             go->transform()->SetPosition({0.5f, 0, 0});
         }},
        {"resized", [](GameObject*, engine::SphereCollider* s) { s->SetRadius(4); }},
        {"enabled",
         [](GameObject* go, engine::SphereCollider* s) {
             go->transform()->SetPosition({0.5f, 0, 0});
             s->SetEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* unit = Make("Unit", {0, 0, 0}, 17);
        Kinematic(unit);
        engine::CapsuleCollider* body = unit->AddComponent<engine::CapsuleCollider>();
        body->SetTrigger(true);
        GameObject* splash = Make("Splash", {3, 0, 0});
        engine::SphereCollider* s = Sphere(splash, 0.5f, true);
        splash->AddComponent<Recorder>();
        if (std::string(c.what) == "enabled") s->SetEnabled(false);
        Steps(2);
        EXPECT_TRUE(TakeJournal().empty());
        c.change(splash, s);
        EXPECT_TRUE(TakeJournal().empty());
        Steps();
        EXPECT_EQ(TakeJournal(), (Lines{"Splash:enter:Unit"}));
        engine::DestroyImmediate(unit);
        engine::DestroyImmediate(splash);
        Steps();
        TakeJournal();
    }
}

// A splash sphere of radius 0 strikes only the volumes its centre is inside.
TEST_F(PhysicsTest, ZeroRadiusSphereSensesOnlyWhatHoldsItsCentre) {
    GameObject* unit = Make("Unit", {0, 0, 0}, 17);
    Kinematic(unit);
    unit->AddComponent<engine::CapsuleCollider>()->SetTrigger(true);
    for (Vector3 at : {Vector3{0, 0.8f, 0}, Vector3{0.6f, 0, 0}}) {
        GameObject* splash = Make("Splash", at);
        Sphere(splash, 0, true);
        splash->AddComponent<Recorder>();
    }
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"Splash:enter:Unit"}));
    auto found = engine::Physics::OverlapSphere({0, -0.9f, 0}, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name(), "Unit");
}

// One unit walks straight through an enemy's entrance sphere (radius 2) and release sphere
// (radius 4): the entrance reports it at 2 + its own radius, the release lets it go only past 4.
TEST_F(PhysicsTest, EntranceAndReleaseSpheresGiveHysteresis) {
    GameObject* enemy = Make("Enemy", {0, 0, 0}, 14);
    Kinematic(enemy);
    GameObject* in = Make("In", {}, 19, enemy);
    Sphere(in, 2, true);
    in->AddComponent<Recorder>();
    GameObject* out = Make("Out", {}, 20, enemy);
    Sphere(out, 4, true);
    out->AddComponent<Recorder>();

    GameObject* unit = Make("Unit", {-8, 0, 0}, 13);
    Kinematic(unit);
    GameObject* fuselage = Make("Fuselage", {}, 17, unit);
    Kinematic(fuselage);
    Sphere(fuselage, 0.5f, true);

    const float speed = 0.05f;  // per step
    std::vector<std::pair<std::string, float>> seen;
    for (int i = 0; i < 400; ++i) {
        float x = -8 + speed * static_cast<float>(i);
        unit->transform()->SetPosition({x, 0, 0});
        Steps();
        for (auto& line : TakeJournal())
            if (line.find(":stay:") == std::string::npos) seen.emplace_back(line, x);
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, "Out:enter:Fuselage");
    EXPECT_NEAR(seen[0].second, -4.5f, speed + 1e-3f);
    EXPECT_EQ(seen[1].first, "In:enter:Fuselage");
    EXPECT_NEAR(seen[1].second, -2.5f, speed + 1e-3f);
    EXPECT_EQ(seen[2].first, "In:exit:Fuselage");
    EXPECT_NEAR(seen[2].second, 2.5f, speed + 1e-3f);
    EXPECT_EQ(seen[3].first, "Out:exit:Fuselage");
    EXPECT_NEAR(seen[3].second, 4.5f, speed + 1e-3f);
}

// The battle's layer matrix from the packaged settings, on real pairs.
TEST_F(PhysicsTest, LayerMatrixFiltersPairs) {
    struct Case {
        int a, b;
        bool meet;
    };
    const Case cases[] = {
        {17, 19, true},                    // fuselage in an attack-entrance sphere
        {18, 20, true},                    // fuselage leaving an attack-release sphere
        {17, 18, true},                    // fuselages of two camps
        {12, 18, true},                    // projectile against a fuselage
        {0, 17, true},                     // a stage zone on the default layer
        {19, 20, false},                   // attack spheres of two units
        {19, 19, false}, {12, 19, false},  // projectiles pass attack spheres
        {16, 17, false},                   // the generated ground is not a sense
        {13, 17, false}, {14, 18, false},  // no handler reads a unit's body capsule against a fuselage
        {13, 14, true},                    // body capsules of two camps (knock-back contacts)
        {9, 0, false},                     // attack effects are visuals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(engine::Physics::GetIgnoreLayerCollision(c.a, c.b), !c.meet);
        GameObject* x = Make("X", {0, 0, 0}, c.a);
        Kinematic(x);
        Sphere(x, 1, true);
        x->AddComponent<Recorder>();
        GameObject* y = Make("Y", {0.5f, 0, 0}, c.b);
        Kinematic(y);
        Sphere(y, 1, true);
        Steps();
        EXPECT_EQ(Has(TakeJournal(), "X:enter:Y"), c.meet);
        engine::DestroyImmediate(x);
        engine::DestroyImmediate(y);
    }
    EXPECT_EQ(engine::ProjectSettings::NameToLayer("MeshCollider"), 16);
    EXPECT_EQ(engine::ProjectSettings::LayerToName(21), "Map");
    EXPECT_TRUE(engine::ProjectSettings::IsTagDefined("Soldier"));
    EXPECT_EQ(engine::LayerMask::GetMask({"PlayerFuselage", "EnemyFuselage", "nope"}), (1 << 17) | (1 << 18));
}

// Pairs need a body on at least one side; a static zone still senses a kinematic unit.
TEST_F(PhysicsTest, PairsNeedABodyOnOneSide) {
    GameObject* zone = Make("Zone", {0, 0, 0});
    engine::BoxCollider* box = zone->AddComponent<engine::BoxCollider>();
    box->SetSize({4, 4, 4});
    box->SetTrigger(true);
    zone->AddComponent<Recorder>();
    GameObject* rock = Make("Rock", {1, 0, 0});
    Sphere(rock, 0.5f, false);
    GameObject* unit = Make("Unit", {-1, 0, 0}, 17);
    Kinematic(unit);
    Sphere(unit, 0.5f, true);
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone:enter:Unit"}));
}

// Disabling a collider calls nothing back inside the call; the other side hears the exit at the
// next step, the disabled one nothing.
TEST_F(PhysicsTest, DisablingCallsBackAtTheNextStepOnly) {
    GameObject* a = Make("A", {0, 0, 0});
    Kinematic(a);
    engine::SphereCollider* sa = Sphere(a, 1, true);
    a->AddComponent<Recorder>();
    GameObject* b = Make("B", {1, 0, 0});
    Kinematic(b);
    Sphere(b, 1, true);
    b->AddComponent<Recorder>();
    Steps();
    TakeJournal();
    sa->SetEnabled(false);
    EXPECT_TRUE(TakeJournal().empty());
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"B:exit:A"}));
    Steps();
    EXPECT_TRUE(TakeJournal().empty());

    // Destroyed outright: no exit names a collider that is gone, and nothing crashes.
    sa->SetEnabled(true);
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"A:enter:B", "B:enter:A"}));
    engine::DestroyImmediate(a);
    EXPECT_TRUE(TakeJournal().empty());
    Steps(2);
    EXPECT_TRUE(TakeJournal().empty());
}

// A callback that destroys the other collider outright ends that pair's delivery: no later
// component, and not the other side, hears of a collider that is gone.
TEST_F(PhysicsTest, CallbackDestroyingTheOtherColliderEndsThePair) {
    GameObject* a = Make("A", {0, 0, 0});
    Kinematic(a);
    Sphere(a, 1, true);
    GameObject* b = Make("B", {0.5f, 0, 0});
    Kinematic(b);
    engine::SphereCollider* sb = Sphere(b, 1, true);
    b->AddComponent<Recorder>();
    auto* first = a->AddComponent<Recorder>();
    a->AddComponent<Recorder>();
    first->hook = [sb](Recorder&, const std::string&) { engine::DestroyImmediate(sb); };
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"A:enter:B"}));
    Steps();
    EXPECT_TRUE(TakeJournal().empty());
}

// Pairs come in creation order; an object that deactivates itself in its first callback gets
// none of its other pairs that step, and the others still get theirs.
TEST_F(PhysicsTest, StableOrderAndNoCallbacksAfterSelfDeactivation) {
    GameObject* a = Make("A", {0, 0, 0});
    Kinematic(a);
    Sphere(a, 1, true);
    auto* rec = a->AddComponent<Recorder>();
    std::vector<GameObject*> others;
    for (const char* n : {"B", "C", "D"}) {
        GameObject* o = Make(n, {0.5f, 0, 0});
        Kinematic(o);
        Sphere(o, 1, true);
        o->AddComponent<Recorder>();
    }
    Steps();
    EXPECT_EQ(TakeJournal(),
              (Lines{"A:enter:B", "B:enter:A", "A:enter:C", "C:enter:A", "A:enter:D", "D:enter:A",
                     "B:enter:C", "C:enter:B", "B:enter:D", "D:enter:B", "C:enter:D", "D:enter:C"}));
    rec->hook = [](Recorder& r, const std::string&) { r.gameObject()->SetActive(false); };
    Steps();
    Lines lines = TakeJournal();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("A:", 0) == 0; }), 1);
    EXPECT_EQ(lines.front(), "A:stay:B");
    EXPECT_TRUE(Has(lines, "B:stay:C"));
    Steps();
    EXPECT_TRUE(Has(TakeJournal(), "B:exit:A"));
}

// A collider on a child object belongs to the nearest ancestor's body, and falls back when that
// body goes away.
TEST_F(PhysicsTest, ChildCollidersBelongToTheNearestBody) {
    GameObject* root = Make("Root");
    engine::Rigidbody* rootBody = Kinematic(root);
    GameObject* mid = Make("Mid", {}, 0, root);
    GameObject* leaf = Make("Leaf", {}, 0, mid);
    engine::SphereCollider* s = Sphere(leaf, 1, false);
    EXPECT_EQ(s->attachedRigidbody(), rootBody);
    engine::Rigidbody* midBody = Kinematic(mid);
    EXPECT_EQ(s->attachedRigidbody(), midBody);
    engine::DestroyImmediate(midBody);
    EXPECT_EQ(s->attachedRigidbody(), rootBody);
    engine::DestroyImmediate(rootBody);
    EXPECT_EQ(s->attachedRigidbody(), nullptr);
}

// Bodies and colliders from a data file keep their fields and take part at once.
TEST_F(PhysicsTest, DataFilesSetBodyAndColliderFields) {
    engine::Engine::Shutdown();
    Start(std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "engine/physics");
    auto tpl = engine::Resources::LoadTemplate("Unit");
    ASSERT_TRUE(tpl);
    GameObject* unit = engine::Instantiate(*tpl);
    ASSERT_NE(unit, nullptr);
    auto* body = unit->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(body->mass(), 3);
    EXPECT_EQ(body->drag(), 0.5f);
    auto* capsule =
        unit->transform()->Find("AttackTrigger")->gameObject()->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_TRUE(capsule->isTrigger());
    EXPECT_EQ(capsule->radius(), 0.4f);
    EXPECT_EQ(capsule->height(), 1.8f);
    EXPECT_EQ(capsule->center(), (Vector3{0, 0.9f, 0}));
    EXPECT_EQ(capsule->attachedRigidbody(), body);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({3, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->name(), "Crate");
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
}

// A damaged settings file is logged; every layer then meets every other.
TEST_F(PhysicsTest, DamagedSettingsFallBackToAllLayersMeeting) {
    engine::Engine::Shutdown();
    engine::LogCapture log;
    Start(std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "engine/physics/bad");
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(19, 20));
    EXPECT_TRUE(log.Contains("layerCollisionMatrix"));
    EXPECT_EQ(engine::ProjectSettings::NameToLayer("UI"), 5);
    EXPECT_EQ(engine::ProjectSettings::NameToLayer("Map"), 21);  // the valid parts still load
}

}  // namespace
}  // namespace physicstest
