// The engine's own pass over sphere and capsule trigger pairs against Bullet's pairing: a crowd
// whose volumes walk through one another, change, go and come back must hear the very same
// callbacks in the very same order either way.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::Physics;
using engine::Vector3;

constexpr int kLayerA = 8, kLayerB = 9;  // set apart in the matrix by the crowd

class TriggerPassTest : public PhysicsTest {
protected:
    void TearDown() override {
        Physics::SetTriggerPass(true);
        PhysicsTest::TearDown();
    }

    // A fresh engine run for the next crowd.
    void Restart() {
        engine::Engine::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
        Start({});
    }

    struct Member {
        GameObject* go;
        Vector3 velocity;
    };

    // Every kind of volume a battle has, and some it rarely has: units (kinematic bodies with a
    // solid capsule, a trigger capsule and two trigger spheres on child objects), bare trigger
    // spheres on bodies (shots), static spheres and capsules, a trigger box zone, a dynamic body
    // with two solid children, and layers the matrix keeps apart.
    std::vector<Member> BuildCrowd(unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> pos(-6, 6), vel(-3, 3), radius(0.3f, 1.5f);
        std::vector<Member> crowd;
        for (int i = 0; i < 14; ++i) {
            GameObject* unit = Make("Unit" + std::to_string(i), {pos(rng), 0, pos(rng)}, i % 3 == 0 ? kLayerA : 0);
            Kinematic(unit);
            auto* body = unit->AddComponent<engine::CapsuleCollider>();
            body->SetRadius(0.3f);
            body->SetHeight(1.8f);
            body->SetCenter({0, 0.9f, 0});
            GameObject* sense = Make("Sense" + std::to_string(i), {}, i % 4 == 1 ? kLayerB : 0, unit);
            auto* trig = sense->AddComponent<engine::CapsuleCollider>();
            trig->SetRadius(0.45f);
            trig->SetHeight(1.8f);
            trig->SetCenter({0, 0.9f, 0});
            trig->SetTrigger(true);
            sense->AddComponent<Recorder>();
            for (int k = 0; k < 2; ++k) {
                GameObject* range = Make("Range" + std::to_string(i) + (k ? "out" : "in"), {}, 0, unit);
                Sphere(range, radius(rng) * (k ? 2.0f : 1.0f), true);
                range->AddComponent<Recorder>();
            }
            unit->AddComponent<Recorder>();
            crowd.push_back({unit, {vel(rng), 0, vel(rng)}});
        }
        for (int i = 0; i < 6; ++i) {
            GameObject* shot = Make("Shot" + std::to_string(i), {pos(rng), 1, pos(rng)}, i % 2 ? kLayerB : 0);
            Kinematic(shot);
            Sphere(shot, 0.2f, true);
            shot->AddComponent<Recorder>();
            crowd.push_back({shot, {vel(rng) * 3, 0, vel(rng) * 3}});
        }
        for (int i = 0; i < 3; ++i) {
            GameObject* post = Make("Post" + std::to_string(i), {pos(rng), 0, pos(rng)});
            if (i == 0) {
                auto* c = post->AddComponent<engine::CapsuleCollider>();
                c->SetRadius(0.5f);
                c->SetHeight(3);
                post->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));  // lying down
            } else {
                Sphere(post, 0.8f, false);
            }
            post->AddComponent<Recorder>();
        }
        GameObject* zone = Make("Zone", {2, 0, 0});
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->SetSize({3, 4, 3});
        box->SetTrigger(true);
        zone->AddComponent<Recorder>();
        GameObject* cart = Make("Cart", {-3, 0.5f, -3});
        auto* cartBody = cart->AddComponent<engine::Rigidbody>();
        cartBody->SetUseGravity(false);
        // Moved by hand only: what the solver would make of its contacts depends on the order in
        // which Bullet lists them, which the trigger pairs' absence changes.
        cartBody->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        Sphere(cart, 0.5f, false);
        GameObject* wheel = Make("Wheel", {0.8f, 0, 0}, 0, cart);
        auto* w = wheel->AddComponent<engine::CapsuleCollider>();
        w->SetRadius(0.3f);
        w->SetHeight(1);
        cart->AddComponent<Recorder>();
        wheel->AddComponent<Recorder>();
        crowd.push_back({cart, {1.5f, 0, 1.5f}});
        return crowd;
    }

    // The crowd's journal over 150 steps in which its members walk (bouncing at the edges) and,
    // on the way, a volume is disabled and enabled, a range resized, a unit re-layered and one
    // destroyed, and an object deactivated and activated.
    Lines Run(bool pass, unsigned seed) {
        Physics::SetTriggerPass(pass);
        Physics::IgnoreLayerCollision(kLayerA, kLayerB);
        std::vector<Member> crowd = BuildCrowd(seed);
        Lines journal;
        for (int step = 0; step < 150; ++step) {
            for (Member& m : crowd) {
                if (!m.go) continue;
                Vector3 p = m.go->transform()->position() + m.velocity * 0.02f;
                if (std::fabs(p.x) > 7) m.velocity.x = -m.velocity.x;
                if (std::fabs(p.z) > 7) m.velocity.z = -m.velocity.z;
                m.go->transform()->SetPosition(p);
            }
            if (step == 20) engine::GameObject::Find("Range3in")->GetComponent<engine::SphereCollider>()->SetEnabled(false);
            if (step == 40) engine::GameObject::Find("Range3in")->GetComponent<engine::SphereCollider>()->SetEnabled(true);
            if (step == 50) engine::GameObject::Find("Range5out")->GetComponent<engine::SphereCollider>()->SetRadius(4);
            if (step == 60) engine::GameObject::Find("Sense2")->SetLayer(kLayerB);
            if (step == 70) {
                engine::Destroy(crowd[6].go);
                crowd[6].go = nullptr;
            }
            if (step == 80) crowd[8].go->SetActive(false);
            if (step == 100) crowd[8].go->SetActive(true);
            Steps();
            for (std::string& line : TakeJournal()) journal.push_back(std::to_string(step) + " " + line);
        }
        return journal;
    }
};

