// Every stage on every difficulty, won in real battles by a player who starts from a fresh record,
// plays Normal 1-20, then Hard, then Hell in order, spends every gem on the cheapest level-up after
// each battle, switches on the statues earned and, after a loss, tries the next placement
// strategy. The attempts per stage are printed as a table.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "app/data/UnitRules.h"
#include "campaign/StageCampaign.h"
#include "engine/Log.h"

namespace campaign {
namespace {

using namespace BattleGame;
namespace fs = std::filesystem;

// Two rounds of every strategy, with the gems of the losses spent in between.
constexpr int kMaxAttempts = 12;
// Limit handed to every Fight; the tests expect each started battle to be decided within it.
constexpr float kBattleSeconds = 300.0f;
// Difficulties count from 1, so these names are read at difficulty - 1.
constexpr const char* kDifficultyNames[] = {"Normal", "Hard", "Hell"};

// Gives each test its own data directory and campaign, and gathers every error line logged from
// before the campaign opens, so a test can end by checking that there were none.
class EveryStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "campaign-XXXXXX").string();
        // mkdtemp writes the generated name into the string itself, which is why the path is taken
        // from it after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        errorSink_ = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors_.push_back(line);
        });
        std::string why;
        ASSERT_TRUE(campaign_.Open(dataDir_, 7, &why)) << why;
    }
    void TearDown() override {
        // The campaign is closed while its data directory still exists; the directory goes last.
        // GoogleTest runs this even when an assertion in SetUp has failed.
        campaign_.Close();
        engine::Log::RemoveSink(errorSink_);
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    // Builds a list such as "1@3 2@1", unit id and level, for the failure text and the notes after
    // each difficulty.
    std::string Levels() const {
        std::string out;
        for (int tid : StageCampaign::OpenUnits())
            out += engine::Format("{0}{1}@{2}", out.empty() ? "" : " ", tid, PublicMethod::GetUnitLevel(tid));
        return out;
    }

    fs::path dataDir_;
    StageCampaign campaign_;
    int errorSink_ = 0;
    std::vector<std::string> errors_;
};

