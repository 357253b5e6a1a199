// Stage battles back to back in one process (default 1,000; `--battles N`): every stage on every
// difficulty in turn, the placement strategies in turn, units at the levels of a fresh record. After every battle and its scenes' unload the live engine
// state must be back at its baseline, every pool bounded, and no error line logged; resident
// memory at the end must be within 5% of its value after battle 100 (when there are that many).
// Prints the figures and exits 0 when every check held.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "campaign/StageCampaign.h"
#include "engine/Log.h"

namespace {

using campaign::StageCampaign;
namespace fs = std::filesystem;

constexpr float kBattleSeconds = 300.0f;
// Shots still flying at the end land or leave within this much game time.
constexpr float kSettleSeconds = 12.0f;
// No pool of one battle needs more than this many objects of one kind.
constexpr int kPoolBound = 64;
constexpr int kMemoryMark = 100;
constexpr double kMemoryTolerance = 0.05;

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "soak: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int battles = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--battles" && i + 1 < argc) {
            battles = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--battles N]\n", argv[0]);
            return 2;
        }
    }
    if (battles < 1) return Fail("--battles needs a count of at least 1");

    std::string pattern = (fs::temp_directory_path() / "soak-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return Fail("no temporary data directory");
    const fs::path dataDir = pattern;

    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&errors](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    engine::Log::SetStderr(false);  // thousands of battles' info lines; errors are kept above

    StageCampaign game;
    std::string why;
    int rc = 0;
    auto finish = [&](int code) {
        game.Close();
        engine::Log::RemoveSink(sink);
        std::error_code ec;
        fs::remove_all(dataDir, ec);
        return code;
    };
    if (!game.Open(dataDir, 1, &why)) return finish(Fail(why));

    // Every stage on every difficulty in turn: every field, gimmick and enemy line-up comes round.
    std::vector<std::pair<int, int>> stages;
    for (int difficulty = 1; difficulty <= 3; ++difficulty)
        for (const BattleGame::StageTable& row : BattleGame::StageTable::dicTable)
            stages.emplace_back(row.TID, difficulty);
    if (stages.empty()) return finish(Fail("no stage in the stage table"));

    const campaign::EngineCounts before = StageCampaign::Count();
    campaign::EngineCounts baseline;
    std::vector<std::string> rootsAfter;
    std::map<std::string, int> poolMax;
    long rssMark = -1, rssFirst = -1;
    int won = 0;
    double battleSeconds = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int n = 1; n <= battles; ++n) {
        const auto [stage, difficulty] = stages[(n - 1) % stages.size()];
        if (!game.OpenStage(stage, difficulty, &why)) return finish(Fail("battle " + std::to_string(n) + ": " + why));
        // Each strategy in turn, so that the battles field every kind of shot the roster has.
        const auto& strategies = campaign::Strategies();
        const auto plan = StageCampaign::Plan(strategies[(n - 1) % strategies.size()], StageCampaign::Budget());
        const campaign::BattleOutcome outcome = game.Fight(plan, kBattleSeconds);
        if (!outcome.started || !outcome.finished)
            return finish(Fail("battle " + std::to_string(n) + ": " + outcome.why));
        won += outcome.success;
        battleSeconds += outcome.seconds;
        for (const campaign::PoolCount& pool : game.SettleAndReadPools(kSettleSeconds)) {
            int& most = poolMax[pool.key];
            most = std::max(most, pool.created);
            if (pool.created > kPoolBound) {
                rc = Fail("battle " + std::to_string(n) + ": pool " + pool.key + " made " +
                          std::to_string(pool.created) + " objects");
            }
            if (pool.parked != pool.created) {
                rc = Fail("battle " + std::to_string(n) + ": pool " + pool.key + " has " +
                          std::to_string(pool.created - pool.parked) + " objects out after the battle");
            }
        }
        if (!game.UnloadAll(&why)) return finish(Fail("battle " + std::to_string(n) + ": " + why));
        const campaign::EngineCounts now = StageCampaign::Count();
        if (n == 1) {
            baseline = now;
            rootsAfter = StageCampaign::RootNames();
        } else if (!(now == baseline)) {
            rc = Fail("after battle " + std::to_string(n) + ": " + campaign::Describe(now) + "; baseline " +
                      campaign::Describe(baseline));
        }
        if (n == 1) rssFirst = ResidentKiB();
        if (n == kMemoryMark) rssMark = ResidentKiB();
        if (rc != 0) break;
    }
    const long rssEnd = ResidentKiB();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("soak: %d battles (%d won) in %.1f s wall, %.0f s of battle time\n", battles, won, wall, battleSeconds);
    std::printf("soak: engine state before the first battle: %s\n", campaign::Describe(before).c_str());
    std::printf("soak: after every battle's unload:        %s\n", campaign::Describe(baseline).c_str());
    std::string roots;
    for (const std::string& name : rootsAfter) roots += (roots.empty() ? "" : ", ") + name;
    std::printf("soak: root objects left after an unload: %s\n", roots.c_str());
    for (const auto& [key, most] : poolMax) std::printf("soak: pool %s: at most %d objects\n", key.c_str(), most);
    std::printf("soak: resident memory after battle 1: %ld KiB", rssFirst);
    if (rssMark >= 0) std::printf(", after battle %d: %ld KiB", kMemoryMark, rssMark);
    std::printf(", at the end: %ld KiB\n", rssEnd);
    std::printf("soak: error lines: %zu\n", errors.size());
    for (size_t i = 0; i < errors.size() && i < 5; ++i) std::printf("soak:   %s\n", errors[i].c_str());

    if (!errors.empty()) rc = 1;
    if (rssMark > 0) {
        const double growth = static_cast<double>(rssEnd - rssMark) / static_cast<double>(rssMark);
        std::printf("soak: resident memory from battle %d to the end: %+.2f%%\n", kMemoryMark, growth * 100);
        if (growth > kMemoryTolerance) rc = Fail("resident memory grew by more than 5% after battle 100");
    }
    return finish(rc);
}
