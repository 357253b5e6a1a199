// The lobby: (a) one engine frame of the lobby scene "Main" once every menu has been opened (stage
// map, statues, the unit detail with its 3D model, settings), so each menu's rows, cells and the
// preview model exist, timed with each menu in front; (b) the battle view's edge markers for 100
// units that all move every frame (half of them out of view), timed per marker update.
// Aim: under 0.2 ms each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/SceneLoader.h"
#include "app/data/GameDataGenerator.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "stage/StageTypes.h"
#include "stage/camera/UnitPositionIconPresenter.h"
#include "stage/lobby/UnitStatsPresenter.h"

namespace {

using engine::GameObject;

// Each lobby benchmark goes through LobbyFrame, which does the once-per-process set-up, starts a
// fresh engine, drives the real scene by invoking its buttons until the wanted menu is in front,
// and only then times whole engine steps. A failure on the way travels back as text and ends up in
// SkipWithError, so no figure is reported for a half-built lobby. The marker benchmark needs no
// scene or tables: it builds a camera, a canvas and units by hand and times the presenter's
// OnFrame alone.
constexpr float kFrame = 1.0f / 60.0f;
// At 1/60 s a frame this allows the scene 10 simulated seconds to load.
constexpr int kLoadFrameLimit = 600;

// The static local runs the lambda on the first call only, and its result is kept for the whole
// process: a failed table load is not tried again, and each later benchmark is skipped too.
bool SetUpOnce() {
    static const bool ok = [] {
        // Preferences written by the lobby go to a directory of the benchmark's own.
        if (!std::getenv("BATTLEGAME_DATA_DIR")) {
            // mkdtemp writes the final name into this array. It is static because the exit
            // handler, a lambda without captures, still reads it after this function has returned.
            static char dir[] = "/tmp/lobby_bench.XXXXXX";
            if (::mkdtemp(dir)) {
                ::setenv("BATTLEGAME_DATA_DIR", dir, 1);
                // The error_code overload keeps a failed removal from throwing during process
                // exit. A directory given by the caller through the environment never gets here,
                // so it is not deleted.
                std::atexit([] {
                    std::error_code ec;
                    std::filesystem::remove_all(dir, ec);
                });
            }
        }
        BattleGame::SetUpStageLibraries();
        return BattleGame::GameDataGenerator().Initialize(
            [](std::string_view p) { return engine::Resources::LoadText(p); });
    }();
    return ok;
}

// The fixed seed makes the engine start alike for each benchmark. The loader is marked to survive
// scene changes before OpenLobby loads "Main", which would otherwise take it away along with the
// old scene.
void StartEngine() {
    engine::EngineConfig config;
    config.seed = 1;
    engine::Engine::Init(config);
    engine::Screen::SetSize(1280, 720);
    GameObject* loader = GameObject::Create("SceneLoader");
    loader->AddComponent<BattleGame::SceneLoader>();
    engine::DontDestroyOnLoad(loader);
    engine::Engine::Step(kFrame);
}

// Invokes the button's handler directly, with no pointer event or hit test, then runs 30 frames
// (half a second). Returns false when the path finds no object or the object has no Button, which
// the caller reports by name.
bool Click(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) return false;
    button->onClick.Invoke();
    engine::Engine::StepFrames(30, kFrame);  // past the menu's tweens
    return true;
}

int CountObjects() {
    int count = 0;
    GameObject::ForEach([&](GameObject*) { return ++count, true; }, true);
    return count;
}

// "Main" loaded, every menu opened once, then the menu `front` opened again; empty when all went
// well, else what did not.
std::string OpenLobby(const std::string& front) {
    // Set before the scene loads, so that the lobby can find the value from its first frame on.
    engine::Prefs::SetInt("tutorial_isread_main", 1);
    engine::SceneManager::LoadScene("Main");
    // Loading takes an unknown number of frames, so the loop steps until this object can be found
    // or the limit is reached. The same lookup afterwards tells the two endings apart.
    for (int frame = 0; frame < kLoadFrameLimit && !GameObject::Find("/Canvas/Top/Gem"); ++frame)
        engine::Engine::Step(kFrame);
    if (!GameObject::Find("/Canvas/Top/Gem")) return "the lobby did not load";
    engine::Engine::StepFrames(10, kFrame);
    for (const char* button : {"Button_BeginBattle", "Button_Statue", "Button_Unit", "Button_Setting"})
        if (!Click(std::string("/Canvas/BottomBar/") + button)) return std::string("no ") + button;
    // The loop above leaves the settings menu as the last one opened, so the wanted one is clicked
    // once more. The 60 frames that follow let it settle, so the timed frames do not include its
    // opening.
    if (!Click("/Canvas/BottomBar/" + front)) return "no " + front;
    engine::Engine::StepFrames(60, kFrame);
    return {};
}

// The timed loop is entered only with an empty error. The engine is shut down and logging restored
// on both outcomes, and the skip is reported last, from a string that does not depend on the
// engine.
void LobbyFrame(benchmark::State& state, const std::string& front) {
    engine::Log::SetStderr(false);
    if (!SetUpOnce()) {
        engine::Log::SetStderr(true);
        state.SkipWithError("the design tables did not load");
        return;
    }
    StartEngine();
    const std::string error = OpenLobby(front);
    auto* stats = engine::FindObjectOfType<BattleGame::UnitStatsPresenter>(true);
    // Worked out as a plain bool ahead of the timed loop, and published as a counter to show
    // whether the unit's 3D model was really part of the frame: the spawn point has to have at
    // least one child.
    const bool model = stats && stats->unitSpawnPointGO && stats->unitSpawnPointGO->transform()->childCount() > 0;
    if (error.empty()) {
        for (auto _ : state) engine::Engine::Step(kFrame);
        state.counters["objects"] = CountObjects();
        state.counters["unitModelShown"] = model ? 1 : 0;
    }
    engine::Engine::Shutdown();
    engine::Log::SetStderr(true);
    if (!error.empty()) state.SkipWithError(error.c_str());
}