TEST_F(EveryStageTest, EveryStageIsWonInOrderWithWhatThePlayerHasThere) {
    struct Row {
        std::string name;
        int attempts[3] = {0, 0, 0};  // 0: never won
    };
    // Keyed by stage id, so the three passes over the stages fill the same row and the final table
    // comes out in id order.
    std::map<int, Row> table;
    std::vector<std::string> notes;
    for (int difficulty = 1; difficulty <= 3; ++difficulty) {
        const auto d = static_cast<StageDifficulty>(difficulty);
        for (const StageTable& stage : StageTable::dicTable) {
            const std::string where = engine::Format("{0} {1}", stage.StageName, kDifficultyNames[difficulty - 1]);
            SCOPED_TRACE(where);
            Row& row = table[stage.TID];
            row.name = stage.StageName;
            // Holds because each earlier stage was recorded as cleared, either by a win or by the
            // fallback at the end of this loop.
            EXPECT_TRUE(PublicMethod::IsUnlockStageDifficulty(d) && PublicMethod::IsUnlockStage(stage.TID, d))
                << "the stages before it are cleared, yet it is locked";
            bool won = false;
            for (int attempt = 0; attempt < kMaxAttempts && !won; ++attempt) {
                // Each stage starts again with the first strategy, and the remainder wraps round
                // to it when the list is used up.
                const Strategy& strategy = Strategies()[attempt % Strategies().size()];
                std::string why;
                // Every attempt opens the stage anew, so a retry starts from an empty deployment
                // while levels, gems and statues carry over in the record.
                ASSERT_TRUE(campaign_.OpenStage(stage.TID, difficulty, &why)) << why;
                const int budget = StageCampaign::Budget();
                EXPECT_EQ(budget, PublicMethod::GetStageMineralCapacity(stage.TID, d));
                const std::vector<Placement> plan = StageCampaign::Plan(strategy, budget);
                ASSERT_FALSE(plan.empty()) << "nothing the player has fits a budget of " << budget;
                // Read before the battle, because the reward is paid during it and the printed
                // line shows what the player had going in.
                const int gemsBefore = GameSaveData::Data().gemCount.value();
                const BattleOutcome outcome = campaign_.Fight(plan, kBattleSeconds);
                // Stops the test here, since a result fought with fewer units than planned would
                // say nothing about the strategy.
                ASSERT_EQ(outcome.placed, static_cast<int>(plan.size()))
                    << "the deployment refused part of the placement (" << StrategyName(strategy) << ")";
                ASSERT_TRUE(outcome.started) << outcome.why;
                EXPECT_TRUE(outcome.finished) << outcome.why << " (" << StrategyName(strategy) << ")";
                // The payout is checked against the reward rule after a loss as well as after a
                // win.
                EXPECT_EQ(outcome.gemsPaid, PublicMethod::GetRewardGameResult(outcome.success, stage.TID, difficulty));
                won = outcome.success;
                if (won) {
                    row.attempts[difficulty - 1] = attempt + 1;
                    EXPECT_GE(GameSaveData::Data().GetStageData(stage.TID).clearedDifficulty, difficulty);
                } else {
                    // Stages are played in order of difficulty, so a loss on Hard (2) must leave
                    // the 1 recorded on Normal.
                    EXPECT_EQ(GameSaveData::Data().GetStageData(stage.TID).clearedDifficulty, difficulty - 1)
                        << "a loss records no clear";
                }
                std::printf("  %-4s %-6s attempt %2d: %s, %d units (%s), budget %d, gems %d, %.0f s, alive %d:%d\n",
                            stage.StageName.c_str(), kDifficultyNames[difficulty - 1], attempt + 1,
                            won ? "won " : "lost", outcome.placed, StrategyName(strategy).c_str(), budget,
                            gemsBefore, outcome.seconds, outcome.playerAlive, outcome.enemyAlive);
                // Done after losses too: the next attempt then differs in unit levels as well as
                // in placement.
                StageCampaign::SpendGems();
                StageCampaign::ActivateStatues();
            }
            if (!won) {
                // This failure does not end the test, so one stage that cannot be won does not
                // hide the results of the others.
                ADD_FAILURE() << "not won in " << kMaxAttempts << " attempts; units " << Levels() << ", gems "
                              << GameSaveData::Data().gemCount.value();
                // Recorded as cleared so that the later stages are still played and reported.
                PublicMethod::ClearStage(stage.TID, d);
            }
        }
        notes.push_back(engine::Format("after {0}: units {1}, gems {2}, statues on {3}", kDifficultyNames[difficulty - 1],
                                       Levels(), GameSaveData::Data().gemCount.value(),
                                       PublicMethod::GetActivateStatueCount()));
    }

    std::printf("\nAttempts until the stage was won (- never):\n  stage  Normal  Hard  Hell\n");
    for (const auto& [tid, row] : table) {
        std::printf("  %-5s", row.name.c_str());
        // An entry still at 0 was not won within the allowed attempts and prints as a dash, in the
        // same width as a number.
        for (int a : row.attempts) a > 0 ? std::printf("  %5d", a) : std::printf("  %5s", "-");
        std::printf("\n");
    }
    for (const std::string& note : notes) std::printf("  %s\n", note.c_str());
    // The message is built just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors_.empty()) << errors_.size() << " error lines, the first: " << errors_.front();
}

// The first stages ask for a real placement: a start with nothing placed is refused and the
// cheapest unit alone does not win.
TEST_F(EveryStageTest, FirstStagesAreNotWonEmptyHanded) {
    for (const StageTable& stage : StageTable::dicTable) {
        // Just the first group is tried. Its stages are opened without clearing the ones before
        // them.
        if (stage.GroupTID != 1) continue;
        SCOPED_TRACE(stage.StageName);
        std::string why;
        ASSERT_TRUE(campaign_.OpenStage(stage.TID, 1, &why)) << why;
        const BattleOutcome none = campaign_.Fight({}, kBattleSeconds);
        EXPECT_FALSE(none.started);
        EXPECT_FALSE(none.finished);

        // The stage is opened again so that the refused start leaves nothing behind for the second
        // try.
        ASSERT_TRUE(campaign_.OpenStage(stage.TID, 1, &why)) << why;
        const std::vector<Placement> all = StageCampaign::Plan({Pick::ManyCheap, Layout::FrontLine},
                                                               StageCampaign::Budget());
        ASSERT_FALSE(all.empty());
        // Takes the first placement of the cheap plan and leaves out the rest, so a single unit
        // has to face the whole stage.
        const BattleOutcome one = campaign_.Fight({all.front()}, kBattleSeconds);
        ASSERT_TRUE(one.started) << one.why;
        // The lone unit's battle must still come to an end by itself; a loss by running out of
        // time would not count.
        EXPECT_TRUE(one.finished) << one.why;
        EXPECT_FALSE(one.success) << "unit " << all.front().unitTID << " alone won";
        // Neither the refused start nor the lost battle may record a clear.
        EXPECT_EQ(GameSaveData::Data().GetStageData(stage.TID).clearedDifficulty, 0);
    }
    EXPECT_TRUE(errors_.empty()) << errors_.size() << " error lines, the first: " << errors_.front();
}

}  // namespace
}  // namespace campaign
