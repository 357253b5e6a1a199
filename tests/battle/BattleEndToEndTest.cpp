// Battles fought to their end on the test stage: in process, with the stage's camps replaced as the
// battle run replaces them, and through the program itself (`battlegame --headless --battle`), each
// in a fresh data directory: one end event, the right winner, the dead and the living.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "BattleFixture.h"
#include "engine/Log.h"

namespace battle_test {
namespace {

constexpr const char* kEndLine = "#####게임끝!!!!!!!!!!!!!!!!!!!!,";

struct Pick {
    int tid;
    int level;  // 0: the default
};

struct Battle {
    const char* name;
    std::vector<Pick> player;
    std::vector<Pick> enemy;
    bool playerWins;
};

// The Must-show battles: two Swordsmen or two Gunners against two level-2 Skeletons, and one
// Swordsman against two level-10 Skeletons.
const Battle kBattles[] = {
    {"Swordsmen against level-2 Skeletons", {{1, 0}, {1, 0}}, {{101, 2}, {101, 2}}, true},
    {"Gunners against level-2 Skeletons", {{8, 0}, {8, 0}}, {{101, 2}, {101, 2}}, true},
    {"a Swordsman against level-10 Skeletons", {{1, 0}}, {{101, 10}, {101, 10}}, false},
};

class BattleEndToEndTest : public BattleFixture {
protected:
    // Removes the stage's units of a camp and stands the picks in one row where the camp's front
    // unit stood, across the field, as the battle run does.
    void ReplaceCamp(ECampSort camp, const std::vector<Pick>& picks) {
        float sumX = 0;
        float frontX = std::numeric_limits<float>::max();
        std::vector<CharacterFSMController*> removed;
        for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>(true))
            if (unit->ObjDataBaseProperty.CampSort == camp) removed.push_back(unit);
        ASSERT_FALSE(removed.empty());
        for (CharacterFSMController* unit : removed) {
            const float x = unit->transform()->position().x;
            sumX += x;
            frontX = std::min(frontX, std::fabs(x));
            engine::DestroyImmediate(unit->gameObject());
        }
        const float side = sumX > 0 ? 1.0f : -1.0f;
        constexpr float kSpacing = 1.6f;
        for (std::size_t i = 0; i < picks.size(); ++i) {
            const float z = (static_cast<float>(i) - 0.5f * static_cast<float>(picks.size() - 1)) * kSpacing;
            AddUnit(picks[i].tid, camp, {side * frontX, 0, z}, picks[i].level);
        }
    }
    // Until the end event and six seconds more, as the battle run goes on; at most a minute.
    void FightToTheEnd() {
        for (int frame = 0; frame < 60 * 60 && EndEvents().empty(); ++frame) Step();
        StepSeconds(6);
    }
};

TEST_F(BattleEndToEndTest, TheTestStageBattlesSettleOnceWithTheRightWinner) {
    for (const Battle& b : kBattles) {
        SCOPED_TRACE(b.name);
        LoadScene("BattleTest");
        ReplaceCamp(ECampSort::Player, b.player);
        ReplaceCamp(ECampSort::Enemy, b.enemy);
        engine::LogCapture log;
        FieldInfoForTest* field = StartBattle();
        const auto player = Living(field->PlayerCamp);
        const auto enemy = Living(field->EnemyCamp);
        ASSERT_EQ(player.size(), b.player.size());
        ASSERT_EQ(enemy.size(), b.enemy.size());
        FightToTheEnd();

        EXPECT_EQ(EndEvents(), std::vector<bool>{b.playerWins});
        EXPECT_EQ(log.Count(kEndLine), 1);
        EXPECT_TRUE(log.Contains(b.playerWins ? "플레이어 승리" : "적 승리"));
        EXPECT_EQ(field->PlayerWinFlag, b.playerWins);
        EXPECT_EQ(field->EnemyWinFlag, !b.playerWins);
        const auto& losers = b.playerWins ? enemy : player;
        const auto& winners = b.playerWins ? player : enemy;
        for (CharacterFSMController* unit : losers) {
            EXPECT_TRUE(unit->ObjDataBaseProperty.DeadFlag) << unit->gameObject()->name();
            EXPECT_EQ(unit->EnumOFCurrentState, EState::Dead);
        }
        const bool woundedSurvivor =
            std::any_of(winners.begin(), winners.end(), [](CharacterFSMController* u) {
                const ObjDataBase& d = u->ObjDataBaseProperty;
                return !d.DeadFlag && d.CurrentHP > 0 && d.CurrentHP < d.MaxHP;
            });
        if (b.playerWins) {
            EXPECT_TRUE(woundedSurvivor) << "the Skeletons struck back";
        }
        for (CharacterFSMController* unit : winners) {
            if (unit->ObjDataBaseProperty.DeadFlag) continue;
            EXPECT_EQ(unit->EnumOFCurrentState, EState::Idle) << unit->gameObject()->name();
        }
        TearDown();
        SetUp();
    }
}

// ---- the program ----

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// The program is built next to the test programs: <build>/desktop/battlegame.
std::filesystem::path Program() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : self.parent_path().parent_path() / "desktop" / "battlegame";
}

