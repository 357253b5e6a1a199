// Rigid bodies: kinematic and dynamic control, constraints, forces, resting contact, determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
namespace RC = engine::RigidbodyConstraints;

void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A unit walked by its transform must not look as if physics moved it.
TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformReportsZeroVelocity) {
    GameObject* unit = Make("Unit");
    Rigidbody* body = Kinematic(unit);
    unit->AddComponent<engine::CapsuleCollider>();
    for (int i = 0; i < 10; ++i) {
        unit->transform()->SetPosition({0.1f * static_cast<float>(i), 0, 0});
        Steps();
        EXPECT_EQ(body->velocity(), Vector3::zero);
    }
    EXPECT_NEAR(unit->transform()->position().x, 0.9f, 1e-6f);  // not moved by the simulation
    body->SetVelocity({1, 2, 3});
    EXPECT_EQ(body->velocity(), (Vector3{1, 2, 3}));

    // Dynamic with a velocity, then kinematic again: the velocity is cleared and stays zero.
    body->SetKinematic(false);
    body->SetUseGravity(false);
    body->SetVelocity({5, 0, 0});
    Steps();
    EXPECT_NEAR(body->velocity().x, 5, 1e-4f);
    body->SetKinematic(true);
    EXPECT_EQ(body->velocity(), Vector3::zero);
    float x = unit->transform()->position().x;
    Steps(5);
    EXPECT_EQ(unit->transform()->position().x, x);

    // Walked since the last step and then handed to physics: it starts where it stands.
    unit->transform()->SetPosition({20, 0, 0});
    body->SetKinematic(false);
    Steps();
    EXPECT_NEAR(unit->transform()->position().x, 20, 1e-4f);
}

// Constraint masks with the game's values, on a body under gravity given a sideways velocity and
// a spin.
TEST_F(PhysicsTest, ConstraintMasksFreezeTheirAxes) {
    struct Case {
        int mask;
        bool movesX, falls, turns;
    };
    const Case cases[] = {
        {RC::None, true, true, true},
        {RC::FreezeAll, false, false, false},     // 126
        {RC::FreezeRotation, true, true, false},  // 112: a unit under knock-back
        {122, false, true, false},                // a sinking dead unit: vertical only
        {RC::FreezePositionY, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        GameObject* go = Make("Body", {0, 10, 0});
        Rigidbody* body = go->AddComponent<Rigidbody>();
        go->AddComponent<engine::BoxCollider>();
        body->SetConstraints(c.mask);
        body->SetVelocity({1, 0, 0});
        body->SetAngularVelocity({0, 3, 0});
        Steps(25);
        Vector3 p = go->transform()->position();
        EXPECT_EQ(std::fabs(p.x) > 0.1f, c.movesX);
        EXPECT_EQ(p.y < 9.9f, c.falls);
        EXPECT_EQ(engine::Quaternion::Angle(go->transform()->rotation(), engine::Quaternion::identity) > 1,
                  c.turns);
        engine::DestroyImmediate(go);
    }
}

// Velocity change per mode, with mass 2 and one 0.02 s step for the continuous force.
TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRules) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity along x after one step
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        GameObject* go = Make("Body");
        Rigidbody* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(2);
        go->AddComponent<engine::SphereCollider>();
        Steps();
        body->AddForce({10, 0, 0}, c.mode);
        Steps();
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        engine::DestroyImmediate(go);
    }
    // Drag takes 1 / (1 + drag × step) of the velocity away per step.
    GameObject* go = Make("Dragged");
    Rigidbody* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(1);
    body->SetVelocity({10, 0, 0});
    Steps();
    EXPECT_NEAR(body->velocity().x, 10 / 1.02f, 1e-3f);
}

// Explosion: direction from the centre (lowered by the upwards modifier), linear falloff to the
// radius, nothing beyond it, full force with radius 0.
TEST_F(PhysicsTest, ExplosionForceDirectionAndFalloff) {
    struct Case {
        Vector3 at;
        float radius, upwards;
        Vector3 expected;  // velocity after an impulse of 8 on mass 1
    };
    const Case cases[] = {
        {{1, 0, 0}, 4, 0, {8 * 0.75f, 0, 0}}, {{0, 0, -3}, 4, 0, {0, 0, -8 * 0.25f}},
        {{5, 0, 0}, 4, 0, {0, 0, 0}},         {{2, 0, 0}, 4, 1, Vector3{2, 1, 0}.normalized() * (8 * 0.5f)},
        {{10, 0, 0}, 0, 0, {8, 0, 0}},
    };
    for (const Case& c : cases) {
        GameObject* go = Make("Body", c.at);
        Rigidbody* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        go->AddComponent<engine::SphereCollider>();
        body->AddExplosionForce(8, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        ExpectNear(body->velocity(), c.expected, 1e-4f);
        engine::DestroyImmediate(go);
    }
}

// A unit body set up as the game does (kinematic, frozen, capsule on a child) is switched to
// dynamic: it falls onto the mesh collider, reports the collision and comes to rest on it.
TEST_F(PhysicsTest, BodySwitchedToDynamicFallsOntoMeshAndRests) {
    Ground(20);
    GameObject* unit = Make("Unit", {0, 3, 0}, 13);
    Rigidbody* body = Kinematic(unit);
    body->SetConstraints(RC::FreezeAll);
    GameObject* physics = Make("PhysiscCollider", {}, 0, unit);
    physics->transform()->SetLocalPosition({0, 0, 0});
    auto* capsule = physics->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.7f);
    capsule->SetCenter({0, 0.85f, 0});
    auto* rec = physics->AddComponent<Recorder>();
    Steps(20);
    EXPECT_FLOAT_EQ(unit->transform()->position().y, 3);
    EXPECT_EQ(capsule->attachedRigidbody(), body);

    body->SetKinematic(false);
    body->SetConstraints(RC::FreezeRotation);
    Steps(150);
    EXPECT_NEAR(unit->transform()->position().y, 0, 0.05f);
    EXPECT_LE(body->velocity().sqrMagnitude(), 0.0001f);
    EXPECT_EQ(engine::Quaternion::Angle(unit->transform()->rotation(), engine::Quaternion::identity), 0);
    ASSERT_FALSE(rec->collisions.empty());
    const engine::Collision& hit = rec->collisions.front();
    EXPECT_EQ(hit.gameObject->name(), "Ground");
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_GT(hit.relativeVelocity.y, 5);  // the ground comes up at the falling body
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1, 1e-3f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.05f);
    EXPECT_EQ(hit.contacts[0].thisCollider, capsule);
    TakeJournal();
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"PhysiscCollider:touch:Ground"}));
    unit->transform()->SetPosition({0, 5, 0});  // moved away by game code
    Steps();
    EXPECT_EQ(TakeJournal(), (Lines{"PhysiscCollider:leave:Ground"}));
}

