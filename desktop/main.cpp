// The game program. `battlegame` opens the game window (falling back to a headless run when there
// is no display); `battlegame --headless [--frames N]` runs without a window; `--screenshot FILE
// --frames N` renders N frames and writes a PNG; `--ui-panel` shows the UI toolkit's test panel;
// `--debug-panel` the testers' panel once the game has started (F12 hides and shows it);
// `--battle SCENE` runs a battle scene (desktop/BattleRun.h); `--scene NAME` opens a developer or
// test scene (desktop/SceneRun.h); `--script FILE` drives the game, or that scene, once it has
// started (desktop/Script.h); `--play-stage TID` plays stages through the real screens
// (desktop/StagePlay.h); `--realtime` paces headless frames to the wall clock; `--sdk-console`
// opens the SDK sample console, driven by `--console-script FILE` (sdk_console/ConsoleRun.h).
// `battlegame --help` lists them all.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppMain.h"
#include "app/AppTypes.h"
#include "app/GameServices.h"
#include "battle/BattleTypes.h"
#include "desktop/BattleRun.h"
#include "desktop/SceneRun.h"
#include "desktop/Script.h"
#include "desktop/StagePlay.h"
#include "devtools/DevtoolsTypes.h"
#include "devtools/GameDebug.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTestPanel.h"
#include "engine/window/Window.h"
#include "sdk_console/ConsoleRun.h"
#include "services/Services.h"
#include "stage/StageTypes.h"

namespace {

// Each library's services and component types, a library after the ones it builds on; every
// later library adds its install and register calls here, in that order. All of them are
// process-wide and need no running engine.
void SetUpLibraries() {
    BattleGame::InstallGameServices();
    // Also takes itself out before every engine shutdown of the runners below (threads joined).
    BattleGame::InstallServices();
    BattleGame::RegisterAppTypes();
    BattleGame::InstallBattleServices();
    BattleGame::RegisterBattleTypes();
    BattleGame::RegisterStageTypes();
    BattleGame::RegisterDevtoolsTypes();
}

engine::EngineConfig Seeded(std::uint32_t seed) {
    engine::EngineConfig config;
    config.seed = seed;
    return config;
}

// `--realtime`: each headless frame of any runner ends no sooner than its 1/60 s slot, counted
// from the engine run's first frame, so a slow frame is caught up instead of drifting.
class FramePacer final : public engine::EngineSystem {
public:
    void OnRender() override {
        const Clock::time_point now = Clock::now();
        if (frames_ == 0) start_ = now;
        ++frames_;
        std::this_thread::sleep_until(start_ + frames_ * kFrame);
    }
    void OnShutdown() override { frames_ = 0; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kFrame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    Clock::time_point start_;
    long long frames_ = 0;
};

void PaceHeadlessFrames() {
    static FramePacer pacer;
    engine::Engine::AddSystem(&pacer);
}

// `--debug-panel`: nothing else in the game shows the testers' panel.
bool debugPanelOption = false;

void InstallDebugPanelSwitch() {
    static BattleGame::DebugPanelSwitch panelSwitch;
    if (debugPanelOption) engine::Engine::AddSystem(&panelSwitch);
}

// A script on the normal start-up runs once the start-up is done.
std::unique_ptr<desktop::ScriptRunner> StartupScript(const std::optional<std::vector<desktop::ScriptCommand>>& script,
                                                     bool quitAtEnd) {
    if (!script) return nullptr;
    return std::make_unique<desktop::ScriptRunner>(*script, [] { return BattleGame::IsGameStarted(); }, quitAtEnd);
}

int RunHeadless(int maxFrames, std::uint32_t seed, bool realtime,
                const std::optional<std::vector<desktop::ScriptCommand>>& script) {
    engine::Engine::Init(Seeded(seed));
    engine::Application::ResetQuit();
    if (realtime) PaceHeadlessFrames();
    // The mouse (a script's, headless) reaches the event system as in the window.
    engine::EventSystem::UseEngineInput();
    InstallDebugPanelSwitch();
    auto runner = StartupScript(script, true);
    if (runner) runner->Begin();
    BattleGame::StartGame();
    int frame = 0;
    while (!engine::Application::IsQuitRequested() && frame < maxFrames) {
        engine::Engine::Step(1.0f / 60.0f);
        ++frame;
    }
    bool ok = !BattleGame::HasStartFailed() &&
              (engine::Application::IsQuitRequested() || BattleGame::IsGameStarted());
    if (runner && runner->exitCode() != 0) ok = false;
    engine::Log::Info("Stopped after {0} frames ({1:F2} s of game time)", frame, engine::Time::time());
    BattleGame::UninstallServices();
    engine::Engine::Shutdown();
    return ok ? 0 : 1;
}

// --help: one line per option, the value's name only (which options go together is told by the
// error a wrong combination gives).
class OneLineFormatter final : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* opt) const override {
        if (opt->get_type_size() == 0 || opt->get_type_name().empty()) return {};
        return " " + opt->get_type_name();
    }
};

