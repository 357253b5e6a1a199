// The lobby walked end to end by the real program: two starts on one data directory, each driven by
// a committed script, with the save record and preferences checked in between.
#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "app/data/SaveCipher.h"
#include "app/data/SaveData.h"
#include "app/data/UnitRules.h"
#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Prefs.h"

namespace {

using namespace BattleGame;
namespace fs = std::filesystem;

// Drives the real game executable as a child process and judges it by what it leaves behind: exit
// code, log output, game.dat and prefs.json. The fixture makes a fresh data directory, seeds it,
// and hands the same directory to both starts, so the second start meets what the first one
// stored. The design tables are loaded in the test process too, because seeding walks the stage
// table and the checks need a unit's level-up price. The data path and preferences path are
// process-wide, so the fixture clears them after the test.
const fs::path kResources = BATTLEGAME_RESOURCES_DIR;
const fs::path kWalks = BATTLEGAME_WALKS_DIR;
const fs::path kProgram = BATTLEGAME_PROGRAM;

struct ProgramRun {
    // Stays -1 when no pipe could be opened or the command did not exit normally, so neither case
    // can pass for success.
    int exitCode = -1;
    std::string output;
};

std::vector<std::string> LinesWith(const std::string& text, std::string_view part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

class LobbyWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and the
        // directory's real name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "lobby-walk-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::Application::SetPersistentDataPath(dir);
        ASSERT_TRUE(tables.Initialize([](std::string_view path) -> std::optional<engine::TextAsset> {
            auto text = engine::ReadFile(kResources / (std::string(path) + ".csv"));
            if (!text) return std::nullopt;
            return engine::TextAsset{std::string(path), *text};
        }));
    }
    void TearDown() override {
        tables.Unload();
        engine::Prefs::SetFilePath({});
        engine::Application::SetPersistentDataPath({});
        std::error_code ec;
        // A failed test leaves its directory on disk with the files the program wrote. The
        // error_code overload keeps a failed removal from throwing during teardown.
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // The data directory of a player who has read the terms and the unit-pick tip and cleared
    // every stage on Normal, with stage 20 chosen and 12,345 gems; the tutorial is still unread.
    void WriteStartData() {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program is started.
        std::ofstream(dir / "prefs.json") << R"({"int": {"nembra_term_is_read": 1}})";
        std::ofstream(dir / "network.json") << R"({"reachability": "none"})";
        GameSaveData& data = GameSaveData::Data();
        // Data() is a record shared by the whole process; loading a default record's JSON into it
        // clears whatever was there before the start values go in.
        ASSERT_TRUE(data.OverwriteFromJson(GameSaveData().ToJson()));
        data.isReadTutorial_unitPick = true;
        data.gemCount = 12345;
        data.selectedStageTIDFormStageMenu = 20;
        data.currentStageTID = 20;
        data.currentDifficulty = 1;
        for (const StageTable& stage : StageTable::dicTable) data.GetStageData(stage.TID).clearedDifficulty = 1;
        ASSERT_TRUE(GameSaveData::Save());
        // Back to defaults once saved, so the start values remain in the file and not in this
        // process's shared record.
        ASSERT_TRUE(data.OverwriteFromJson(GameSaveData().ToJson()));
    }

    ProgramRun RunProgram(const std::string& script) const {
        ProgramRun run;
        // The quotes keep paths with spaces whole, and 2>&1 merges standard error into the pipe so
        // that both streams can be searched in one output.
        const std::string command = "env BATTLEGAME_DATA_DIR='" + dir.string() + "' '" + kProgram.string() +
                                    "' --headless --frames 6000 --script '" + (kWalks / script).string() + "' 2>&1";
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            // The pipe is drained to its end before pclose, so a long log cannot leave the program
            // blocked on a full pipe while this side waits for it.
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
            const int status = ::pclose(pipe);
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return run;
    }

    // "game.dat" opened as the game opens it.
    void ReadStoredRecord(GameSaveData* stored) const {
        std::string why;
        auto cipher = SaveData::Load(dir / GameSaveData::FILENAME, &why);
        // An ASSERT here returns from this helper only: it prevents the dereference below, but the
        // calling test carries on with the record as it was passed in.
        ASSERT_TRUE(cipher) << "game.dat: " << why;
        auto json = PublicMethod::Decrypt(*cipher, &why);
        ASSERT_TRUE(json) << "game.dat: " << why;
        EXPECT_TRUE(stored->OverwriteFromJson(*json, &why)) << why << "\n" << *json;
    }

    fs::path dir;
    GameDataGenerator tables;
};

// Uses only EXPECT checks, so it reports every problem of a run at once and does not stop the
// caller. The error lines are joined and compared with an empty string so that a failure prints
// them.
void ExpectCleanRun(const ProgramRun& run, const char* script) {
    EXPECT_EQ(run.exitCode, 0) << script << " failed:\n" << Joined(LinesWith(run.output, "script: "))
                               << Joined(LinesWith(run.output, "[E]"));
    EXPECT_EQ(LinesWith(run.output, "script: done, ").size(), 1u) << script;
    EXPECT_EQ(Joined(LinesWith(run.output, "[E]")), "") << script;
}

TEST_F(LobbyWalkTest, FirstStartPlaysTheTutorialAndKeepsWhatThePlayerChoseForTheNextStart) {
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    WriteStartData();

    const ProgramRun first = RunProgram("lobby-first-start.script");
    ExpectCleanRun(first, "lobby-first-start.script");
    // Repeated as an ASSERT because ExpectCleanRun lets the test go on, and the checks below make
    // sense only after a completed first start.
    ASSERT_EQ(first.exitCode, 0);

    // Chapter 2's first stage on Hard, the one statue, one unit a level up and paid for.
    GameSaveData saved;
    ReadStoredRecord(&saved);
    EXPECT_EQ(saved.currentStageTID, 5);
    EXPECT_EQ(saved.currentDifficulty, 2);
    std::vector<int> on;
    for (const StatueSaveData& s : saved.statueList)
        if (s.selected) on.push_back(s.statueTID);
    EXPECT_THAT(on, ::testing::ElementsAre(1));
    std::vector<UnitSaveData> raised;
    for (const UnitSaveData& u : saved.unitList)
        if (u.level > 1) raised.push_back(u);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].level, 2);
    const UI_UnitTable* unit = UI_UnitTable::Get(raised[0].unitTID);
    ASSERT_NE(unit, nullptr);
    // The only raised unit went from level 1 to 2, so exactly one base price is missing: a price
    // of 100 would leave 12245 gems.
    EXPECT_EQ(saved.gemCount.value(), 12345 - unit->BaseLevelUpGem);
    EXPECT_FALSE(saved.isPlayBGM.value());
    EXPECT_TRUE(saved.isReadTutorial_unitPick);

    // Set only after the program has ended, so the values come from the file it left. Each default
    // below differs from the expected value, so a missing key fails.
    engine::Prefs::SetFilePath(dir / "prefs.json");
    EXPECT_EQ(engine::Prefs::GetInt("game_language", -1), 5);  // German
    EXPECT_EQ(engine::Prefs::GetInt("tutorial_isread_main", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("nembra_term_is_read", 0), 1);

    const ProgramRun second = RunProgram("lobby-second-start.script");
    ExpectCleanRun(second, "lobby-second-start.script");
    // One press of the stage panel's button, for stage 1 (the script's own lines aside).
    EXPECT_EQ(LinesWith(second.output, "[I] beginBattleButton: ").size(), 1u) << second.output;
    EXPECT_EQ(LinesWith(second.output, "[I] beginBattleButton: 1").size(), 1u);
}

}  // namespace
