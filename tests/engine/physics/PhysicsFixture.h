/*
 * Starts a fresh engine for each test on a temporary data directory, and gives tests short
 * builders for objects, bodies and colliders. Contact callbacks and step notices all append to one
 * shared journal, in the order they arrive. A test builds its scene, advances it in frames of 0.02
 * s and then takes the journal, which empties it, so each comparison covers only what happened
 * since the last take.
 */
#pragma once
// Headless engine with the packaged project settings, and a recorder of contact callbacks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/physics/Physics.h"

namespace physicstest {

// Being an inline function, it has one static list for the whole test program, so whatever a test
// leaves behind must be cleared before the next one.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}
inline std::vector<std::string> TakeJournal() {
    return std::exchange(Journal(), {});
}

// Writes "<object>:<event>:<other object>" for every trigger and collision callback; `hook` runs
// after the line is written.
class Recorder : public engine::Component {
public:
    std::function<void(Recorder&, const std::string&)> hook;
    std::vector<engine::Collision> collisions;

    void OnTriggerEnter(engine::Collider* o) override { Note("enter", o); }
    void OnTriggerStay(engine::Collider* o) override { Note("stay", o); }
    void OnTriggerExit(engine::Collider* o) override { Note("exit", o); }
    void OnCollisionEnter(const engine::Collision& c) override {
        // Stored before the line is written, so a hook run from Note already finds this collision
        // at the back of the list. Only the enter event is kept; touches and leaves reach just the
        // journal.
        collisions.push_back(c);
        Note("hit", c.collider);
    }
    void OnCollisionStay(const engine::Collision& c) override { Note("touch", c.collider); }
    void OnCollisionExit(const engine::Collision& c) override { Note("leave", c.collider); }

private:
    void Note(const std::string& what, engine::Collider* other) {
        // A null other collider is written as "?", so the event still shows up in the comparison.
        Journal().push_back(name() + ":" + what + ":" + (other ? other->name() : std::string("?")));
        if (hook) hook(*this, what);
    }
};

// Writes "<object>:step" at every physics step.
class StepNoter : public engine::Component {
public:
    void OnPhysicsStep() override { Journal().push_back(name() + ":step"); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }
    // The engine goes down before its data directory is deleted, and the journal is cleared after
    // that, so lines written during shutdown do not reach the next test. The error code overload
    // keeps a failed deletion from throwing.
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Resources::SetRoot({});
        engine::Application::SetPersistentDataPath({});
        Journal().clear();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Also callable from a test body to get a second fresh engine, once the running one has been
    // shut down.
    void Start(const std::filesystem::path& resources) {
        std::string pattern = (std::filesystem::temp_directory_path() / "phys-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why the pattern is a mutable string
        // and is read back as the directory's path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        engine::EngineConfig config;
        config.resourcesRoot = resources;
        config.dataDir = dataDir_;
        engine::Engine::Init(config);
        engine::RegisterPhysicsTypes();
        Journal().clear();
    }

    // One physics step per frame.
    static void Steps(int n = 1) { engine::Engine::StepFrames(n, 0.02f); }

    // `at` is local to `parent` when there is one.
    static engine::GameObject* Make(const std::string& name, const engine::Vector3& at = {}, int layer = 0,
                                    engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
        go->SetLayer(layer);
        // Set after parenting, so the position is an offset from the parent: {1, 0, 0} under a
        // parent at {10, 0, 0} with scale 2 lands at x = 12.
        go->transform()->SetLocalPosition(at);
        return go;
    }
    static engine::SphereCollider* Sphere(engine::GameObject* go, float r, bool trigger) {
        auto* s = go->AddComponent<engine::SphereCollider>();
        s->SetRadius(r);
        s->SetTrigger(trigger);
        return s;
    }
    static engine::Rigidbody* Kinematic(engine::GameObject* go) {
        auto* b = go->AddComponent<engine::Rigidbody>();
        b->SetKinematic(true);
        return b;
    }
    // A flat square of two triangles at height y, like the mesh collider made from a navigation mesh.
    static engine::MeshCollider* Ground(float half, float y = 0, int layer = 16) {
        // The object stays at the origin; the height y goes into the vertices instead.
        engine::GameObject* go = Make("Ground", {}, layer);
        auto* m = go->AddComponent<engine::MeshCollider>();
        // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way, so
        // their edge cross products point up. With half = 20 the square is 40 wide.
        m->SetTriangles({{-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half}},
                        {0, 1, 2, 0, 2, 3});
        return m;
    }

    std::filesystem::path dataDir_;
};

using Lines = std::vector<std::string>;

}  // namespace physicstest
