// The back key: the root object's questions in a stage and elsewhere with the time scale, the
// loading screen that silences it, and back-key components answering one press each, last first.
#include <string>

#include "app/AppMain.h"
#include "app/ButtonEscape.h"
#include "app/GamePopup.h"
#include "app/Localization.h"
#include "app/SceneLoader.h"
#include "engine/Scene.h"
#include "engine/ui/Controls.h"
#include "tests/app/FrameBFixture.h"

namespace {

using namespace BattleGame;
using engine::GameObject;

class CountingDisplays final : public IBattleDisplays {
public:
    int hides = 0, shows = 0;
    void HideAllInGameUI() override { ++hides; }
    void ShowAllInGameUI() override { ++shows; }
};

class FrameBEscapeTest : public frameb::FrameBTest {
protected:
    void SetUp() override {
        FrameBTest::SetUp();
        StartupServices s;
        s.battleDisplays = &displays;
        SetStartupServices(s);
        StartGame();
        for (int i = 0; i < 120 && !IsGameStarted(); ++i) Step();
        ASSERT_TRUE(IsGameStarted());
    }
    static GamePopup& YesNo() { return GamePopup::Popup_YesNo(); }
    static std::string PopupText() { return YesNo().text->text; }
    static void Click(engine::Button* b) {
        ASSERT_NE(b, nullptr);
        b->Click();
        Step(2);
    }
    static void EnterStage() {
        engine::SceneManager::LoadScene("StageMain", engine::LoadSceneMode::Additive);
        Step(2);
        ASSERT_TRUE(engine::SceneManager::GetSceneByName("StageMain").isLoaded());
    }
    CountingDisplays displays;
};

TEST_F(FrameBEscapeTest, OutsideStageAsksWantQuitAndOkQuits) {
    PressEscape();
    ASSERT_TRUE(YesNo().isOpen);
    EXPECT_EQ(PopupText(), Localization::GetText("WantQuit"));
    EXPECT_EQ(YesNo().title->text, "");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    Click(YesNo().okButton.get());
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(FrameBEscapeTest, OnePressWithQuestionOpenIsAnsweredOnceByItsCancel) {
    PressEscape();
    ASSERT_TRUE(YesNo().isOpen);
    // The open question's cancel button is the registered back key: it answers, and the root
    // object must not ask again with the same press.
    ASSERT_EQ(ButtonEscape::buttonEscapeList().size(), 1u);
    const int asked = Count("SCENE_NAME_STAGE_MAIN:");
    PressEscape();
    Step(2);
    EXPECT_FALSE(YesNo().isOpen);
    EXPECT_EQ(Count("SCENE_NAME_STAGE_MAIN:"), asked);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(ButtonEscape::buttonEscapeList().empty());
}

TEST_F(FrameBEscapeTest, InStagePausesAndBothAnswersRestoreTimeScale) {
    EnterStage();
    PressEscape();
    ASSERT_TRUE(YesNo().isOpen);
    EXPECT_EQ(PopupText(), Localization::GetText("GotoMain"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(displays.hides, 1);
    Click(YesNo().calcelButton.get());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(displays.shows, 1);
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("StageMain").isLoaded());

    // OK leaves the stage: "StageMain" unloads with no menu set, so the stage menu is asked for
    // and the request is used up once "Main" is there.
    PressEscape();
    ASSERT_TRUE(YesNo().isOpen);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    Click(YesNo().okButton.get());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(displays.shows, 2);
    for (int i = 0; i < 10 && SceneLoader::Instance()->IsLoading(); ++i) Step();
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("StageMain").isLoaded());
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Main").isLoaded());
    EXPECT_LT(Find("OnSceneUnloaded, name:StageMain"), Find("OnSceneLoaded, name:Main", Find("OnSceneUnloaded, name:StageMain")));
    EXPECT_EQ(AppMain::Instance()->linkMenuName, "");
}

TEST_F(FrameBEscapeTest, LoadingScreenSilencesTheRootObject) {
    SceneLoader::Instance()->SetVisible(true);
    PressEscape();
    EXPECT_FALSE(YesNo().isOpen);
    SceneLoader::Instance()->SetVisible(false);
    PressEscape();
    EXPECT_TRUE(YesNo().isOpen);
}

TEST_F(FrameBEscapeTest, LastEnabledBackKeyAnswersFirstThenTheOneBefore) {
    struct Key {
        ButtonEscape* escape;
        int clicks = 0;
        int closes = 0;
    };
    Key keys[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* go = GameObject::Create(i == 0 ? "A" : "B");
        auto* button = go->AddComponent<engine::Button>();
        button->onClick.AddListener([&keys, i] { ++keys[i].clicks; });
        keys[i].escape = go->AddComponent<ButtonEscape>();
        keys[i].escape->onClose.AddListener([&keys, i] { ++keys[i].closes; });
    }
    Step();  // their watches start
    PressEscape();
    EXPECT_EQ(keys[1].clicks, 1);
    EXPECT_EQ(keys[1].closes, 1);
    EXPECT_EQ(keys[0].clicks, 0);
    PressEscape();
    EXPECT_EQ(keys[0].clicks, 1);
    EXPECT_EQ(keys[0].closes, 1);
    EXPECT_EQ(keys[1].clicks, 1);
    EXPECT_FALSE(YesNo().isOpen);  // each press was taken by a back key
    // B answers again only after it was disabled and enabled again.
    keys[1].escape->SetEnabled(false);
    keys[1].escape->SetEnabled(true);
    PressEscape();
    EXPECT_EQ(keys[1].clicks, 2);
}

}  // namespace
