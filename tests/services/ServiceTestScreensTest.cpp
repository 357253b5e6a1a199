// The developer scene of the service test screens over the simulated platform plugin and the
// simulated games-service client (answering at once and after 200 ms): its buttons, what each
// call logs, and a failed platform start that keeps the platform buttons hidden.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "../sdk/SdkTestSupport.h"
#include "app/StartupServices.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Social.h"
#include "engine/ui/Controls.h"
#include "platform/GamesService.h"
#include "services/GameServiceManager.h"
#include "services/ServiceTestScreens.h"
#include "services/TenzaSupport.h"

namespace {

using namespace std::chrono_literals;
using BattleGame::GameServiceManager;
using BattleGame::GameServiceTest;
using platform::GamesServiceScenario;
using platform::TenzaPluginScenario;

// Consent as stored; no popup can open, so a missing consent answers LoginDisabled at once.
class StoredConsent final : public BattleGame::ILoginManager {
public:
    // Neither this nor the popup methods below call the callbacks they are given; the popup
    // methods answer false, meaning nothing was opened.
    void Initialize(std::function<void()>, std::function<void()>, std::function<void()>) override {}
    void OnRefused() override {}
    void OnContinued() override {}
    bool LoginEnabled() override { return enabled; }
    bool ShowLoginNeeded(std::function<void()>, std::function<void()>) override { return false; }
    bool ShowLoginRetry(std::function<void()>, std::function<void()>) override { return false; }
    bool ShowLoginFailed() override { return false; }
    bool enabled = true;
};

// The network check reports a connection in every test. The NoNetwork case below comes from the
// plugin's scenario and not from here.
class Online final : public BattleGame::INetworkCheck {
public:
    bool IsUnavailable() override { return false; }
};

// The parameter is the answer delay given to both the platform plugin and the games-service
// client, so each test runs once with immediate and once with late answers.
class ServiceTestScreensTest : public sdk_test::SdkTest,
                               public ::testing::WithParamInterface<std::chrono::milliseconds> {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // The platform status and the game service manager are process-wide instances, so state
        // left by an earlier test has to be cleared: the status here, the manager in TearDown.
        BattleGame::TenzaGameStatus::GetInstance().reset();
        BattleGame::RegisterServiceTestTypes();
        BattleGame::StartupServices services;
        // The services hold plain pointers to members of this fixture, which is why TearDown must
        // clear them before the fixture goes away.
        services.loginManager = &consent_;
        services.network = &network_;
        services.gameServiceManager = &GameServiceManager::Instance();
        BattleGame::SetStartupServices(services);
    }
    // Two tests also call this and SetUp by hand between their cases, so the pair must work
    // repeatedly on one fixture object. Members such as consent_ are not rebuilt by it and keep
    // their values.
    void TearDown() override {
        GameServiceManager::Instance().Shutdown();
        BattleGame::SetStartupServices({});
        client_.reset();
        engine::Resources::SetRoot({});
        SdkTest::TearDown();
    }

    // The stand-ins, then the packaged scene.
    void Open(TenzaPluginScenario platformScenario = TenzaPluginScenario::Success,
              GamesServiceScenario gamesScenario = GamesServiceScenario::Success) {
        UseSimulatedPlugin(GetParam(), platformScenario);
        platform::GamesServiceSettings settings;
        settings.scenario = gamesScenario;
        settings.latency = GetParam();
        client_ = std::make_shared<platform::SimulatedGamesService>(settings);
        client_->SetWindowedScreens(false);
        platform::GamesService::Install(client_);
        engine::Resources::SetRoot(BATTLEGAME_RESOURCES_DIR);
        engine::SceneManager::LoadScene("ServiceTest");
        // The load takes effect on the next frame, the screens' start on the one after.
        engine::Engine::StepFrames(2);
    }
    // Searches the whole captured log, so an older matching line ends the wait at once. Tests that
    // expect the same line again clear the log first.
    bool WaitForLine(const std::string& line) {
        return StepUntil([&] { return log_.Contains(line); });
    }
    static engine::GameObject* Find(const std::string& name) { return engine::GameObject::Find("/Canvas/" + name); }
    static void Click(const std::string& name) {
        engine::GameObject* go = Find(name);
        // A failed ASSERT in a helper leaves only the helper. The calling test goes on and
        // normally fails at its next wait.
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<engine::Button>()->Click();
    }
    static bool PlatformButtonsShown() {
        return Find("TenzaLogin")->activeSelf() && Find("TenzaShowAchievement")->activeSelf();
    }
    // Index of the first line holding `text` (the line count when none does).
    size_t LineOf(const std::string& text) const {
        const auto& lines = log_.lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].second.find(text) != std::string::npos) return i;
        // Returning the line count makes a missing line compare as later than any real one, so an
        // order check with EXPECT_LT fails when its first line was never logged.
        return lines.size();
    }
    int CallsOf(const std::string& method) const {
        int n = 0;
        // The comparison adds 1 for a matching call and 0 for any other.
        for (const auto& c : java_->calls) n += c.method == method;
        return n;
    }

    StoredConsent consent_;
    Online network_;
    std::shared_ptr<platform::SimulatedGamesService> client_;
};

