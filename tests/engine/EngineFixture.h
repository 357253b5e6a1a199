#pragma once
// Headless engine fixture for the core tests: a fresh engine per test with the test resource root
// and a temporary data directory, plus a probe component that writes its callbacks to a journal.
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
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace enginetest {

// Callback lines in arrival order, shared by every probe of a test.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}
// The lines so far, clearing the journal.
inline std::vector<std::string> TakeJournal() {
    return std::exchange(Journal(), {});
}

// Writes "<label>:<callback>" for each lifecycle callback; label defaults to the object's name.
// `hook` runs after the line is written, so a test can act from inside any callback.
class Probe : public engine::Behaviour {
public:
    std::string label;
    std::function<void(Probe&, const std::string&)> hook;

    void OnCreated() override { Note("created"); }
    void OnActivated() override { Note("activated"); }
    void OnDeactivated() override { Note("deactivated"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override { Note("frame"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnAfterFrame() override { Note("after"); }
    void OnRemoved() override { Note("removed"); }

private:
    void Note(const std::string& what) {
        Journal().push_back((label.empty() ? name() : label) + ":" + what);
        if (hook) hook(*this, what);
    }
};

// A probe that only logs its creation, activation and removal (no per-frame lines).
class QuietProbe : public engine::Behaviour {
public:
    std::string label;
    void OnCreated() override { Note("created"); }
    void OnActivated() override { Note("activated"); }
    void OnDeactivated() override { Note("deactivated"); }
    void OnStart() override { Note("start"); }
    void OnRemoved() override { Note("removed"); }

private:
    void Note(const std::string& what) { Journal().push_back((label.empty() ? name() : label) + ":" + what); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "core-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        engine::EngineConfig config;
        config.resourcesRoot = std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "engine";
        config.dataDir = dataDir_;
        engine::Engine::Init(config);
        engine::TypeRegistry::Component<Probe>("CoreTest.Probe").Field("label", &Probe::label);
        engine::TypeRegistry::Component<QuietProbe>("CoreTest.QuietProbe").Field("label", &QuietProbe::label);
        Journal().clear();
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Resources::SetRoot({});
        engine::Application::SetPersistentDataPath({});
        Journal().clear();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    static void Step(int frames = 1, float dt = 1.0f / 60.0f) { engine::Engine::StepFrames(frames, dt); }

    // A new object; inactive ones are deactivated before any component is added.
    static engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr,
                                    bool active = true) {
        engine::GameObject* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
        if (!active) go->SetActive(false);
        return go;
    }

    std::filesystem::path dataDir_;
};

using Lines = std::vector<std::string>;

}  // namespace enginetest
