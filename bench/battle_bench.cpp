// A battle frame: 50 v 50 and 30 v 30 units from their templates, started by the battle-field
// manager on the floor's field and lineup (bench/UnitsFloor.h), against that floor for the same
// units in the same program: same fixed 1/60 s frames, same 30 frames of start. Units do not walk
// by themselves yet, so a driver of this bench sends each across the field with its body's
// MakePath and back again, as the floor's crowd does.
#include <string>

#include "UnitsFloor.h"
#include "app/AppTypes.h"
#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "battle/BattleTypes.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Resources.h"

namespace {

using namespace engine;
using namespace units_bench;
using BattleGame::CharacterFSMController;
using BattleGame::ECampSort;

// Melee rows whose attack spheres come closest to the floor's (entrance 1.8, release 3.8).
constexpr int kPlayerUnit = 1;   // Swordsman
constexpr int kEnemyUnit = 101;  // Skeleton

CharacterFSMController* PlaceUnit(int tid, ECampSort camp, const Vector3& position) {
    const BattleGame::UnitTable* row = BattleGame::UnitTable::Get(tid);
    GameObject* go = row ? BattleGame::ResourceLoader::CreateFromPath(row->ModelTemplate) : nullptr;
    auto* unit = go ? go->GetComponent<CharacterFSMController>() : nullptr;
    if (!unit) return nullptr;
    go->transform()->SetPosition(position);
    if (auto* agent = go->GetComponent<NavAgent>()) agent->Warp(position);
    unit->ObjDataBaseProperty.CampSort = camp;
    return unit;
}

void BM_BattleFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Log::SetStderr(false);
    EngineConfig config;
    config.seed = 7;
    Engine::Init(config);
    BattleGame::RegisterAppTypes();
    BattleGame::RegisterBattleTypes();
    if (!BattleGame::GameDataGenerator().Initialize(
            [](std::string_view p) { return Resources::LoadText(p); }) ||
        !NavMesh::Build({}, {Floor()})) {
        Log::SetStderr(true);
        state.SkipWithError("tables or bake failed");
        return;
    }
    Lineup line(n);
    std::vector<Vector3> goals = line.goal, starts = line.start;
    std::vector<CharacterFSMController*> units;
    for (int i = 0; i < n; ++i) {
        const bool enemy = i % 2 != 0;
        units.push_back(PlaceUnit(enemy ? kEnemyUnit : kPlayerUnit,
                                  enemy ? ECampSort::Enemy : ECampSort::Player,
                                  line.start[static_cast<size_t>(i)]));
        if (!units.back()) {
            Log::SetStderr(true);
            state.SkipWithError("a unit template did not load");
            return;
        }
    }
    // The manager's status log would land in the timings; it stays off until the end.
    BattleGame::FieldInfoForTest::Instance()->Init();
    for (int i = 0; i < n; ++i)
        units[static_cast<size_t>(i)]->ObjModelBaseProperty.MakePath(goals[static_cast<size_t>(i)]);
    Engine::StepFrames(30, kFrame);
    long long candidates = 0;
    for (auto _ : state) {
        Engine::Step(kFrame);
        for (int i = 0; i < n; ++i) {
            auto k = static_cast<size_t>(i);
            if (!Near(units[k]->transform()->position(), goals[k])) continue;
            std::swap(goals[k], starts[k]);
            units[k]->ObjModelBaseProperty.MakePath(goals[k]);
        }
        for (CharacterFSMController* unit : units)
            candidates += static_cast<long long>(unit->ObjDataBaseProperty.TargetCandidateList.CountAlive());
    }
    // Proof that the sensing volumes meet: enemies in range, summed over the units, per frame.
    state.counters["candidates_per_frame"] =
        static_cast<double>(candidates) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.SetLabel(std::to_string(n / 2) + " v " + std::to_string(n - n / 2) + " units from templates");
    Engine::Shutdown();
    BattleGame::GameDataGenerator().Unload();
    Log::SetStderr(true);
}
// Both sides step the same frames: 20 s of game time, in which the camps cross and pass each other.
constexpr int kFrames = 1200;
BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(60)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_UnitsFloor(benchmark::State& state) {
    RunUnitsFloor(state);
}
// The same units with their physics volumes.
BENCHMARK(BM_UnitsFloor)->Args({100, 1})->Args({60, 1})->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace
