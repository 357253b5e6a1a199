/*
 * Runs the console in a window or headless, with or without a script. RunSdkConsole() checks the
 * script and the scene file before it starts the engine, then hands over to a ConsoleSession,
 * which joins the recorder, the plugin's windows and the script runner. Each GUI pass goes through
 * ConsoleSession::Pass(), so scripted and real input take the same path. Begin() needs an
 * initialised engine, and End() has to run before the exit code is read. If no window opens, the
 * same script is run headless.
 */
#include "sdk_console/ConsoleRun.h"

#include <memory>
#include <optional>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/window/Window.h"
#include "platform/GuiPluginScreens.h"
#include "platform/JavaCalls.h"
#include "platform/SimulatedTenzaPlugin.h"
#include "sdk_console/ConsoleScript.h"
#include "sdk_console/EngineConsoleGui.h"
#include "sdk_console/MainScreen.h"
#include "sdk_console/Utils.h"

namespace BattleGame {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// 60 * 60 = 3600 frames of 1/60 s each, which is 60 s of stepped time.
constexpr int kHeadlessFrameLimit = 60 * 60;

// Null when the current Java runtime isn't the simulated one, so callers test the result before
// using it.
std::shared_ptr<platform::SimulatedTenzaPlugin> SimulatedPlugin() {
    auto runtime = std::dynamic_pointer_cast<platform::SimulatedJavaRuntime>(platform::JavaRuntime::Current());
    return runtime ? runtime->plugin() : nullptr;
}

// Headless: one GUI pass per frame, in the render step, at the window's size.
class HeadlessGuiPass final : public engine::EngineSystem {
public:
    void OnRender() override { engine::gui::RunFrame(kFrame, kSdkConsoleWindowWidth, kSdkConsoleWindowHeight); }
};

// The GUI window's callback and some script hooks capture this, so a session must stay where it
// was built, and End() must remove the window before the session is destroyed.
class ConsoleSession {
public:
    ConsoleSession(std::optional<std::vector<ConsoleScriptLine>> script, bool headless) : recorder_(&engineGui_) {
        if (script) runner_ = std::make_unique<ConsoleScriptRunner>(std::move(*script), Hooks(headless));
    }

    // After Engine::Init: the content windows, the GUI window and the scene.
    void Begin() {
        begun_ = true;
        Utils::Reset();
        screens_ = std::make_shared<platform::GuiPluginScreens>();
        if (auto plugin = SimulatedPlugin()) plugin->SetScreens(screens_);
        guiWindow_ = engine::gui::AddWindow([this] { Pass(); });
        // Loading finishes later, so a failure shows only in the callback. Quitting there ends the
        // run, and a script with lines left then fails in Stop().
        engine::SceneManager::LoadScene(kSdkConsoleScene)->OnCompleted([](engine::AsyncOperation&) {
            if (!engine::SceneManager::GetSceneByName(kSdkConsoleScene).isLoaded()) {
                engine::Log::Error("SDK console: scene \"{0}\" could not be loaded", kSdkConsoleScene);
                engine::Application::Quit();
            }
        });
    }

    void End() {
        // Also keeps the script from being reported as failed when it is about to run again
        // headless.
        if (!begun_) return;  // no window opened: nothing ran
        // Stopped first, so that a script cut short gets its verdict before exitCode() is read.
        if (runner_) runner_->Stop();
        engine::gui::RemoveWindow(guiWindow_);
        if (auto plugin = SimulatedPlugin()) plugin->SetScreens(nullptr);
        screens_.reset();
    }

    int exitCode() const { return runner_ ? runner_->exitCode() : 0; }

private:
    // AfterPass() judges what this pass recorded and may queue a click, which the recorder
    // delivers in the next pass. It therefore has to come last.
    void Pass() {
        if (runner_) runner_->BeforePass(recorder_);
        RunConsolePass(recorder_);
        if (runner_) runner_->AfterPass(recorder_);
    }

