/*
 * Gives every test its own engine and its own directory. SetUp creates the directory, moves into
 * it and only then starts the engine and registers the types; TearDown takes this down in reverse,
 * and Frames moves the engine on in between.
 */
#pragma once
// A headless engine over tests/data/devtools, run from a fresh temporary working directory (the
// portraits are written there), with the developer tools' types registered.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "devtools/DevtoolsTypes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace devtools_test {

namespace fs = std::filesystem;

class DevtoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDir_ = fs::current_path();
        // mkdtemp replaces the six X's inside this string, so afterwards pattern holds the real
        // directory name.
        std::string pattern = (fs::temp_directory_path() / "devtools-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        workDir_ = pattern;
        fs::create_directories(workDir_ / "data");
        fs::current_path(workDir_);
        engine::EngineConfig config;
        config.resourcesRoot = BATTLEGAME_TEST_DATA_DIR "/devtools";
        config.dataDir = workDir_ / "data";
        config.seed = 7;
        engine::Engine::Init(config);
        BattleGame::RegisterDevtoolsTypes();
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Resources::SetRoot({});
        // Step out first, so the directory being deleted is no longer the working directory.
        fs::current_path(previousDir_);
        fs::remove_all(workDir_);
    }
    static void Frames(int n) { engine::Engine::StepFrames(n, 1.0f / 60.0f); }
    const fs::path& workDir() const { return workDir_; }

private:
    fs::path previousDir_, workDir_;
};

}  // namespace devtools_test
