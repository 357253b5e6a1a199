// Where trigger pairs start and end, which layers are ever paired, and who hears the stays.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

engine::CapsuleCollider* Capsule(GameObject* go, float r, float h, bool trigger) {
    auto* c = go->AddComponent<engine::CapsuleCollider>();
    c->SetRadius(r);
    c->SetHeight(h);
    c->SetTrigger(trigger);
    return c;
}

// A probe volume is walked up to a target volume along `path`: just short of the surfaces, then
// just past them, then back. The pair enters exactly when the surfaces meet and exits when they part.
TEST_F(PhysicsTest, TriggerOverlapStartsWhereTheSurfacesMeet) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> target;  // builds the target's volume
        std::function<void(GameObject*)> probe;   // builds the probe's volume
        Vector3 contact;                          // probe position where the surfaces meet
        Vector3 away;                             // unit direction the probe backs off along
        const char* other = "Target";             // the object of the target's volume
    };
    auto sphere = [](float r) { return [r](GameObject* go) { Sphere(go, r, true); }; };
    auto capsule = [](float r, float h) { return [r, h](GameObject* go) { Capsule(go, r, h, true); }; };
    const Case cases[] = {
        {"sphere by sphere", sphere(1), sphere(0.5f), {1.5f, 0, 0}, {1, 0, 0}},
        {"sphere by a capsule's side", capsule(0.5f, 2), sphere(0.5f), {1, 0, 0}, {1, 0, 0}},
        {"sphere over a capsule's cap", capsule(0.5f, 2), sphere(0.5f), {0, 1.5f, 0}, {0, 1, 0}},
        {"sphere off a capsule's cap rim", capsule(0.5f, 2), sphere(0.5f), {0.6f, 0.5f + 0.8f, 0}, {0.6f, 0.8f, 0}},
        {"capsules side by side", capsule(0.5f, 2), capsule(0.25f, 1), {0.75f, 0, 0}, {1, 0, 0}},
        {"capsule lying across a capsule's cap",
         capsule(0.5f, 2),
         [](GameObject* go) {
             go->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
             Capsule(go, 0.5f, 3, true);
         },
         {0.3f, 1.5f, 0},
         {0, 1, 0}},
        {"sphere by a scaled capsule",
         [](GameObject* go) {
             go->transform()->SetLocalScale({2, 2, 2});
             Capsule(go, 0.5f, 2, true);
         },
         sphere(0.5f),
         {1.5f, 0, 0},
         {1, 0, 0}},
        {"sphere by a body's solid capsule on a child",
         [](GameObject* go) {
             GameObject* model = Make("Model", {0, 0.9f, 0}, 0, go);
             Capsule(model, 0.3f, 1.8f, false);
         },
         sphere(1.8f),
         {2.1f, 0.9f, 0},
         {1, 0, 0},
         "Model"},
    };
    constexpr float kGap = 0.01f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* target = Make("Target");
        Kinematic(target);
        c.target(target);
        GameObject* probe = Make("Probe", c.contact + c.away * kGap);
        c.probe(probe);
        probe->AddComponent<Recorder>();
        Steps();
        EXPECT_EQ(TakeJournal(), Lines{});
        probe->transform()->SetPosition(c.contact - c.away * kGap);
        Steps();
        EXPECT_EQ(TakeJournal(), (Lines{std::string("Probe:enter:") + c.other}));
        probe->transform()->SetPosition(c.contact + c.away * kGap);
        Steps();
        EXPECT_EQ(TakeJournal(), (Lines{std::string("Probe:exit:") + c.other}));
        engine::DestroyImmediate(target);
        engine::DestroyImmediate(probe);
    }
}