void BM_LobbyFrame_StageMap(benchmark::State& state) { LobbyFrame(state, "Button_BeginBattle"); }
void BM_LobbyFrame_Statues(benchmark::State& state) { LobbyFrame(state, "Button_Statue"); }
void BM_LobbyFrame_UnitDetail(benchmark::State& state) { LobbyFrame(state, "Button_Unit"); }
void BM_LobbyFrame_Settings(benchmark::State& state) { LobbyFrame(state, "Button_Setting"); }
BENCHMARK(BM_LobbyFrame_StageMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LobbyFrame_Statues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LobbyFrame_UnitDetail)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LobbyFrame_Settings)->Unit(benchmark::kMicrosecond);

// ---- markers ----

constexpr int kMarkerUnits = 100;

engine::RectTransform* MakeRect(const std::string& name, engine::Transform* parent, engine::Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    return rt;
}

engine::RectTransform* MakeIcon(const std::string& name, engine::Transform* parent) {
    engine::RectTransform* rt = MakeRect(name, parent, {40, 40});
    rt->gameObject()->AddComponent<engine::Image>();
    rt->gameObject()->AddComponent<engine::Button>();
    return rt;
}

// 100 units, half a camp each, on a ring around the battle camera's view: those on its near half
// are in view, the rest beyond its edges. Each frame every unit steps along the ring.
void BM_Markers100MovingUnits(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::Engine::Init({});
    engine::Screen::SetSize(1280, 720);

    GameObject* cam = GameObject::Create("BattleCamera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 12, -12});
    cam->transform()->LookAt({0, 0, 0});
    auto* view = cam->AddComponent<engine::Camera>();
    view->SetAspect(16.0f / 9.0f);

    GameObject* canvasGo = GameObject::Create("BattleCanvas");
    auto* canvas = canvasGo->AddComponent<engine::RectTransform>();
    canvas->sizeDelta = {1280, 720};
    GameObject* markersGo = GameObject::Create("Markers", canvasGo->transform());
    // Kept inactive until the presenter has its camera, canvas, area and icons, so that it does
    // not start on unset pointers. Activating it is the last step before the first frame.
    markersGo->SetActive(false);
    markersGo->AddComponent<engine::RectTransform>();
    engine::RectTransform* area = MakeRect("Area", markersGo->transform(), {1180, 620});
    engine::RectTransform* playerIcon = MakeIcon("PlayerIcon", markersGo->transform());
    engine::RectTransform* enemyIcon = MakeIcon("EnemyIcon", markersGo->transform());

    std::vector<engine::Transform*> units;
    for (int i = 0; i < kMarkerUnits; ++i) {
        GameObject* go = GameObject::Create("Unit" + std::to_string(i));
        auto* unit = go->AddComponent<BattleGame::CharacterFSMController>();
        unit->ObjDataBaseProperty.CampSort = i % 2 ? BattleGame::ECampSort::Enemy : BattleGame::ECampSort::Player;
        units.push_back(go->transform());
    }
    auto place = [&](int frame) {
        for (int i = 0; i < kMarkerUnits; ++i) {
            // Units are spread evenly over a full turn, and each frame adds 0.01 rad, so a lap
            // takes about 628 frames. The radius follows i % 4: 8, 18, 28 or 38. As camps
            // alternate with i % 2, players get 8 and 28, enemies 18 and 38.
            const float a = 6.2831853f * static_cast<float>(i) / kMarkerUnits + 0.01f * static_cast<float>(frame);
            const float r = 8.0f + 30.0f * static_cast<float>(i % 4) / 3.0f;
            units[i]->SetPosition({r * std::cos(a), 0, r * std::sin(a)});
        }
    };
    place(0);

    auto* presenter = markersGo->AddComponent<BattleGame::UnitPositionIconPresenter>();
    presenter->camera = view;
    presenter->canvas = canvas;
    presenter->localRectTransform = area;
    presenter->playerIcon = playerIcon;
    presenter->enemyIcon = enemyIcon;
    markersGo->SetActive(true);
    // One full engine frame lets the presenter start up before the timed loop calls its OnFrame
    // directly.
    engine::Engine::Step(kFrame);

    int frame = 1;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        place(frame++);
        state.ResumeTiming();
        // Called directly instead of through Engine::Step, so the units' own state machines and
        // the rest of the frame stay out of the figure. Moving the units is left out as well, by
        // the paused clock.
        presenter->OnFrame();
    }
    // Counted once, after timing, from the state the last update left. Entries without an icon or
    // with a hidden one are not counted, so a value of zero reveals a run in which the presenter
    // had nothing to show.
    for (const auto* map : {&presenter->playerDic, &presenter->enemyDic})
        for (const auto& m : *map)
            if (m.icon && m.icon->gameObject()->activeSelf()) ++shown;
    state.counters["units"] = static_cast<double>(presenter->playerDic.size() + presenter->enemyDic.size());
    state.counters["markersShown"] = shown;
    engine::Engine::Shutdown();
    engine::Log::SetStderr(true);
}
BENCHMARK(BM_Markers100MovingUnits)->Unit(benchmark::kMicrosecond);

}  // namespace