// Runs the program with a fresh data directory; standard output and error together.
ProgramRun RunProgram(const std::string& arguments) {
    std::string pattern = (std::filesystem::temp_directory_path() / "battle-run-XXXXXX").string();
    ProgramRun run;
    if (!::mkdtemp(pattern.data())) return run;
    const std::filesystem::path dir = pattern;
    const std::string command = "env BATTLEGAME_DATA_DIR='" + dir.string() + "' '" + Program().string() +
                                "' --headless --battle BattleTest " + arguments + " 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

std::vector<std::string> LinesWith(const std::string& text, std::string_view part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

TEST(BattleProgramTest, HeadlessBattleRunsExitWithOneEndAndTheirWinner) {
    if (!std::filesystem::exists(Program())) GTEST_SKIP() << "no built program at " << Program();
    struct Case {
        const char* arguments;
        int exitCode;
        const char* result;  // the start of the result line, or empty when nothing runs
        const char* endLine;
        std::vector<std::string> unitsWith;  // parts of "Unit" lines that must be there
    };
    const Case cases[] = {
        {"--player 1,1 --enemy 101@2,101@2",
         0,
         "Battle result: Player won, end events 1,",
         "#####게임끝!!!!!!!!!!!!!!!!!!!!, 플레이어 승리",
         {"Unit Skeleton (101): camp Enemy, state Dead,",
          "Unit Skeleton (1) (101): camp Enemy, state Dead,"}},
        {"--player 8,8 --enemy 101@2,101@2",
         0,
         "Battle result: Player won, end events 1,",
         "#####게임끝!!!!!!!!!!!!!!!!!!!!, 플레이어 승리",
         {"Unit Skeleton (101): camp Enemy, state Dead,",
          "Unit Skeleton (1) (101): camp Enemy, state Dead,"}},
        {"--player 1 --enemy 101@10,101@10",
         0,
         "Battle result: Enemy won, end events 1,",
         "#####게임끝!!!!!!!!!!!!!!!!!!!!, 적 승리",
         {"Unit Swordsman (1): camp Player, state Dead,"}},
        {"--player 999 --enemy 101@2", 2, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        if (!*c.result) {
            EXPECT_TRUE(LinesWith(run.output, "Battle start").empty()) << run.output;
            EXPECT_EQ(LinesWith(run.output, "[E]").size(), 1u) << run.output;
            continue;
        }
        EXPECT_EQ(LinesWith(run.output, kEndLine), std::vector<std::string>{std::string("[I] ") + c.endLine})
            << run.output;
        const auto result = LinesWith(run.output, "Battle result: ");
        ASSERT_EQ(result.size(), 1u) << run.output;
        EXPECT_EQ(result[0].rfind(c.result, 0), 0u) << result[0];
        for (const std::string& unit : c.unitsWith)
            EXPECT_EQ(LinesWith(run.output, unit).size(), 1u) << unit << "\n" << run.output;
        // The winners of the two player victories include a Swordsman or Gunner hit but alive.
        if (c.exitCode == 0 && std::string(c.result).find("Player won") != std::string::npos) {
            bool wounded = false;
            for (const std::string& line : LinesWith(run.output, "camp Player")) {
                const auto hp = line.find("hp ");
                int current = 0;
                int max = 0;
                if (line.find(", alive") != std::string::npos && hp != std::string::npos &&
                    std::sscanf(line.c_str() + hp, "hp %d/%d", &current, &max) == 2)
                    wounded = wounded || (current > 0 && current < max);
            }
            EXPECT_TRUE(wounded) << run.output;
        }
    }
}

}  // namespace
}  // namespace battle_test
