/*
 * Gives derived tests a started engine with the game's services installed, and lets them drive it
 * frame by frame. SetUp resets process-wide state and adds the log sink; tests then move time with
 * Step() or PressEscape() and look up what was logged with Find() and Count(). A derived SetUp has
 * to call this one first. Some tests run TearDown() and SetUp() again in mid-test, so the two must
 * stay an exact pair.
 */
#pragma once
// Headless engine with the packaged resources, a scratch data directory and a log recorder that
// keeps the game time of each line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/ButtonEscape.h"
#include "app/GameServices.h"
#include "app/StartupServices.h"
#include "app/data/RuleServices.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/input/Input.h"

namespace frameb {

struct TimedLine {
    std::string text;
    float time;
    int frame;
};

class FrameBTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/battlegame-frameb-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        engine::EngineConfig config;
        config.resourcesRoot = BATTLEGAME_RESOURCES_DIR;
        config.dataDir = dir;
        engine::Engine::Init(config);
        // Set before DeleteAll(), so that the wipe hits the scratch file.
        engine::Prefs::SetFilePath(dir / "prefs.json");
        engine::Prefs::DeleteAll();
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        engine::Application::ResetQuit();
        engine::Application::SetOpenURLHandler([this](const std::string& url) {
            openedUrls.push_back(url);
            return true;
        });
        BattleGame::ButtonEscape::buttonEscapeList().clear();
        BattleGame::ButtonEscape::ForgetEscapeClaim();
        BattleGame::SetStartupServices({});
        BattleGame::InstallGameServices();
        BattleGame::RegisterAppTypes();
        // Added last, so lines logged during the setup above are not recorded.
        sink = engine::Log::AddSink([this](engine::LogLevel, const std::string& text) {
            lines.push_back({text, engine::Time::time(), engine::Time::frameCount()});
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is.
        engine::Log::RemoveSink(sink);
        engine::Engine::Shutdown();
        engine::Resources::SetRoot({});  // a test may have pointed it at its own files
        BattleGame::SetStartupServices({});
        BattleGame::SetPopupService(nullptr);
        BattleGame::SetTextService(nullptr);
        BattleGame::SetSceneLoaderService(nullptr);
        BattleGame::ButtonEscape::buttonEscapeList().clear();
        engine::Application::SetOpenURLHandler({});
        engine::Application::SetSystemLanguage(std::nullopt);
        engine::Application::ResetQuit();
        engine::Prefs::SetFilePath({});
        engine::Application::SetPersistentDataPath({});
        std::filesystem::remove_all(dir);
    }

    static void Step(int frames = 1) { engine::Engine::StepFrames(frames, 1.0f / 60.0f); }
    static void PressEscape() {
        // Press and release get a frame each, so one call advances two frames.
        engine::Input::InjectKey(engine::KeyCode::Escape, true);
        Step();
        engine::Input::InjectKey(engine::KeyCode::Escape, false);
        Step();
    }

    // Index of the first line containing `text` at or after `from`; -1 when there is none.
    int Find(const std::string& text, int from = 0) const {
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<size_t>(i)].text.find(text) != std::string::npos) return i;
        return -1;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines)
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path dir;
    // SetUp does not empty this. A test that restarts the fixture clears it itself before
    // counting.
    std::vector<TimedLine> lines;
    std::vector<std::string> openedUrls;
    int sink = 0;
};

}  // namespace frameb