INSTANTIATE_TEST_SUITE_P(Latency, ServiceTestScreensTest, ::testing::Values(0ms, 200ms),
                         [](const auto& info) { return std::to_string(info.param.count()) + "ms"; });

TEST_P(ServiceTestScreensTest, PlatformScreenShowsItsButtonsOnceInitialisedAndLogsItsCalls) {
    Open();
    ASSERT_NE(Find("TenzaLogin"), nullptr);
    // With no delay the answer may already have arrived during the two frames of Open, so the
    // hidden state can be relied on only in the 200 ms run.
    if (GetParam() > 0ms) {
        EXPECT_FALSE(Find("TenzaLogin")->activeSelf() || Find("TenzaShowAchievement")->activeSelf());
    }
    ASSERT_TRUE(WaitForLine("Tenza Initialize Result : True"));
    EXPECT_TRUE(PlatformButtonsShown());
    EXPECT_EQ(CallsOf("initialize"), 1);
    EXPECT_FALSE(log_.Contains("ShowTerms")) << "the screen never asks for the terms";

    Click("TenzaLogin");
    // Waits for the prefix alone, so a False result ends the wait and fails on the next line
    // instead of running until the wait gives up.
    ASSERT_TRUE(WaitForLine("Tenza Login Result : "));
    EXPECT_TRUE(log_.Contains("Tenza Login Result : True"));
    EXPECT_EQ(CallsOf("login"), 1);

    Click("TenzaShowAchievement");
    ASSERT_TRUE(StepUntil([&] { return CallsOf("displayAchievements") == 1; }));
}

TEST_P(ServiceTestScreensTest, FailedPlatformStartKeepsTheButtonsHidden) {
    struct Case {
        TenzaPluginScenario scenario;
        const char* extraLine;  // "" when none
    };
    const Case cases[] = {
        {TenzaPluginScenario::NoNetwork, ""},
        {TenzaPluginScenario::ServiceClosed, "Not Open : The service is closed for maintenance."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scenario));
        // GoogleTest has already called SetUp and will call TearDown after the body, so tearing
        // down first keeps the calls paired: each case gets a new plugin, client and scene.
        TearDown();
        SetUp();
        log_.Clear();
        Open(c.scenario);
        ASSERT_TRUE(WaitForLine("Tenza Initialize Result : "));
        EXPECT_TRUE(log_.Contains("Tenza Initialize Result : False"));
        // An empty extraLine means that the case expects no further message, so nothing more is
        // looked up.
        if (*c.extraLine) {
            EXPECT_TRUE(log_.Contains(c.extraLine));
        }
        // Gives a wrongly shown button two more frames to appear before its hidden state is
        // checked.
        engine::Engine::StepFrames(2);
        EXPECT_FALSE(Find("TenzaLogin")->activeSelf());
        EXPECT_FALSE(Find("TenzaShowAchievement")->activeSelf());
        // A hidden button cannot be pressed.
        Click("TenzaLogin");
        engine::Engine::StepFrames(2);
        EXPECT_EQ(CallsOf("login"), 0);
    }
}