TEST_F(TriggerPassTest, ACrowdHearsTheSameCallbacksFromThePassAsFromBullet) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const Lines bullet = Run(false, seed);
        Restart();
        const Lines pass = Run(true, seed);
        Restart();
        // A journal worth comparing: volumes met, stayed and parted.
        auto count = [&](const char* what) {
            return std::count_if(bullet.begin(), bullet.end(),
                                 [&](const std::string& l) { return l.find(what) != std::string::npos; });
        };
        EXPECT_GT(count(":enter:"), 20);
        EXPECT_GT(count(":exit:"), 10);
        EXPECT_GT(count(":stay:"), 100);
        // ... among them the pairs Bullet keeps: the box zone and the dynamic body's children.
        EXPECT_GT(count("Zone:enter:"), 0);
        EXPECT_GT(count("Wheel:enter:"), 0);
        EXPECT_GT(count("Post1:enter:"), 0);
        for (size_t i = 0; i < std::min(pass.size(), bullet.size()); ++i) ASSERT_EQ(pass[i], bullet[i]) << "line " << i;
        EXPECT_EQ(pass.size(), bullet.size());
    }
}

// Switching the pairing between steps changes nothing a component hears: overlapping pairs stay.
TEST_F(TriggerPassTest, SwitchingThePairingBetweenStepsKeepsThePairsStaying) {
    for (bool from : {true, false}) {
        SCOPED_TRACE(from ? "pass to Bullet" : "Bullet to pass");
        Physics::SetTriggerPass(from);
        GameObject* a = Make("A", {0, 0, 0});
        Kinematic(a);
        Sphere(a, 1, true);
        a->AddComponent<Recorder>();
        GameObject* b = Make("B", {1.5f, 0, 0});
        Kinematic(b);
        auto* capsule = b->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.6f);
        b->AddComponent<Recorder>();
        Steps();
        EXPECT_EQ(TakeJournal(), (Lines{"A:enter:B", "B:enter:A"}));
        Physics::SetTriggerPass(!from);
        Steps();
        EXPECT_EQ(TakeJournal(), (Lines{"A:stay:B", "B:stay:A"}));
        b->transform()->SetPosition({3, 0, 0});
        Steps();
        EXPECT_EQ(TakeJournal(), (Lines{"A:exit:B", "B:exit:A"}));
        engine::DestroyImmediate(a);
        engine::DestroyImmediate(b);
    }
}

}  // namespace
}  // namespace physicstest
