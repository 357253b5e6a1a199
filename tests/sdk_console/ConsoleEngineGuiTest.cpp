// The console's scene drawn with the real engine GUI, headless: every screen draws through the
// engine seam without breaking the GUI's scopes, and a press reaches it the way a script's does.
#include "ConsoleTestSupport.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/gui/Gui.h"
#include "sdk_console/ConsoleRun.h"
#include "sdk_console/EngineConsoleGui.h"

namespace console_test {
namespace {

TEST_F(ConsoleTest, EveryScreenDrawsWithTheEngineGuiFromTheScene) {
    // Set before LoadScene, which needs the root to find the scene's files.
    engine::Resources::SetRoot(BATTLEGAME_RESOURCES_DIR);
    UseSimulatedPlugin(std::chrono::milliseconds(0));
    bool loaded = false;
    // Loading finishes during later steps, so the flag is set from the completion callback and
    // StepUntil drives the engine until then.
    engine::SceneManager::LoadScene(kSdkConsoleScene)->OnCompleted([&](engine::AsyncOperation&) {
        loaded = engine::SceneManager::GetSceneByName(kSdkConsoleScene).isLoaded();
    });
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    EXPECT_FALSE(log_.Contains("unknown component type"));
    engine::GameObject* main = engine::GameObject::Find("Main");
    ASSERT_NE(main, nullptr);
    auto* screen = main->GetComponent<MainScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(main->GetComponents<ConsoleComponent>().size(), 9u);
    ASSERT_NE(engine::GameObject::Find("ResultLog"), nullptr);
    // Nothing has been pressed yet, so the account number comes from what the scene starts by
    // itself. Waiting for RequestedAPI to clear as well lets that work finish before the screens
    // are drawn.
    ASSERT_TRUE(StepUntil([] { return TenzaGameStatus::GetInstance().GameAccountNo() != 0 && !Utils::RequestedAPI(); }));

    EngineConsoleGui engineGui;
    // Passes the drawing on to the engine GUI while recording it, so the checks see what was
    // really drawn.
    RecordingConsoleGui recorder(&engineGui);
    const int window = engine::gui::AddWindow([&] { RunConsolePass(recorder); });
    auto frame = [] { engine::gui::RunFrame(1.0f / 60.0f, kSdkConsoleWindowWidth, kSdkConsoleWindowHeight); };
    for (Status s : {Status::MainScreen, Status::LoginScreen, Status::PushScreen, Status::ContentScreen,
                     Status::LogScreen, Status::ChangeLocationScreen, Status::PlayGameServiceScreen,
                     Status::GameCenterScreen, Status::ServiceCodesScreen}) {
        SCOPED_TRACE(static_cast<int>(s));
        // Set directly, without going through the menu buttons, so each screen is tested
        // independently of navigation.
        screen->CurrentScreen = s;
        frame();
        EXPECT_FALSE(recorder.ButtonLabels().empty());
        EXPECT_NE(recorder.Find("", ConsoleControlKind::ScrollArea), nullptr);
        EXPECT_EQ(recorder.screenResolution(), engine::Vector2(768, 1024));
    }
    // The log screen's text keeps long input whole.
    screen->CurrentScreen = Status::LogScreen;
    const std::string longText(2000, 'x');
    // Typed text and clicks take effect in the next pass, hence the frame after each.
    recorder.Type(longText);
    frame();
    EXPECT_EQ(main->GetComponent<LogScreen>()->strSendLog, longText);
    recorder.Click("Return Main");
    frame();
    EXPECT_EQ(screen->CurrentScreen, Status::MainScreen);
    // The window's callback holds a reference to the local recorder, so it must go before the test
    // returns.
    engine::gui::RemoveWindow(window);
    EXPECT_FALSE(log_.Contains("Console log: \"")) << "no request failed";
}

}  // namespace
}  // namespace console_test