    ConsoleScriptRunner::Hooks Hooks(bool headless) {
        ConsoleScriptRunner::Hooks hooks;
        hooks.scenario = [](const std::string& name, std::string* why) {
            // Looked up at each call rather than captured, so the hook follows whichever runtime
            // is current.
            auto plugin = SimulatedPlugin();
            auto scenario = platform::ParseScenarioName(name);
            if (!plugin) *why = "no simulated plugin";
            else if (!scenario) *why = "no scenario \"" + name + "\"";
            else plugin->SetScenario(*scenario);
            return plugin && scenario;
        };
        hooks.deepLink = [](int account, const std::string& path, std::string* why) {
            auto plugin = SimulatedPlugin();
            if (!plugin) {
                *why = "no simulated plugin";
                return false;
            }
            plugin->OpenDeepLink(account, path);
            return true;
        };
        hooks.openWindows = [this] { return screens_ ? static_cast<int>(screens_->openScreens().size()) : 0; };
        hooks.closeNewestWindow = [this] { return screens_ && screens_->CloseNewest(); };
        // Headless leaves this hook empty, and the runner then logs the screenshot as skipped
        // instead of failing.
        if (!headless)
            hooks.screenshot = [](const std::string& file, int passes, bool* done, std::string* why) {
                // Asked for the frame after this one; read once that has been drawn.
                if (passes == 0) {
                    engine::Window::CaptureNextFrame();
                    return true;
                }
                // Pass 0 asks for the capture, passes 1 and 2 only wait, and pass 3 writes the
                // file and sets done.
                if (passes < 3) return true;
                *done = true;
                if (!engine::Window::lastCapture().WritePng(file)) {
                    *why = "cannot write \"" + file + "\"";
                    return false;
                }
                engine::Log::Info("SDK console: screenshot {0}", file);
                return true;
            };
        return hooks;
    }

    // Declared before recorder_, which holds its address, so it is also destroyed after it.
    EngineConsoleGui engineGui_;
    RecordingConsoleGui recorder_;
    std::unique_ptr<ConsoleScriptRunner> runner_;
    std::shared_ptr<platform::GuiPluginScreens> screens_;
    int guiWindow_ = 0;
    bool begun_ = false;
};

int RunHeadless(const SdkConsoleOptions& options, std::optional<std::vector<ConsoleScriptLine>> script) {
    engine::EngineConfig config;
    config.seed = options.seed;
    engine::Engine::Init(config);
    // Clears an earlier quit request, which would otherwise end the loop before its first frame.
    engine::Application::ResetQuit();
    const bool scripted = script.has_value();
    ConsoleSession session(std::move(script), true);
    HeadlessGuiPass pass;
    engine::Engine::AddSystem(&pass);
    session.Begin();
    // An explicit frame count wins, so 120 frames means 2 s of stepped time. A script without one
    // gets -1, no limit, and ends the loop by asking the application to quit. Without either, the
    // headless limit applies.
    const int limit = options.frames >= 0 ? options.frames : (scripted ? -1 : kHeadlessFrameLimit);
    int frame = 0;
    while (!engine::Application::IsQuitRequested() && (limit < 0 || frame < limit)) {
        engine::Engine::Step(kFrame);
        ++frame;
    }
    session.End();
    engine::Log::Info("Stopped after {0} frames", frame);
    // The system lives on this stack frame, so the engine must let go of it before the function
    // returns.
    engine::Engine::RemoveSystem(&pass);
    engine::Engine::Shutdown();
    return session.exitCode();
}

}  // namespace

int RunSdkConsole(const SdkConsoleOptions& options) {
    RegisterSdkConsoleTypes();
    std::optional<std::vector<ConsoleScriptLine>> script;
    if (!options.script.empty()) {
        auto text = engine::ReadFile(options.script);
        if (!text) {
            engine::Log::Error("Console script: cannot read \"{0}\"", options.script);
            return 2;
        }
        std::string error;
        script.emplace();
        if (!ParseConsoleScript(*text, &*script, &error)) {
            engine::Log::Error(error);
            return 2;
        }
    }
    if (!engine::SceneManager::SceneFileExists(kSdkConsoleScene)) {
        engine::Log::Error("SDK console: no scene \"{0}\"", kSdkConsoleScene);
        return 1;
    }
    if (options.headless) return RunHeadless(options, std::move(script));

    engine::WindowRunOptions window;
    window.window.title = "SDK Console";
    window.window.width = kSdkConsoleWindowWidth;
    window.window.height = kSdkConsoleWindowHeight;
    window.frames = options.frames;
    engine::EngineConfig config;
    config.seed = options.seed;
    engine::Engine::Init(config);
    engine::Application::ResetQuit();
    // The session takes the script by move; the headless fallback needs this second copy.
    auto scriptCopy = script;
    int rc = 0;
    {
        // The inner scope destroys this session, and the runner's log sink with it, before the
        // fallback builds another.
        ConsoleSession session(std::move(script), false);
        rc = engine::RunWindowed(window, [&session] { session.Begin(); });
        session.End();
        // A window run that went well reports the script's verdict, or 0 without a script.
        if (rc == 0) return session.exitCode();
    }
    if (rc == 1) {
        engine::Log::Warning("No window could be opened; running headless instead");
        return RunHeadless(options, std::move(scriptCopy));
    }
    return rc;
}

}  // namespace BattleGame
