/*
 * Runs one scene from the command line, with or without a window, and turns the outcome into an
 * exit code. RunScene checks the scene and the script first, then loads the design tables and the
 * save, and only then starts the engine. Both paths drive a SceneRun, whose load callback sets the
 * flag that lets the script runner begin. The headless path steps the engine itself until
 * something asks to quit or the frame limit is reached.
 */
#include "desktop/SceneRun.h"

#include <charconv>
#include <memory>
#include <vector>

#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "desktop/Script.h"
#include "devtools/csScreenShot.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/window/Window.h"

namespace desktop {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxPortraitSize = 4096;

bool ParseSize(std::string_view text, int* out) {
    // from_chars takes no leading space or plus sign, and the end check refuses trailing text such
    // as "60px". The number may already be in out when the range check fails.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && *out >= 1 &&
           *out <= kMaxPortraitSize;
}

// One run: the scene's load, the options it carries into the scene, the script.
class SceneRun {
public:
    // The ready callback and the load callback both capture this, so the object has to stay in
    // place while the engine runs.
    SceneRun(const SceneRunOptions& options, std::vector<ScriptCommand> script, bool quitAtScriptEnd)
        : options_(options), hasScript_(!options.script.empty()) {
        if (hasScript_)
            runner_ = std::make_unique<ScriptRunner>(
                std::move(script), [this] { return loaded_; }, quitAtScriptEnd);
    }

    // After Engine::Init. The scene loads in the coming frame; the script starts in the one after.
    void Begin() {
        engine::EventSystem::UseEngineInput();
        engine::SceneManager::LoadScene(options_.scene)->OnCompleted([this](engine::AsyncOperation&) {
            // Completion alone does not prove success, so the scene is looked up again. A failed
            // load requests a quit, which ends the run with exit code 1.
            loaded_ = engine::SceneManager::GetSceneByName(options_.scene).isLoaded();
            if (!loaded_) {
                engine::Log::Error("Scene run: scene \"{0}\" could not be loaded", options_.scene);
                engine::Application::Quit();
                return;
            }
            engine::Log::Info("Scene run: scene \"{0}\" loaded", options_.scene);
            if (options_.portraitWidth > 0)
                for (auto* capture : engine::FindObjectsOfType<BattleGame::csScreenShot>(true)) {
                    capture->targetWidth = options_.portraitWidth;
                    capture->targetHeight = options_.portraitHeight;
                }
        });
        if (runner_) runner_->Begin();
    }

    // An unloaded scene is 1 whatever the script did; without a script, loading is enough for 0.
    int exitCode() const {
        if (!loaded_) return 1;
        if (!hasScript_) return 0;
        return runner_->exitCode();
    }
    bool loaded() const { return loaded_; }

private:
    SceneRunOptions options_;
    bool hasScript_;
    bool loaded_ = false;
    std::unique_ptr<ScriptRunner> runner_;
};

int RunHeadless(const SceneRunOptions& options, const std::vector<ScriptCommand>& script) {
    engine::EngineConfig config;
    config.seed = options.seed;
    engine::Engine::Init(config);
    engine::Application::ResetQuit();
    SceneRun run(options, script, true);
    run.Begin();
    // Zero counts as a given limit and steps no frame. The default of 3600 frames is 60 seconds of
    // game time at this step.
    const int limit = options.frames >= 0 ? options.frames : kSceneDefaultFrameLimit;
    int frame = 0;
    while (!engine::Application::IsQuitRequested() && frame < limit) {
        engine::Engine::Step(kFrame);
        ++frame;
    }
    // Read before the next log line, so an error about an unfinished script comes ahead of the
    // frame count.
    const int rc = run.exitCode();
    engine::Log::Info("Stopped after {0} frames", frame);
    engine::Engine::Shutdown();
    return rc;
}

}  // namespace

bool ParsePortraitSize(std::string_view text, int* width, int* height, std::string* error) {
    // Splits at the first x: "100x60" gives "100" and "60", while "100x60x2" fails because "60x2"
    // is not a number.
    const size_t x = text.find('x');
    if (x == std::string_view::npos || !ParseSize(text.substr(0, x), width) ||
        !ParseSize(text.substr(x + 1), height)) {
        *error =
            engine::Format("\"{0}\" is not a size WxH (1 to {1} each)", std::string(text), kMaxPortraitSize);
        return false;
    }
    return true;
}

int RunScene(const SceneRunOptions& options, const engine::WindowRunOptions* window) {
    if (!engine::SceneManager::SceneFileExists(options.scene)) {
        engine::Log::Error("--scene: no scene \"{0}\"", options.scene);
        return 2;
    }
    std::vector<ScriptCommand> script;
    // Parsed before anything is loaded, so a bad line ends the run with 2 and no other work done.
    if (!options.script.empty())
        if (int rc = LoadScript(options.script, &script); rc != 0) return rc;
    if (!BattleGame::GameDataGenerator().Initialize(
            [](std::string_view path) { return engine::Resources::LoadText(path); })) {
        engine::Log::Error("Scene run: the design tables could not be loaded");
        return 1;
    }
    BattleGame::GameSaveData::Load();

    if (!window) return RunHeadless(options, script);
    engine::EngineConfig config;
    config.seed = options.seed;
    engine::Engine::Init(config);
    // With a screenshot the run goes on to its frame count after the script.
    SceneRun run(options, script, window->screenshot.empty());
    int rc = engine::RunWindowed(*window, [&run] { run.Begin(); });
    // A return of 1 before the scene has loaded is taken as no window. The fallback builds a new
    // SceneRun, so no state of the first one carries over.
    if (rc == 1 && !run.loaded() && window->screenshot.empty()) {
        engine::Log::Warning("No window could be opened; running headless instead");
        return RunHeadless(options, script);
    }
    return rc != 0 ? rc : run.exitCode();
}

}  // namespace desktop