// Run-time additions and removals while bodies are in contact do not disturb the rest.
TEST_F(PhysicsTest, CollidersAndBodiesComeAndGoAtRunTime) {
    Ground(20, 0, 21);
    GameObject* box = Make("Box", {0, 0.5f, 0});
    Rigidbody* body = box->AddComponent<Rigidbody>();
    box->AddComponent<engine::BoxCollider>();
    Steps(50);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
    // Without its collider the body falls through the ground; with a new one on a child it
    // lands again on that child.
    engine::DestroyImmediate(box->GetComponent<engine::BoxCollider>());
    Steps(10);
    EXPECT_LT(box->transform()->position().y, 0.3f);
    box->transform()->SetPosition({0, 2, 0});
    body->SetVelocity(Vector3::zero);
    GameObject* child = Make("Child", {}, 0, box);
    child->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    Steps(100);
    EXPECT_NEAR(box->transform()->position().y, 0.25f, 0.05f);
    engine::DestroyImmediate(body);
    Steps(10);
    EXPECT_NEAR(box->transform()->position().y, 0.25f, 0.05f);  // its collider is static now
}

// The same scene stepped twice from a fresh engine gives bit-identical poses after 1,000 steps.
TEST_F(PhysicsTest, SameSceneTwiceGivesIdenticalPositions) {
    auto run = [this]() {
        Ground(30);
        std::vector<GameObject*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject* go =
                Make("B" + std::to_string(i), {static_cast<float>(i % 4) * 0.7f, 1.0f + static_cast<float>(i),
                                               0.3f * static_cast<float>(i % 3)});
            Rigidbody* b = go->AddComponent<Rigidbody>();
            if (i % 2)
                go->AddComponent<engine::CapsuleCollider>()->SetRadius(0.3f);
            else
                go->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
            Sphere(Make("Sense", {}, 0, go), 1.0f, true);
            b->SetVelocity({0.5f * static_cast<float>(i % 3) - 0.5f, 0, 0.2f});
            bodies.push_back(go);
        }
        GameObject* pusher = Make("Pusher", {-6, 0.5f, 0});
        Kinematic(pusher);
        pusher->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 3});
        for (int step = 0; step < 1000; ++step) {
            pusher->transform()->SetPosition({-6 + 0.01f * static_cast<float>(step), 0.5f, 0});
            if (step == 300) bodies[3]->GetComponent<Rigidbody>()->AddExplosionForce(50, {0, 0, 0}, 10, 1);
            Steps();
        }
        std::vector<Vector3> out;
        for (GameObject* go : bodies) out.push_back(go->transform()->position());
        return out;
    };
    std::vector<Vector3> first = run();
    engine::Engine::Shutdown();
    Start({});
    std::vector<Vector3> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
        EXPECT_EQ(first[i].z, second[i].z) << i;
    }
}

TEST_F(PhysicsTest, BadInputIsRefusedWithALog) {
    engine::LogCapture log;
    GameObject* go = Make("Body");
    Rigidbody* body = go->AddComponent<Rigidbody>();
    body->SetMass(-1);
    EXPECT_EQ(body->mass(), 1);
    auto* mesh = go->AddComponent<engine::MeshCollider>();
    mesh->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7, 0});
    EXPECT_EQ(mesh->indices().size(), 3u);
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(-2);
    EXPECT_EQ(sphere->radius(), 0);
    body->SetVelocity({NAN, 0, 0});
    EXPECT_EQ(body->velocity(), Vector3::zero);
    GameObject* lost = Make("Lost");
    Kinematic(lost);
    engine::SphereCollider* lostSphere = Sphere(lost, 1, true);
    Steps(2);
    lost->transform()->SetPosition({INFINITY, 0, 0});
    Steps(3);
    auto found = engine::Physics::OverlapSphere({0, 0, 0}, 0.5f);
    EXPECT_NE(std::find(found.begin(), found.end(), lostSphere), found.end());  // still where it was
    EXPECT_TRUE(log.Contains("not finite"));
    EXPECT_TRUE(log.Contains("mass must be above 0"));
    EXPECT_TRUE(log.Contains("outside the 3 vertices"));
    EXPECT_TRUE(log.Contains("cannot be negative"));
    EXPECT_TRUE(log.Contains("cannot carry triangles"));
}

}  // namespace
}  // namespace physicstest
