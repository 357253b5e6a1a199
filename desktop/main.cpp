// The game program. `battlegame` opens the game window (falling back to a headless run when there
// is no display); `battlegame --headless [--frames N]` runs without a window; `--screenshot FILE
// --frames N` renders N frames and writes a PNG; `--ui-panel` shows the UI toolkit's test panel.
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AppMain.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTestPanel.h"
#include "engine/window/Window.h"

namespace {

int RunHeadless(int maxFrames) {
    engine::Engine::Init();
    BattleGame::StartGame();
    int frame = 0;
    while (!engine::Application::IsQuitRequested() && frame < maxFrames) {
        engine::Engine::Step(1.0f / 60.0f);
        ++frame;
    }
    bool ok = engine::Application::IsQuitRequested() || BattleGame::IsGameStarted();
    engine::Log::Info("Stopped after {0} frames ({1:F2} s of game time)", frame, engine::Time::time());
    engine::Engine::Shutdown();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool uiPanel = false;
    int maxFrames = 60 * 60;
    engine::WindowRunOptions options;
    std::string error;
    if (!engine::ParseWindowArgs(argc, argv, &options, &error)) {
        engine::Log::Error(error);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--ui-panel") == 0) {
            uiPanel = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            maxFrames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            ++i;
        } else {
            engine::Log::Error("Unknown argument \"{0}\"", std::string(argv[i]));
            return 2;
        }
    }
    if (headless) return RunHeadless(maxFrames);
    int rc = engine::RunWindowed(options, [uiPanel] {
        engine::EventSystem::UseEngineInput();
        if (uiPanel) engine::BuildUiTestPanel();
        else BattleGame::StartGame();
    });
    if (rc == 1 && options.screenshot.empty() && !uiPanel) {
        engine::Log::Warning("No window could be opened; running headless instead");
        return RunHeadless(maxFrames);
    }
    return rc;
}
