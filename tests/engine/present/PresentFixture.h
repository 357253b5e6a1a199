/*
 * Starts the engine before each test and shuts it down after, with the presentation types
 * registered once Init has run.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Presentation.h"

// A headless engine over the presentation test data.
class PresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig cfg;
        cfg.resourcesRoot = BATTLEGAME_TEST_DATA_DIR "/engine/present";
        engine::Engine::Init(cfg);
        engine::RegisterPresentationTypes();
    }
    void TearDown() override { engine::Engine::Shutdown(); }
    // Steps are fixed, so Frames(3) covers 0.05 s.
    static void Frames(int n) { engine::Engine::StepFrames(n, 1.0f / 60.0f); }
};
