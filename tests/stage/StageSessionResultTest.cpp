// The battle end of a stage session: gems, the cleared difficulty, the save file, the result event,
// the panels, the rewarded video on the success panel and the achievements.
#include <cctype>

#include "StageSessionFixture.h"
#include "app/GPGSIds.h"
#include "app/Localization.h"

namespace stage_test {
namespace {

struct ResultCase {
    const char* name;
    int recordedClear;
    int difficulty;
    bool win;
    int newClear;
    int gems;  // 100 to start with
};

const ResultCase kResults[] = {
    {"first win on Normal", 0, 1, true, 1, 135},
    {"first win on Hard of a Normal clear", 1, 2, true, 2, 152},
    {"win on Normal below the recorded Hard", 2, 1, true, 2, 135},
    {"win on Hell", 2, 3, true, 3, 170},
    {"loss on Normal", 1, 1, false, 1, 111},
    {"loss on Hard", 0, 2, false, 0, 116},
    {"loss on Hell of a Hell clear", 3, 3, false, 3, 122},
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class StageSessionResultTest : public StageSessionFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(StageSessionResultTest, PaysRecordsSavesRaisesAndShows) {
    const ResultCase& c = GetParam();
    GameSaveData::Data().currentDifficulty = c.difficulty;
    if (c.recordedClear > 0) GameSaveData::Data().GetStageData(kStage).clearedDifficulty = c.recordedClear;
    BuildSession();
    ASSERT_TRUE(unitSettingPanel_->activeSelf());
    ASSERT_FALSE(successPanel_->activeSelf());
    ASSERT_FALSE(failPanel_->activeSelf());
    ingamePanel_->SetActive(true);
    Step();

    engine::LogCapture log;
    EndBattle(c.win);

    const int reward = c.gems - 100;
    EXPECT_EQ(GameSaveData::Data().gemCount.value(), c.gems);
    EXPECT_EQ(GameSaveData::Data().GetStageData(kStage).clearedDifficulty, c.newClear);
    const FileRecord file = ReadFile(kStage);
    ASSERT_TRUE(file.exists) << "the result writes the record";
    EXPECT_EQ(file.gems, c.gems);
    EXPECT_EQ(file.cleared, c.newClear);
    EXPECT_EQ(results_, (std::vector<Result>{{c.win, kStage, c.difficulty}}));

    EXPECT_FALSE(ingamePanel_->activeSelf());
    EXPECT_EQ(successPanel_->activeSelf(), c.win);
    EXPECT_EQ(failPanel_->activeSelf(), !c.win);
    EXPECT_EQ(success_->rewardCount.value(), reward);
    EXPECT_EQ(fail_->rewardCount.value(), reward);
    engine::Text* shown = c.win ? success_->rewardText.get() : fail_->rewardText.get();
    EXPECT_EQ(shown->text, PublicMethod::ToNumberString(reward));
    EXPECT_TRUE(log.Contains(c.win ? "OnGameResult, isSuccess:True" : "OnGameResult, isSuccess:False"));
}

INSTANTIATE_TEST_SUITE_P(Cases, StageSessionResultTest, ::testing::ValuesIn(kResults),
                         [](const ::testing::TestParamInfo<ResultCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

class StageSessionRewardTest : public StageSessionFixture {};

// A watched video pays the win reward once more, saved, and doubles the shown reward; once the
// panel is gone the controller has no button and a late reward pays nothing.
TEST_F(StageSessionRewardTest, TheVideoDoublesTheRewardAndBothPaymentsAreInTheFile) {
    BuildSession();
    EndBattle(true);
    ASSERT_TRUE(successPanel_->activeSelf());
    EXPECT_EQ(video_.boundButton, success_->adsRewardBasedVideoButton.get());
    ASSERT_EQ(ReadFile(kStage).gems, 135);

    video_.Reward();
    Step();
    EXPECT_EQ(success_->rewardCount.value(), 70);
    EXPECT_EQ(success_->rewardText->text, "70");
    EXPECT_EQ(GameSaveData::Data().gemCount.value(), 170);
    EXPECT_EQ(ReadFile(kStage).gems, 170);
    EXPECT_TRUE(confirm_.popup->isOpen);
    EXPECT_EQ(confirm_.text->text, Localization::GetText("UI_Text_GetNewReward"));

    successPanel_->SetActive(false);
    EXPECT_EQ(video_.boundButton, nullptr);
    video_.Reward();
    EXPECT_EQ(GameSaveData::Data().gemCount.value(), 170);
}

struct AchievementCase {
    const char* name;
    int difficulty;
    int otherStagesClear;   // every other table stage (0: none)
    int unclearedStage;     // a table stage left uncleared (0: none)
    int staleRowClear;      // a save row of a stage the table lacks (0: none)
    std::vector<std::string> ids;
    const char* countLine;
};

// Logged in: the first-win ids after every win, the all-cleared ids only when every stage of the
// table is cleared at that difficulty (a save row of a stage no longer in the table doesn't count).
TEST_F(StageSessionRewardTest, AchievementsLoggedInFollowTheClearCountsInOrder) {
    const AchievementCase cases[] = {
        {"first win", 1, 0, 0, 0, {GPGSIds::achievement_normal_difficulty_first_win},
         "normalStageClearCountAfter:1, normalStageClearCountBefore:0"},
        {"the last Hard clear", 2, 2, 0, 0,
         {GPGSIds::achievement_normal_difficulty_first_win, GPGSIds::achievement_hard_difficulty_first_win,
          GPGSIds::achievement_normal_difficulty_win_all, GPGSIds::achievement_hard_difficulty_win_all},
         "normalStageClearCountAfter:20, normalStageClearCountBefore:19"},
        {"a stale row in place of an uncleared stage", 1, 1, 20, 1, {GPGSIds::achievement_normal_difficulty_first_win},
         "normalStageClearCountAfter:20, normalStageClearCountBefore:19"},
        {"Hell everywhere", 3, 3, 0, 0,
         {GPGSIds::achievement_normal_difficulty_first_win, GPGSIds::achievement_hard_difficulty_first_win,
          GPGSIds::achievement_hell_difficulty_first_victory, GPGSIds::achievement_normal_difficulty_win_all,
          GPGSIds::achievement_hard_difficulty_win_all, GPGSIds::achievement_hell_difficulty_win_all},
         "normalStageClearCountAfter:20, normalStageClearCountBefore:19"},
    };
    for (const AchievementCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRecord();
        auto& data = GameSaveData::Data();
        data.currentStageTID = kStage;
        data.currentDifficulty = c.difficulty;
        if (c.otherStagesClear > 0)
            for (const StageTable& row : StageTable::dicTable)
                if (row.TID != kStage && row.TID != c.unclearedStage)
                    data.GetStageData(row.TID).clearedDifficulty = c.otherStagesClear;
        if (c.staleRowClear > 0) data.GetStageData(999).clearedDifficulty = c.staleRowClear;
        gameService_.loggedIn = true;
        gameService_.unlocks.clear();

        engine::LogCapture log;
        StageMainController handler;  // the handler alone: panels don't matter here
        handler.OnGameReslt(true);

        std::vector<std::string> ids;
        for (const auto& u : gameService_.unlocks) {
            ids.push_back(u.id);
            EXPECT_FLOAT_EQ(u.progress, 100.0f) << u.id;
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_TRUE(log.Contains("achievement IsLogin:True"));
        EXPECT_TRUE(log.Contains(c.countLine));
        EXPECT_EQ(log.Count("achievement_normal_difficulty_first_win"), 2);  // the counts, then the unlock
    }
}

// Logged out, or after a loss: no achievement is asked for and only the login state is logged.
TEST_F(StageSessionRewardTest, NoAchievementsLoggedOutOrAfterALoss) {
    BuildSession();
    struct Case {
        bool loggedIn;
        bool win;
        const char* line;
    } cases[] = {{false, true, "achievement IsLogin:False"}, {true, false, "achievement IsLogin:True"}};
    for (const Case& c : cases) {
        gameService_.loggedIn = c.loggedIn;
        engine::LogCapture log;
        controller_->OnGameReslt(c.win);
        EXPECT_TRUE(gameService_.unlocks.empty());
        EXPECT_EQ(log.Count("achievement"), 1) << c.line;
        EXPECT_TRUE(log.Contains(c.line));
    }
}

// No presenters, a success presenter without buttons or texts, no rewarded video controller and no
// games service: the result still pays, saves and shows its panel.
TEST_F(StageSessionRewardTest, MissingPartsAreSkipped) {
    SetStartupServices({});
    BuildSession(false);
    EndBattle(false);
    EXPECT_TRUE(failPanel_->activeSelf());
    EXPECT_EQ(ReadFile(kStage).gems, 111);

    auto* bare = successPanel_->AddComponent<StageMainGameResultSuccessPresenter>();
    controller_->successPresenter = bare;
    controller_->gameResultFailPanel = {};
    controller_->ingamePanel = {};
    engine::LogCapture log;
    EndBattle(true);
    EXPECT_TRUE(successPanel_->activeSelf());
    EXPECT_EQ(bare->rewardCount.value(), 35);
    EXPECT_EQ(GameSaveData::Data().gemCount.value(), 146);
    EXPECT_TRUE(log.Contains("achievement IsLogin:False"));
    bare->OnClickOk();  // no button was there to bind, the handler still goes home
    EXPECT_EQ(loader_.Names(), std::vector<std::string>{"Main"});
}

}  // namespace
}  // namespace stage_test
