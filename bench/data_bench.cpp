// Game data costs: loading the eight design tables, and writing and reading "game.dat" for a
// record of 50 units and 60 stage rows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

namespace fs = std::filesystem;
using namespace BattleGame;

const char* const kTables[] = {"GameText",        "SkillTable", "UI_UnitTable", "UnitTable",
                               "StageGroupTable", "StageTable", "StatueTable",  "SoundTable"};

// From the files, as at start-up.
void BM_LoadAllTablesFromFiles(benchmark::State& state) {
    engine::Log::SetStderr(false);
    GameDataGenerator generator;
    for (auto _ : state) {
        bool ok =
            generator.Initialize([](std::string_view path) { return engine::Resources::LoadText(path); });
        benchmark::DoNotOptimize(ok);
        generator.Unload();
    }
    engine::Log::SetStderr(true);
}
BENCHMARK(BM_LoadAllTablesFromFiles)->Unit(benchmark::kMicrosecond);

// The same texts already in memory: splitting, parsing and indexing only.
void BM_ParseAllTables(benchmark::State& state) {
    std::map<std::string, engine::TextAsset, std::less<>> texts;
    size_t bytes = 0;
    for (const char* name : kTables) {
        const std::string path = std::string("Table/") + name;
        auto asset = engine::Resources::LoadText(path);
        if (!asset) {
            state.SkipWithError("a table is missing");
            return;
        }
        bytes += asset->text.size();
        texts.emplace(path, *asset);
    }
    GameDataGenerator generator;
    for (auto _ : state) {
        bool ok = generator.Initialize([&](std::string_view path) -> std::optional<engine::TextAsset> {
            auto it = texts.find(path);
            if (it == texts.end()) return std::nullopt;
            return it->second;
        });
        benchmark::DoNotOptimize(ok);
        generator.Unload();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParseAllTables)->Unit(benchmark::kMicrosecond);

struct SaveDir {
    SaveDir() {
        char pattern[] = "/tmp/battlegame-bench-XXXXXX";
        if (::mkdtemp(pattern)) dir = pattern;
        engine::Application::SetPersistentDataPath(dir);
        ::setenv("BATTLEGAME_SAVE_KEY", "12345678901234567890123456789012", 1);
        engine::Log::SetStderr(false);  // a save logs its whole JSON and cipher text
        GameSaveData& d = GameSaveData::Data();
        d.unitList.clear();
        d.stageList.clear();
        for (int i = 0; i < 50; ++i) d.GetUnitData(1000 + i).level = 1 + i % 10;
        for (int i = 0; i < 60; ++i) d.GetStageData(1 + i).clearedDifficulty = i % 4;
        for (int i = 0; i < 15; ++i) d.GetStatueData(1 + i).selected = i < 4;
    }
    ~SaveDir() {
        engine::Log::SetStderr(true);
        ::unsetenv("BATTLEGAME_SAVE_KEY");
        engine::Application::SetPersistentDataPath({});
        if (!dir.empty()) fs::remove_all(dir);
    }
    fs::path dir;
};

// JSON, cipher, Base64, record layout and the atomic replace of the file (with its flush).
void BM_SaveGameDat(benchmark::State& state) {
    SaveDir save;
    for (auto _ : state) {
        if (!GameSaveData::Save()) {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(save.dir / "game.dat"));
}
BENCHMARK(BM_SaveGameDat)->Unit(benchmark::kMicrosecond);

// Reading it back: file, record layout, Base64, cipher, checked JSON, applying.
void BM_LoadGameDat(benchmark::State& state) {
    SaveDir save;
    if (!GameSaveData::Save()) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) GameSaveData::Load();
    if (GameSaveData::Data().stageList.size() != 60) state.SkipWithError("the record did not read back");
}
BENCHMARK(BM_LoadGameDat)->Unit(benchmark::kMicrosecond);

}  // namespace