TEST_P(ServiceTestScreensTest, GamesServiceLoginLogsTheResultThenTheName) {
    struct Case {
        const char* name;
        GamesServiceScenario scenario;
        bool consent;
        const char* result;
        const char* onLogin;
    };
    const Case cases[] = {
        {"success", GamesServiceScenario::Success, true, "GameServiceLogin Result: Success, player-0001",
         "On Login : Simulated Player"},
        {"auth failed", GamesServiceScenario::AuthFailed, true, "GameServiceLogin Result: Fail, ", "On Login : "},
        {"no consent", GamesServiceScenario::Success, false, "GameServiceLogin Result: LoginDisabled, ",
         "On Login : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        log_.Clear();
        // Set in every case because consent_ lives as long as the fixture object: the last case
        // switches it off, and a case added after it would inherit that.
        consent_.enabled = c.consent;
        Open(TenzaPluginScenario::Success, c.scenario);
        Click("GameServiceLogin");
        ASSERT_TRUE(WaitForLine("GameServiceLogin Result: "));
        EXPECT_TRUE(log_.Contains(c.result));
        // The name line must directly follow the result line. No frame is stepped after the wait,
        // so both have to be written by the time the result is seen.
        EXPECT_EQ(LineOf(c.onLogin), LineOf("GameServiceLogin Result: ") + 1);
        // Compares the whole line, which matters when the login fails: a name after the colon
        // would still pass a substring search for the bare prefix. If the line is missing, at()
        // throws instead of reading past the end.
        EXPECT_EQ(log_.lines().at(LineOf(c.onLogin)).second, c.onLogin);
    }
}

TEST_P(ServiceTestScreensTest, ScreensRunOnLoginFirstAndOpenOnlyWhenSignedIn) {
    Open();
    Click("GameServiceLogin");
    ASSERT_TRUE(WaitForLine("On Login : Simulated Player"));
    // Drops the login's own line, so the one found next must have been written by the leaderboard
    // click. The achievements step below clears the log again for the same reason.
    log_.Clear();

    Click("ShowLeaderboard");
    ASSERT_TRUE(WaitForLine("Leaderboards screen"));
    EXPECT_LT(LineOf("On Login : Simulated Player"), LineOf("Leaderboards screen"));
    log_.Clear();

    Click("GameServiceShowAchievement");
    ASSERT_TRUE(WaitForLine("Achievements screen"));
    EXPECT_LT(LineOf("On Login : Simulated Player"), LineOf("Achievements screen"));
}

TEST_P(ServiceTestScreensTest, LoadCloudDataLogsTheTypedNameTheResultAndTheLengthOnly) {
    Open();
    Click("GameServiceLogin");
    ASSERT_TRUE(WaitForLine("On Login : Simulated Player"));
    auto* field = Find("FileName")->GetComponent<engine::InputField>();

    field->SetText("slot-1");
    Click("LoadCloudData");
    // Checked without stepping a frame: this line is written by the click itself, while the result
    // has to be waited for.
    EXPECT_TRUE(log_.Contains("Try to load cloud data"));
    ASSERT_TRUE(WaitForLine("LoadCloudData(File:slot-1) : "));
    // Nothing has been saved under this name yet, so the load reports a missing file and a length
    // of 0.
    EXPECT_TRUE(log_.Contains("LoadCloudData(File:slot-1) : NotExistFile, Data : (0 bytes)"));

    // The screen's service has saved games on: what it writes, it reads back.
    const std::string text = "wave 7 cleared";
    bool saved = false;
    // Saves through the service directly, under the name still typed in the field, so the next
    // click reads this text back. It has 14 characters, so the expected line ends in (14 bytes).
    GameServiceManager::Instance().GameService()->SaveToCloud(text, "slot-1", [&](auto) { saved = true; });
    ASSERT_TRUE(StepUntil([&] { return saved; }));
    // The first load logged the same prefix, which would end the next wait before the new answer
    // arrives.
    log_.Clear();
    Click("LoadCloudData");
    ASSERT_TRUE(WaitForLine("LoadCloudData(File:slot-1) : "));
    EXPECT_TRUE(log_.Contains("LoadCloudData(File:slot-1) : Success, Data : (" + std::to_string(text.size()) +
                              " bytes)"));
    // The saved text must appear in no line at any log level; only its length may be logged.
    for (const auto& [level, line] : log_.lines()) EXPECT_EQ(line.find(text), std::string::npos) << line;
}

TEST_P(ServiceTestScreensTest, LeftScreenAndMissingFieldAreSafe) {
    Open();
    // An answer that arrives after the screen is gone is logged, without running the gone screen.
    Click("GameServiceLogin");
    engine::GameObject* screen = engine::GameObject::Find("/GameServiceTest");
    ASSERT_NE(screen, nullptr);
    // No frame runs between the click and this call, so the login is under way when its screen
    // disappears. The result line must still come, but not the name line that the screen would
    // add.
    engine::DestroyImmediate(screen);
    ASSERT_TRUE(WaitForLine("GameServiceLogin Result: Success"));
    // Leaves time for a late name line to show up before its absence is checked.
    engine::Engine::StepFrames(2);
    EXPECT_FALSE(log_.Contains("On Login : "));

    // A screen made without its field warns and still answers once.
    auto* bare = engine::GameObject::Create("BareGameServiceTest")->AddComponent<GameServiceTest>();
    bare->LoadCloudData();
    EXPECT_TRUE(log_.Contains("GameServiceTest : no file-name field, loading an empty name"));
    ASSERT_TRUE(WaitForLine("LoadCloudData(File:) : "));
    engine::Engine::StepFrames(2);
    // Counted after two more frames, so a second answer to the same request would be noticed.
    EXPECT_EQ(log_.Count("LoadCloudData(File:) : "), 1);
}

}  // namespace