// A UNITS option's value: the list's own syntax is checked here, its ids against the table later.
CLI::Validator UnitListCheck() {
    return CLI::Validator(
        [](std::string& text) {
            std::vector<desktop::UnitPick> picks;
            std::string error;
            return desktop::ParseUnitList(text, &picks, &error) ? std::string() : error;
        },
        "", "UNITS");
}

CLI::Validator PortraitSizeCheck() {
    return CLI::Validator(
        [](std::string& text) {
            int w = 0, h = 0;
            std::string error;
            return desktop::ParsePortraitSize(text, &w, &h, &error) ? std::string() : error;
        },
        "", "WxH");
}

CLI::Validator DifficultyCheck() {
    return CLI::Validator(
        [](std::string& text) {
            int difficulty = 0;
            std::string error;
            return desktop::ParseDifficulty(text, &difficulty, &error) ? std::string() : error;
        },
        "", "D");
}

std::vector<desktop::UnitPick> UnitList(const std::string& text) {
    std::vector<desktop::UnitPick> picks;
    std::string error;
    desktop::ParseUnitList(text, &picks, &error);
    return picks;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool uiPanel = false;
    bool realtime = false;
    int maxFrames = 60 * 60;
    std::optional<int> frames;
    std::string screenshot;
    std::uint32_t seed = 1;
    std::string battleScene, playerUnits, enemyUnits;
    std::string sceneName, scriptFile, portraitSize;
    int playStage = 0, playCount = 1;
    std::string difficulty = "Normal";
    bool sdkConsole = false;
    std::string consoleScript;
    CLI::App app{"BattleGame"};
    app.formatter(std::make_shared<OneLineFormatter>());
    app.get_formatter()->column_width(38);  // one line per option
    app.add_flag("--headless", headless,
                 "No window and no audio device; fixed 1/60 s frames as fast as possible");
    app.add_option("--frames", frames, "Stop after N frames")
        ->type_name("N")
        ->check(CLI::Range(1, 10000000).description(""));
    app.add_option("--screenshot", screenshot,
                   "With a window: write frame N (--frames, default 60) as a PNG and quit")
        ->type_name("FILE");
    app.add_flag("--realtime", realtime,
                 "Headless frames paced to the wall clock, so real-time timers and latencies keep step");
    app.add_option("--seed", seed, "Seed the engine's random source (default 1)")->type_name("N");
    app.add_flag("--ui-panel", uiPanel, "Show the UI toolkit's test panel");
    app.add_flag("--debug-panel", debugPanelOption,
                 "Show the testers' debug panel once the game has started (F12 hides and shows it)");
    auto* battle =
        app.add_option("--battle", battleScene, "Run the battle of a battle scene")->type_name("SCENE");
    app.add_option("--player", playerUnits,
                   "Replace the player camp: unit ids, each with an optional @level (1,1,8@3)")
        ->type_name("UNITS")
        ->check(UnitListCheck())
        ->needs(battle);
    app.add_option("--enemy", enemyUnits,
                   "Replace the enemy camp: unit ids, each with an optional @level (101,103@5)")
        ->type_name("UNITS")
        ->check(UnitListCheck())
        ->needs(battle);
    auto* scene =
        app.add_option("--scene", sceneName,
                       "Load the data tables and save record, then open scene NAME instead of the start-up")
            ->type_name("NAME")
            ->excludes(battle);
    auto* scriptOption =
        app.add_option("--script", scriptFile,
                       "Drive the game (or --scene) from a file of input commands once it has started")
            ->type_name("FILE")
            ->excludes(battle);
    app.add_option("--portrait-size", portraitSize, "The portrait capture's image size (default 75x75)")
        ->type_name("WxH")
        ->check(PortraitSizeCheck())
        ->needs(scene);
    auto* playStageOption =
        app.add_option("--play-stage", playStage, "Play stages through the real screens as a player would")
            ->type_name("TID")
            ->excludes(battle)
            ->excludes(scene)
            ->excludes(scriptOption);
    app.add_option("--difficulty", difficulty, "The play-through's difficulty: Normal, Hard or Hell (default Normal)")
        ->type_name("D")
        ->check(DifficultyCheck())
        ->needs(playStageOption);
    app.add_option("--play-count", playCount, "Battles the play-through plays, moving on after each win (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000).description(""))
        ->needs(playStageOption);
    auto* sdkConsoleOption =
        app.add_flag("--sdk-console", sdkConsole,
                     "Open the SDK sample console instead of the game (implies --realtime headless)")
            ->excludes(battle)
            ->excludes(scene)
            ->excludes(scriptOption)
            ->excludes(playStageOption);
    app.add_option("--console-script", consoleScript, "Drive the SDK console from a file of console commands")
        ->type_name("FILE")
        ->needs(sdkConsoleOption);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        engine::Log::Error(e.what());
        return 2;
    }
    engine::WindowRunOptions options;
    options.screenshot = screenshot;
    options.frames = frames.value_or(screenshot.empty() ? -1 : 60);
    if (frames) maxFrames = *frames;
    SetUpLibraries();
    // The console's request deadlines are real time.
    if (sdkConsole) realtime = true;
    // The window keeps its own pace; its fallback to headless paces in RunHeadless.
    if (realtime && headless) PaceHeadlessFrames();
    if (sdkConsole) {
        BattleGame::SdkConsoleOptions run;
        run.headless = headless;
        run.script = consoleScript;
        run.frames = frames.value_or(-1);
        run.seed = seed;
        return BattleGame::RunSdkConsole(run);
    }
    if (!battleScene.empty()) {
        desktop::BattleRunOptions run;
        run.scene = battleScene;
        if (app.count("--player")) run.player = UnitList(playerUnits);
        if (app.count("--enemy")) run.enemy = UnitList(enemyUnits);
        run.frames = options.frames;
        run.seed = seed;
        return desktop::RunBattle(run, headless ? nullptr : &options);
    }
    if (!sceneName.empty()) {
        desktop::SceneRunOptions run;
        run.scene = sceneName;
        run.script = scriptFile;
        std::string error;
        if (!portraitSize.empty())
            desktop::ParsePortraitSize(portraitSize, &run.portraitWidth, &run.portraitHeight, &error);
        run.frames = options.frames;
        run.seed = seed;
        return desktop::RunScene(run, headless ? nullptr : &options);
    }
    if (app.count("--play-stage")) {
        desktop::StagePlayOptions run;
        run.stageTID = playStage;
        std::string error;
        desktop::ParseDifficulty(difficulty, &run.difficulty, &error);
        run.playCount = playCount;
        run.frames = options.frames;
        run.seed = seed;
        return desktop::RunStagePlay(run, headless ? nullptr : &options);
    }
    std::optional<std::vector<desktop::ScriptCommand>> script;
    if (!scriptFile.empty()) {
        script.emplace();
        if (int rc = desktop::LoadScript(scriptFile, &*script); rc != 0) return rc;
    }
    if (headless) return RunHeadless(maxFrames, seed, realtime, script);
    engine::Engine::Init(Seeded(seed));
    // With a screenshot the run goes on to its frame count after the script.
    auto runner = uiPanel ? nullptr : StartupScript(script, options.screenshot.empty());
    int rc = engine::RunWindowed(options, [uiPanel, &runner] {
        engine::EventSystem::UseEngineInput();
        if (!uiPanel) InstallDebugPanelSwitch();
        if (runner) runner->Begin();
        if (uiPanel) engine::BuildUiTestPanel();
        else BattleGame::StartGame();
    });
    if (BattleGame::HasStartFailed()) return 1;
    if (rc == 1 && options.screenshot.empty() && !uiPanel) {
        engine::Log::Warning("No window could be opened; running headless instead");
        BattleGame::InstallServices();  // the window's engine shutdown took them out
        return RunHeadless(maxFrames, seed, realtime, script);
    }
    if (rc == 0 && runner) return runner->exitCode();
    return rc;
}
