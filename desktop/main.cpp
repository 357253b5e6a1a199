// The game program. `battlegame --headless` runs without a window (the only mode so far).
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/Demo.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

int main(int argc, char** argv) {
    int maxFrames = 60 * 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) continue;  // the default until there is a window
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            maxFrames = std::atoi(argv[++i]);
            continue;
        }
        engine::Log::Error("Unknown argument \"{0}\"", std::string(argv[i]));
        return 2;
    }
    engine::Engine::Init();
    Demo::RegisterDemoTypes();
    engine::SceneManager::LoadScene("Demo");
    int frame = 0;
    while (!engine::Application::IsQuitRequested() && frame < maxFrames) {
        engine::Engine::Step(1.0f / 60.0f);
        ++frame;
    }
    bool quit = engine::Application::IsQuitRequested();
    engine::Log::Info("Stopped after {0} frames ({1:F2} s of game time)", frame, engine::Time::time());
    engine::Engine::Shutdown();
    return quit ? 0 : 1;
}
