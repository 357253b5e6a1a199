// Whole battles by camp size: units from their templates and table rows (melee and ranged mixed,
// every row's skills as the table gives them) on the floor's field and lineup (bench/UnitsFloor.h),
// started by the battle-field manager and fought headless at 1/60 s frames from the start to the
// end event. Per camp size: the median frame, the battle's real-time factor, and, in the same
// run, the floor (DetourCrowd and Bullet driven directly) for as many units, with the ratio; the
// peak resident memory of the battle. Also the start-up of the game program to its lobby.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "UnitsFloor.h"
#include "app/AppTypes.h"
#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "battle/BattleTypes.h"
#include "battle/combat/TagAndLayerInfo.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Resources.h"
#include "engine/physics/Physics.h"

extern char** environ;

namespace {

using namespace engine;
using namespace units_bench;
using BattleGame::CharacterFSMController;
using BattleGame::ECampSort;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Every row of each camp in turn, so a camp of any size mixes melee and ranged units and carries
// every skill of its side.
constexpr int kPlayerRows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int kEnemyRows[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112};
// A battle that has not ended by then is cut off (and says so in its counters).
constexpr int kBattleFrameLimit = 60 * 300;
// Frames of the floor per camp size: 20 s, in which its camps cross and pass each other.
constexpr int kFloorFrames = 1200;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// Peak resident memory of the process in MB; ResetPeakMemory makes the next reading start from
// the present size where the system allows it.
double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
bool ResetPeakMemory() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

// A temporary data directory for one engine run.
struct TempDir {
    fs::path path;
    explicit TempDir(const char* prefix) {
        std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The floor's median frame for n units (with its physics volumes, or the crowd alone), in its own
// engine run.
double FloorFrameSeconds(int n, bool withPhysics) {
    Log::SetStderr(false);
    Engine::Init();
    Log::SetStderr(true);
    std::vector<double> frames;
    {
        CrowdFloor floor(n, withPhysics);
        if (floor.ok) {
            for (int i = 0; i < 30; ++i) floor.Frame();
            frames.reserve(kFloorFrames);
            for (int i = 0; i < kFloorFrames; ++i) {
                const auto t0 = Clock::now();
                floor.Frame();
                floor.Turn();
                frames.push_back(Seconds(Clock::now() - t0));
            }
        }
    }
    Engine::Shutdown();
    return Median(std::move(frames));
}

CharacterFSMController* PlaceUnit(int tid, ECampSort camp, const Vector3& position) {
    const BattleGame::UnitTable* row = BattleGame::UnitTable::Get(tid);
    GameObject* go = row ? BattleGame::ResourceLoader::CreateFromPath(row->ModelTemplate) : nullptr;
    auto* unit = go ? go->GetComponent<CharacterFSMController>() : nullptr;
    if (!unit) return nullptr;
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(Quaternion::Euler(0, camp == ECampSort::Player ? 90.0f : -90.0f, 0));
    if (auto* agent = go->GetComponent<NavAgent>()) agent->Warp(position);
    unit->ObjDataBaseProperty.CampSort = camp;
    return unit;
}

// The floor's field as a battle ground: the navigation source and a static ground collider on
// the map layer.
bool BuildGround() {
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(BattleGame::TagAndLayerInfo::Map);
    ground->isStatic = true;
    auto* source = ground->AddComponent<NavMeshSource>();
    source->shape = NavMeshBuildSource::Shape::Plane;
    source->size = {2 * kHalfField, 0, 2 * kHalfField};
    auto* box = ground->AddComponent<BoxCollider>();
    box->SetSize({2 * kHalfField, 0.2f, 2 * kHalfField});
    box->SetCenter({0, -0.1f, 0});
    return NavMesh::BuildFromScene();
}

struct BattleResult {
    bool ok = false;
    std::string error;
    bool ended = false;
    int frames = 0;
    double medianFrame = 0;  // s
    double wall = 0;         // s, from the start to the end event
    double peakMB = 0;
};

// `triggerPass`: sphere and capsule trigger pairs from the physics world's own pass, else from
// Bullet's pairing (the same pairs, for comparison).
BattleResult RunBattle(int perSide, bool triggerPass) {
    BattleResult r;
    Physics::SetTriggerPass(triggerPass);
    const int n = 2 * perSide;
    TempDir data("battle-bench");
    Log::SetStderr(false);
    EngineConfig config;
    config.seed = 7;
    config.dataDir = data.path;
    Engine::Init(config);
    BattleGame::RegisterAppTypes();
    BattleGame::RegisterBattleTypes();
    BattleGame::GameDataGenerator().Unload();
    const bool peakReset = ResetPeakMemory();
    if (!BattleGame::GameDataGenerator().Initialize([](std::string_view p) { return Resources::LoadText(p); }) ||
        !BuildGround()) {
        r.error = "tables or bake failed";
    } else {
        Lineup line(n);
        for (int i = 0; i < n && r.error.empty(); ++i) {
            const bool enemy = i % 2 != 0;
            const int k = i / 2;
            const int tid = enemy ? kEnemyRows[k % std::size(kEnemyRows)] : kPlayerRows[k % std::size(kPlayerRows)];
            if (!PlaceUnit(tid, enemy ? ECampSort::Enemy : ECampSort::Player, line.start[static_cast<size_t>(i)]))
                r.error = "the template of unit row " + std::to_string(tid) + " did not load";
        }
    }
    if (r.error.empty()) {
        BattleGame::FieldInfoForTest* field = BattleGame::FieldInfoForTest::Instance();
        Subscription end = field->EndEventFunction.Subscribe([&r](bool) { r.ended = true; });
        std::vector<double> frames;
        frames.reserve(kBattleFrameLimit);
        const auto start = Clock::now();
        field->Init();
        while (!r.ended && r.frames < kBattleFrameLimit) {
            const auto t0 = Clock::now();
            Engine::Step(kFrame);
            frames.push_back(Seconds(Clock::now() - t0));
            ++r.frames;
        }
        r.wall = Seconds(Clock::now() - start);
        r.medianFrame = Median(std::move(frames));
        end.Dispose();
        r.ok = true;
    }
    r.peakMB = peakReset ? PeakMemoryMB() : 0;
    Engine::Shutdown();
    BattleGame::GameDataGenerator().Unload();
    Log::SetStderr(true);
    Physics::SetTriggerPass(true);
    return r;
}

// One whole battle per iteration; the time reported is its median frame. Second argument: 1 with
// the engine's trigger pass, 0 with Bullet's trigger pairs.
void BM_Battle(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    const bool triggerPass = state.range(1) != 0;
    double floor = 0, crowd = 0;
    BattleResult last;
    for (auto _ : state) {
        floor = FloorFrameSeconds(2 * perSide, true);
        crowd = FloorFrameSeconds(2 * perSide, false);
        last = RunBattle(perSide, triggerPass);
        if (!last.ok) {
            state.SkipWithError(last.error.c_str());
            return;
        }
        state.SetIterationTime(last.medianFrame);
    }
    const double battleSeconds = last.frames * static_cast<double>(kFrame);
    state.counters["frame_ms"] = last.medianFrame * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["crowd_ms"] = crowd * 1e3;  // the floor's crowd alone
    state.counters["ratio"] = floor > 0 ? last.medianFrame / floor : 0;
    state.counters["realtime_x"] = last.wall > 0 ? battleSeconds / last.wall : 0;
    state.counters["battle_s"] = battleSeconds;
    state.counters["ended"] = last.ended ? 1 : 0;
    if (last.peakMB > 0) state.counters["peak_rss_mb"] = last.peakMB;
    state.SetLabel(std::to_string(perSide) + " v " + std::to_string(perSide) +
                   (triggerPass ? ", trigger pass" : ", Bullet trigger pairs") + (last.ended ? "" : ", cut off"));
}
BENCHMARK(BM_Battle)
    ->ArgNames({"per_side", "pass"})
    ->ArgsProduct({{10, 30, 50, 200}, {1, 0}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The game program beside this one, from launch until its log says the lobby scene is loaded;
// a script that ends as soon as it runs (once the start-up is complete) makes it quit then.
fs::path GameProgram() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path().parent_path() / "desktop" / "battlegame";
}

constexpr std::string_view kLobbyLoaded = "OnSceneLoaded, name:Main";

void BM_StartupToLobby(benchmark::State& state) {
    const fs::path program = GameProgram();
    if (program.empty() || !fs::exists(program)) {
        state.SkipWithError("the game program is not built beside the benchmarks");
        return;
    }
    TempDir work("startup-bench");
    const std::string script = (work.path / "lobby.txt").string();
    std::ofstream(script) << "# ends once the start-up is complete\n";
    int failures = 0, run = 0;
    double whole = 0;
    for (auto _ : state) {
        // A fresh data directory each time: the first start a player meets.
        const fs::path data = work.path / ("data-" + std::to_string(run++));
        fs::create_directories(data);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("BATTLEGAME_DATA_DIR=", 0) != 0) env.emplace_back(*e);
        env.push_back("BATTLEGAME_DATA_DIR=" + data.string());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string exe = program.string(), headless = "--headless", frames = "--frames", limit = "3000",
                    scriptFlag = "--script", scriptPath = script;
        char* argv[] = {exe.data(), headless.data(), frames.data(), limit.data(), scriptFlag.data(),
                        scriptPath.data(), nullptr};
        int out[2];
        if (pipe(out) != 0) {
            ++failures;
            continue;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const auto t0 = Clock::now();
        pid_t pid = 0;
        const bool spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        double lobby = -1;
        std::string text;
        char buffer[4096];
        for (ssize_t got; spawned && (got = read(out[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<size_t>(got));
            if (lobby < 0 && text.find(kLobbyLoaded) != std::string::npos) lobby = Seconds(Clock::now() - t0);
        }
        close(out[0]);
        int status = -1;
        if (spawned) waitpid(pid, &status, 0);
        whole += Seconds(Clock::now() - t0);
        state.SetIterationTime(std::max(lobby, 0.0));
        if (lobby < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    if (failures) {
        state.SkipWithError("the game program did not reach its lobby");
        return;
    }
    // From launch through the start-up's end (its services answering or giving up) to the exit.
    state.counters["to_exit_ms"] = whole * 1e3 / std::max(run, 1);
    state.SetLabel("battlegame --headless, launch to the lobby scene loaded");
}
BENCHMARK(BM_StartupToLobby)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
