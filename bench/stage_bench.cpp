// Opening a stage: from the load of a stage scene until its deployment panel shows, i.e. the stage
// scene, the "StageMain" interface scene it loads additively, the controller's set-up (map
// variant, budget, clearing the player's side, preparing the enemy) and the roster's first rows.
// Measured for the packaged stage scene with the most objects and for the first stage, over the
// packaged content with the game's own loading screen. Aim: under 0.3 s.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "app/SceneLoader.h"
#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "stage/StageTypes.h"
#include "stage/play/StageMainController.h"
#include "stage/play/StageMainUnitPickPresenter.h"
#include "stage/play/UnitPickItemPresenter.h"

namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;
// A stage that has not shown its deployment by then counts as failed.
constexpr int kFrameLimit = 600;

bool SetUpOnce() {
    static const bool ok = [] {
        BattleGame::SetUpStageLibraries();
        return BattleGame::GameDataGenerator().Initialize(
            [](std::string_view p) { return engine::Resources::LoadText(p); });
    }();
    return ok;
}

// A fresh engine with the loading screen's component kept across scene loads, as the start-up
// leaves it.
void StartEngine() {
    engine::EngineConfig config;
    config.seed = 1;
    engine::Engine::Init(config);
    GameObject* loader = GameObject::Create("SceneLoader");
    loader->AddComponent<BattleGame::SceneLoader>();
    engine::DontDestroyOnLoad(loader);
    engine::Engine::Step(kFrame);
}

bool DeploymentShown() {
    auto* controller = engine::FindObjectOfType<BattleGame::StageMainController>();
    if (!controller || !controller->unitSettingPanel || !controller->unitSettingPanel->activeInHierarchy()) return false;
    auto* loader = BattleGame::SceneLoader::Instance();
    if (!loader || loader->IsLoading()) return false;
    for (auto* cell : engine::FindObjectsOfType<BattleGame::UnitPickItemPresenter>())
        if (cell->isActiveAndEnabled() && cell->unitTID() > 0) return true;
    return false;
}

// Frames from the load of the stage's scene to its deployment panel; -1 when it never shows.
int OpenStage(int stageTID) {
    BattleGame::GameSaveData::Data().currentStageTID = stageTID;
    BattleGame::GameSaveData::Data().currentDifficulty = 1;
    engine::SceneManager::LoadScene(BattleGame::PublicMethod::GetStageSceneName(stageTID));
    for (int frame = 1; frame <= kFrameLimit; ++frame) {
        engine::Engine::Step(kFrame);
        if (DeploymentShown()) return frame;
    }
    return -1;
}

int CountObjects(std::string_view sceneName) {
    int count = 0;
    GameObject::ForEach(
        [&](GameObject* go) {
            if (go->scene().name() == sceneName) ++count;
            return true;
        },
        true);
    return count;
}

// The stage whose own scene holds the most objects (loaded once each, before any timing).
int LargestStage(int* objects) {
    int best = 0;
    *objects = -1;
    for (const BattleGame::StageTable& row : BattleGame::StageTable::dicTable) {
        StartEngine();
        engine::SceneManager::LoadScene(row.SceneName);
        engine::Engine::Step(kFrame);
        const int count = CountObjects(row.SceneName);
        engine::Engine::Shutdown();
        if (count > *objects) {
            *objects = count;
            best = row.TID;
        }
    }
    return best;
}

void RunOpenStage(benchmark::State& state, int stageTID, int sceneObjects) {
    engine::Log::SetStderr(false);
    if (!SetUpOnce()) {
        engine::Log::SetStderr(true);
        state.SkipWithError("the design tables did not load");
        return;
    }
    int frames = 0, objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartEngine();
        state.ResumeTiming();
        frames = OpenStage(stageTID);
        state.PauseTiming();
        objects = 0;
        GameObject::ForEach([&](GameObject*) { return ++objects, true; }, true);
        engine::Engine::Shutdown();
        state.ResumeTiming();
        if (frames < 0) break;
    }
    engine::Log::SetStderr(true);
    if (frames < 0) {
        state.SkipWithError("the deployment panel did not show");
        return;
    }
    state.counters["stage"] = stageTID;
    state.counters["frames"] = frames;
    state.counters["objects"] = objects;
    if (sceneObjects >= 0) state.counters["stageSceneObjects"] = sceneObjects;
}

void BM_OpenLargestStage(benchmark::State& state) {
    engine::Log::SetStderr(false);
    const bool ok = SetUpOnce();
    int sceneObjects = -1;
    const int stageTID = ok ? LargestStage(&sceneObjects) : 0;
    engine::Log::SetStderr(true);
    if (!ok || stageTID == 0) {
        state.SkipWithError("no stage scene to load");
        return;
    }
    RunOpenStage(state, stageTID, sceneObjects);
}
BENCHMARK(BM_OpenLargestStage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenFirstStage(benchmark::State& state) {
    RunOpenStage(state, 1, -1);
}
BENCHMARK(BM_OpenFirstStage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
