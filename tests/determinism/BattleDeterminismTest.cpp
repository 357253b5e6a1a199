// The same placements and seed give the same battle: a minute of the test stage's battle, run
// twice in this process and twice as the game's own headless battle run, agrees at every frame on
// every unit's position and hit points.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "battle/BattleTypes.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "desktop/BattleDigest.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "stage/StageTypes.h"

namespace {

namespace fs = std::filesystem;
using namespace BattleGame;

constexpr const char* kScene = "BattleTest";
constexpr int kFrames = 60 * 60;
constexpr std::uint32_t kSeed = 7;

fs::path TempDir(const char* name) {
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

struct Battle {
    std::vector<std::uint64_t> frames;  // the digest after each frame
    std::string result;                 // the winner, then every unit's state at the end
};

// One minute of the scene's battle from a fresh engine, as the battle run starts it.
Battle RunInProcess(std::uint32_t seed = kSeed) {
    Battle battle;
    engine::Log::SetStderr(false);
    const fs::path dataDir = TempDir("battlegame-determinism");
    engine::EngineConfig config;
    config.resourcesRoot = BATTLEGAME_RESOURCES_DIR;
    config.dataDir = dataDir;
    config.seed = seed;
    engine::Engine::Init(config);
    RegisterAppTypes();
    RegisterBattleTypes();
    RegisterStageTypes();  // the units' camera markers
    GameDataGenerator().Unload();
    EXPECT_TRUE(GameDataGenerator().Initialize([](std::string_view path) { return engine::Resources::LoadText(path); }));
    EXPECT_TRUE(GameSaveData::Data().OverwriteFromJson(GameSaveData().ToJson()));
    engine::SceneManager::LoadScene(kScene);
    engine::Engine::Step(0.0f);
    for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>(true))
        unit->ObjModelBaseProperty.MakeMaterialInfo(unit->gameObject(), unit->ObjDataBaseProperty.CampSort);
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    field->Init();
    for (int frame = 0; frame < kFrames; ++frame) {
        engine::Engine::Step(1.0f / 60.0f);
        battle.frames.push_back(desktop::BattleFrameDigest());
    }

    std::ostringstream result;
    result << (field->PlayerWinFlag ? "player won" : field->EnemyWinFlag ? "enemy won" : "not settled") << "\n";
    for (const CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>(true))
        result << unit->gameObject()->name() << " hp " << unit->ObjDataBaseProperty.CurrentHP
               << (unit->ObjDataBaseProperty.DeadFlag ? " dead" : " alive") << "\n";
    battle.result = result.str();
    engine::Engine::Shutdown();
    GameDataGenerator().Unload();
    engine::Resources::SetRoot({});
    engine::Application::SetPersistentDataPath({});
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    engine::Log::SetStderr(true);
    return battle;
}

// A digest that never changed would agree with anything: while the camps march and fight, every
// frame moves a unit.
void ExpectLiveDigest(const std::vector<std::uint64_t>& frames) {
    constexpr size_t kMarch = 10 * 60;
    ASSERT_GT(frames.size(), kMarch);
    for (size_t i = 1; i < kMarch; ++i) ASSERT_NE(frames[i], frames[i - 1]) << "frame " << i + 1;
}

// The first frame at which two runs differ, or -1.
int FirstDifference(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return static_cast<int>(i) + 1;
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size())) + 1;
}

TEST(BattleDeterminismTest, TwoRunsInOneProcessAgreeAtEveryFrame) {
    const Battle first = RunInProcess();
    const Battle second = RunInProcess();
    ASSERT_EQ(first.frames.size(), static_cast<size_t>(kFrames));
    ExpectLiveDigest(first.frames);
    EXPECT_EQ(FirstDifference(first.frames, second.frames), -1);
    EXPECT_EQ(first.result, second.result);
    EXPECT_NE(first.result.rfind("not settled", 0), 0u) << first.result;
    // The seed reaches the battle: agreement above is not for want of randomness.
    EXPECT_NE(FirstDifference(first.frames, RunInProcess(kSeed + 1).frames), -1);
}

// The game's headless battle run with a digest file: its digest lines and its report.
struct ProcessRun {
    std::string digests;
    std::string report;
    int status = -1;
};

ProcessRun RunProcess(const fs::path& dir, const std::string& label) {
    ProcessRun run;
    const fs::path digestFile = dir / (label + ".digest");
    const fs::path reportFile = dir / (label + ".out");
    const fs::path dataDir = dir / (label + "-data");
    fs::create_directories(dataDir);
    const std::string command = "BATTLEGAME_DATA_DIR='" + dataDir.string() + "' BATTLEGAME_DIGEST_FILE='" +
                                digestFile.string() + "' '" + BATTLEGAME_EXE + "' --headless --battle " + kScene +
                                " --frames " + std::to_string(kFrames) + " --seed " + std::to_string(kSeed) +
                                " > '" + reportFile.string() + "' 2>/dev/null";
    run.status = std::system(command.c_str());
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.digests = read(digestFile);
    run.report = read(reportFile);
    return run;
}

TEST(BattleDeterminismTest, TwoBattleRunsOfTheGameAgreeAtEveryFrame) {
    const fs::path dir = TempDir("battlegame-determinism-runs");
    ASSERT_FALSE(dir.empty());
    const ProcessRun first = RunProcess(dir, "first");
    const ProcessRun second = RunProcess(dir, "second");
    ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.status << "\n" << first.report;
    ASSERT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << second.status;
    const auto lines = [](const std::string& text) {
        std::vector<std::uint64_t> digests;
        std::istringstream in(text);
        int frame = 0;
        std::string hex;
        while (in >> frame >> hex) digests.push_back(std::stoull(hex, nullptr, 16));
        return digests;
    };
    const auto a = lines(first.digests);
    const auto b = lines(second.digests);
    ExpectLiveDigest(a);
    EXPECT_EQ(FirstDifference(a, b), -1);
    // The run stops 12 s after the battle's end; up to there it is the battle of this process too.
    const Battle here = RunInProcess();
    ASSERT_LE(a.size(), here.frames.size());
    EXPECT_EQ(FirstDifference(a, std::vector<std::uint64_t>(here.frames.begin(), here.frames.begin() + a.size())), -1);
    // The same winner, survivors and hit points.
    EXPECT_NE(first.report.find("Battle result: "), std::string::npos) << first.report;
    EXPECT_EQ(first.report, second.report);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