// A body's tree holds its solid children on several layers: a volume meeting any one of those
// layers is paired with it, one meeting none of them is not.
TEST_F(PhysicsTest, BodiesOnSeveralLayersMeetWhatAnyOfTheirLayersMeets) {
    GameObject* unit = Make("Unit", {}, 13);
    Kinematic(unit);
    Capsule(Make("Capsule13", {}, 13, unit), 0.4f, 1.8f, false);
    Capsule(Make("Capsule17", {}, 17, unit), 0.4f, 1.8f, false);
    struct Case {
        int layer;
        Lines expected;
    };
    const Case cases[] = {
        {19, {"Sense:enter:Capsule17"}},  // attack spheres meet fuselages only
        {16, {"Sense:enter:Capsule13"}},  // the ground meets body capsules, not fuselages
        {9, {}},                          // attack effects meet nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        GameObject* sense = Make("Sense", {0.5f, 0, 0}, c.layer);
        Sphere(sense, 1, true);
        sense->AddComponent<Recorder>();
        Steps();
        EXPECT_EQ(TakeJournal(), c.expected);
        engine::DestroyImmediate(sense);
        Steps();
        TakeJournal();
    }
}

// Layers made to meet (or not) while volumes overlap: the pair appears (or goes) at the next step.
TEST_F(PhysicsTest, LayerMatrixChangedAtRunTimeRefiltersOverlappingVolumes) {
    ASSERT_TRUE(engine::Physics::GetIgnoreLayerCollision(19, 20));
    GameObject* a = Make("A", {0, 0, 0}, 19);
    Kinematic(a);
    Sphere(a, 1, true);
    a->AddComponent<Recorder>();
    GameObject* b = Make("B", {0.5f, 0, 0}, 20);
    Kinematic(b);
    Sphere(b, 1, true);
    Steps();
    EXPECT_EQ(TakeJournal(), Lines{});
    engine::Physics::IgnoreLayerCollision(19, 20, false);
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"A:enter:B"}));
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"A:stay:B"}));
    engine::Physics::IgnoreLayerCollision(19, 20, true);
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"A:exit:B"}));
    Steps();
    EXPECT_EQ(TakeJournal(), Lines{});
}

// Volumes made thousands of colliders apart still pair in the order of their creation, each pair
// told to the older volume's object first.
TEST_F(PhysicsTest, PairsComeInCreationOrderAcrossThousandsOfColliders) {
    GameObject* filler = Make("Filler", {100, 0, 0});
    for (int i = 0; i < 4; ++i) {
        GameObject* v = Make("V" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0});
        Kinematic(v);
        Sphere(v, 1, true);
        v->AddComponent<Recorder>();
        for (int k = 0; k < 1500; ++k) engine::DestroyImmediate(filler->AddComponent<engine::SphereCollider>());
    }
    Steps();
    Lines expected;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const std::string va = "V" + std::to_string(a), vb = "V" + std::to_string(b);
            expected.push_back(va + ":enter:" + vb);
            expected.push_back(vb + ":enter:" + va);
        }
    EXPECT_EQ(TakeJournal(), expected);
}

// Components without a stay callback of their own are passed over; those with one hear every
// stay, whatever stands before them on the object and also when they come late.
class Quiet : public engine::Component {};

TEST_F(PhysicsTest, StaysReachEveryComponentThatHandlesThem) {
    GameObject* a = Make("A", {0, 0, 0});
    Kinematic(a);
    Sphere(a, 1, true);
    a->AddComponent<Quiet>();
    a->AddComponent<Recorder>();
    a->AddComponent<Quiet>();
    GameObject* b = Make("B", {0.5f, 0, 0});
    Kinematic(b);
    Sphere(b, 1, true);
    b->AddComponent<Quiet>();
    Steps(3);
    EXPECT_EQ(TakeJournal(), (Lines{"A:enter:B", "A:stay:B", "A:stay:B"}));
    b->AddComponent<Recorder>();
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"A:stay:B", "B:stay:A"}));
    // Solid contacts too: a body resting on the ground touches it at every step.
    GameObject* box = Make("Box", {5, 0.49f, 0});
    box->AddComponent<engine::BoxCollider>();
    box->AddComponent<engine::Rigidbody>();
    box->AddComponent<Quiet>();
    box->AddComponent<Recorder>();
    box->AddComponent<Quiet>();
    Ground(20);
    Steps(20);
    TakeJournal();
    Steps(3);
    Lines touches;
    for (const std::string& line : TakeJournal())
        if (line.rfind("Box:", 0) == 0) touches.push_back(line);
    EXPECT_EQ(touches, (Lines{"Box:touch:Ground", "Box:touch:Ground", "Box:touch:Ground"}));
}

}  // namespace
}  // namespace physicstest
