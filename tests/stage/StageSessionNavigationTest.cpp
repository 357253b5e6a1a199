// Leaving a stage session: the result panels' buttons, the next stage, the in-battle back button
// with the time scale, the play clock, the game speed and the result banners.
#include <cctype>

#include "StageSessionFixture.h"
#include "app/Localization.h"
#include "engine/TypeRegistry.h"

namespace stage_test {
namespace {

class StageSessionNavigationTest : public StageSessionFixture {
protected:
    void ExpectLoads(const std::vector<std::string>& scenes, const std::string& link) {
        EXPECT_EQ(loader_.Names(), scenes);
        for (const SceneLoadRequest& r : loader_.requests) {
            EXPECT_FALSE(r.onComplete);
            EXPECT_EQ(r.delayAfterLoad, 0.0f);
            EXPECT_EQ(r.startProgress, 0.0f);
        }
        EXPECT_EQ(appMain_->linkMenuName, link);
        loader_.requests.clear();
        appMain_->linkMenuName.clear();
    }
};

TEST_F(StageSessionNavigationTest, ResultButtonsGoBackToTheLobbyMenuOrRetry) {
    BuildSession();
    EndBattle(true);
    Tap(success_->okButton->gameObject());
    ExpectLoads({"Main"}, "Button_BeginBattle");
    Tap(success_->unitMenuButton->gameObject());
    ExpectLoads({"Main"}, "Button_Unit");
    Tap(success_->retryButton->gameObject());
    ExpectLoads({"Stage_1_2"}, "");

    // The failure panel of the next battle has OK and the unit menu only.
    successPanel_->SetActive(false);
    EndBattle(false);
    ASSERT_TRUE(failPanel_->activeSelf());
    Tap(fail_->okButton->gameObject());
    ExpectLoads({"Main"}, "Button_BeginBattle");
    Tap(fail_->unitMenuButton->gameObject());
    ExpectLoads({"Main"}, "Button_Unit");
}

struct NextCase {
    const char* name;
    int stage;
    int difficulty;
    int clearedBelow;    // stages 1 to this cleared at the difficulty played
    int unclearedStage;  // one of them left uncleared (0: none)
    int nextCleared;     // the next stage's recorded clear
    bool gate;           // the chapter popup opens
    std::vector<std::string> scenes;
    std::string link;
    int newStage;
    int newDifficulty;
};

// Next stage: the next row of the chapter; a new chapter only once the current one is cleared (or
// the next stage is); from the table's last stage, stage 1 of the next difficulty when it is open,
// else the stage map.
const NextCase kNext[] = {
    {"same chapter", 2, 1, 0, 0, 0, false, {"Stage_1_3"}, "", 3, 1},
    {"new chapter, current cleared", 4, 1, 3, 0, 0, false, {"Stage_2_1"}, "", 5, 1},
    {"new chapter, a stage of the current uncleared", 4, 1, 3, 3, 0, true, {}, "", 4, 1},
    {"new chapter, next already cleared", 4, 2, 0, 0, 2, false, {"Stage_2_1"}, "", 5, 2},
    {"last stage, Hard open", 20, 1, 19, 0, 0, false, {"Stage_1_1"}, "", 1, 2},
    {"last stage, Hard shut", 20, 1, 19, 7, 0, false, {"Main"}, "Button_BeginBattle", 20, 1},
    {"last stage on Hard, Hell open", 20, 2, 19, 0, 0, false, {"Stage_1_1"}, "", 1, 3},
};

void PrintTo(const NextCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kGateText = "현재 챕터를 모두 완료하지 못하였습니다.\n메인메뉴로이동합니다.";

class StageSessionNextStageTest : public StageSessionNavigationTest,
                                  public ::testing::WithParamInterface<NextCase> {};

TEST_P(StageSessionNextStageTest, NextStage) {
    const NextCase& c = GetParam();
    auto& data = GameSaveData::Data();
    data.currentStageTID = c.stage;
    data.currentDifficulty = c.difficulty;
    // A higher difficulty is played once every stage is cleared below it.
    if (c.difficulty > 1)
        for (const StageTable& row : StageTable::dicTable) data.GetStageData(row.TID).clearedDifficulty = c.difficulty - 1;
    for (int tid = 1; tid <= c.clearedBelow; ++tid)
        if (tid != c.unclearedStage) data.GetStageData(tid).clearedDifficulty = c.difficulty;
    if (c.unclearedStage > 0) data.GetStageData(c.unclearedStage).clearedDifficulty = c.difficulty - 1;
    if (c.nextCleared > 0) data.GetStageData(c.stage + 1).clearedDifficulty = c.nextCleared;
    BuildSession();
    EndBattle(true);
    ASSERT_TRUE(success_->nextStageButton->gameObject()->activeSelf());

    Tap(success_->nextStageButton->gameObject());
    EXPECT_EQ(confirm_.popup->isOpen, c.gate);
    EXPECT_EQ(data.currentStageTID, c.newStage);
    EXPECT_EQ(data.currentDifficulty, c.newDifficulty);
    ExpectLoads(c.scenes, c.link);
    if (c.gate) {
        EXPECT_EQ(confirm_.text->text, kGateText);
        Tap(confirm_.ok->gameObject());
        ExpectLoads({"Main"}, "Button_BeginBattle");
    }
    // The move itself is not saved: the file keeps the stage that was played.
    const FileRecord file = ReadFile(c.stage);
    EXPECT_EQ(file.stageTID, c.stage);
    EXPECT_EQ(file.difficulty, c.difficulty);
}

INSTANTIATE_TEST_SUITE_P(Cases, StageSessionNextStageTest, ::testing::ValuesIn(kNext),
                         [](const ::testing::TestParamInfo<NextCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(StageSessionNavigationTest, NextStageButtonHiddenOnTheLastStageOnHell) {
    GameSaveData::Data().currentStageTID = 20;
    GameSaveData::Data().currentDifficulty = 3;
    BuildSession();
    EndBattle(true);
    EXPECT_FALSE(success_->nextStageButton->gameObject()->activeSelf());
    EXPECT_TRUE(success_->retryButton->gameObject()->activeSelf());
}

// The back button pauses the game while it asks; either answer sets the time scale back to 1 and
// OK leaves for "Main". Multi-touch is on only while the in-battle panel is.
TEST_F(StageSessionNavigationTest, BackButtonAsksWithTheGameStopped) {
    BuildSession();
    engine::Application::SetMultiTouchEnabled(false);
    ingamePanel_->SetActive(true);
    Step();
    EXPECT_TRUE(engine::Application::multiTouchEnabled());

    Tap(ingame_->backButton->gameObject());
    ASSERT_TRUE(yesNo_.popup->isOpen);
    EXPECT_EQ(yesNo_.text->text, Localization::GetText("GotoMain"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    Tap(yesNo_.cancel->gameObject());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(loader_.requests.empty());

    Step();
    Tap(ingame_->backButton->gameObject());
    ASSERT_TRUE(yesNo_.popup->isOpen);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    Tap(yesNo_.ok->gameObject());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    ExpectLoads({"Main"}, "");

    ingamePanel_->SetActive(false);
    EXPECT_FALSE(engine::Application::multiTouchEnabled());
}

TEST_F(StageSessionNavigationTest, BackButtonWithoutThePopupDoesNotPause) {
    BuildSession();
    engine::DestroyImmediate(PublicMethod::Find("/AppMain"));
    ingamePanel_->SetActive(true);
    Step();
    engine::LogCapture log;
    Tap(ingame_->backButton->gameObject());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(log.Contains("no yes/no popup"));
}

TEST_F(StageSessionNavigationTest, ClockText) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00.0"}, {0.7f, "00:00.7"},   {65.3f, "01:05.3"},
        {59.95f, "00:59.9"}, {3599.9f, "59:59.9"}, {3600.0f, "00:00.0"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(StagePlayTimePresenter::FormatPlayTime(seconds), text) << seconds;
}

// The clock starts at zero when the panel shows and follows scaled time: it stops at time scale 0
// and runs twice as fast at 2 (set through the slider's bound method).
TEST_F(StageSessionNavigationTest, ClockFollowsTheGameSpeed) {
    BuildSession();
    clock_->playTime = 12;
    ingamePanel_->SetActive(true);
    EXPECT_EQ(clock_->timeText->text, "00:00.0");
    StepSeconds(2.5f);
    EXPECT_EQ(clock_->timeText->text, "00:02.5");

    const engine::MethodInfo* slider = engine::TypeRegistry::FindMethod(speed_, "OnValueChanged_GameSpeedSlider");
    ASSERT_NE(slider, nullptr);
    slider->invoke(speed_, engine::MethodArg(0.0f));
    StepSeconds(1.0f);
    EXPECT_EQ(clock_->timeText->text, "00:02.5");
    slider->invoke(speed_, engine::MethodArg(2.0f));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(clock_->timeText->text, "00:04.5");

    // Leaving the panel puts the game speed back.
    speed_->SetEnabled(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(StageSessionNavigationTest, ResultBannersShowTheirOutcome) {
    BuildSession();
    engine::GameObject* holder = engine::GameObject::Create("Banners");
    holder->SetActive(false);
    auto* won = holder->AddComponent<GameResultSuccessPresenter>();
    auto* lost = holder->AddComponent<GameResultFailPresenter>();
    won->root = engine::GameObject::Create("WinRoot", holder->transform());
    lost->root = engine::GameObject::Create("LoseRoot", holder->transform());
    holder->SetActive(true);
    EXPECT_FALSE(won->root->activeSelf());
    EXPECT_FALSE(lost->root->activeSelf());
    for (bool playerWon : {true, false}) {
        SCOPED_TRACE(playerWon);
        FieldInfoForTest::Instance()->EndEventFunction.Invoke(playerWon);
        EXPECT_EQ(won->root->activeSelf(), playerWon);
        EXPECT_EQ(lost->root->activeSelf(), !playerWon);
    }
}

}  // namespace
}  // namespace stage_test
