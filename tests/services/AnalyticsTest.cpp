// The analytics logger: which game event reports what, in which order, to which client; how many
// loggers may start; what reaches the journals in the data directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppMain.h"
#include "app/GameEvents.h"
#include "app/StartupServices.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "platform/AttributionTokens.h"
#include "platform/Recorders.h"
#include "services/AnalyticsManager.h"
#include "services/LogController.h"
#include "services/RewardedVideoController.h"
#include "services/TenzaSupport.h"

namespace {

using BattleGame::GameEvents;
using BattleGame::LogController;
using engine::RuntimePlatform;
using platform::AttributionEvent;

// Both clients in one, so the order between analytics and attribution shows.
class SequenceRecorder final : public platform::IAnalyticsClient, public platform::IAttributionClient {
public:
    void SetCurrentScreen(const std::string& name, const std::string& screenClass) override {
        Add("screen " + name + " " + screenClass);
    }
    // Each value carries its type in the line, as in "difficulty=int:2", so a number sent as text
    // would not match the expected line.
    void LogEvent(const std::string& name,
                  const std::vector<platform::AnalyticsParameter>& parameters) override {
        std::string line = "analytics " + name;
        for (const auto& p : parameters) {
            line += " " + p.name + "=";
            if (auto* i = std::get_if<int64_t>(&p.value))
                line += "int:" + std::to_string(*i);
            else if (auto* s = std::get_if<std::string>(&p.value))
                line += "text:" + *s;
            else
                line += "double:" + std::to_string(std::get<double>(p.value));
        }
        Add(line);
    }
    void Start(const platform::AttributionStart&) override { Add("attribution start"); }
    // Partner values are plain strings and get no type mark: the same difficulty that analytics
    // shows as "int:2" reads "difficulty=2" here.
    void TrackEvent(const std::string& token, const platform::PartnerParameters& partner) override {
        std::string line = "attribution " + token;
        for (const auto& [k, v] : partner) line += " " + k + "=" + v;
        Add(line);
    }
    // Hands over the lines and leaves the list empty, so each call shows just what was reported
    // since the previous one.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

private:
    void Add(std::string line) {
        // Reports could arrive from another thread, as the video test raises ad events from its
        // own, so adding and taking share this lock.
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The root object without its start-up: only its login event is wanted here.
class QuietRoot : public BattleGame::AppMain {
public:
    void OnCreated() override {}
    void OnStart() override {}
    void OnRemoved() override {}
};

// Stands in for the video controller: it is a component, so it can live on a scene object, and it
// carries the controller's events, which the tests raise directly.
class FakeVideo : public engine::Behaviour, public BattleGame::IRewardedVideoController {
public:
    // The qualified name matters: an unqualified call would come back to this override and never
    // end.
    void SetEnabled(bool enabled) override { engine::Behaviour::SetEnabled(enabled); }
};

// Looked up at each call, so the expected lines follow whatever token is configured instead of a
// fixed text.
std::string Token(AttributionEvent e) {
    return platform::AttributionToken(e);
}

// Each test gets its own data directory, a fresh engine and one recorder for both clients.
// Subscriptions, installed clients and the account record are shared by the whole process, so
// TearDown has to undo them or they would reach the next test.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/battlegame-analytics-XXXXXX";
        // mkdtemp writes the final name into the array itself, so the pattern must be writable and
        // dir can be set only after the call.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        engine::EngineConfig config;
        config.dataDir = dir;
        engine::Engine::Init(config);
        engine::Application::SetPersistentDataPath(dir);
        // The platform decides which login event is reported. Tests run as Android unless they set
        // another one.
        engine::Application::SetPlatform(RuntimePlatform::Android);
        // The services hold a plain pointer to a video controller, which must not survive from an
        // earlier scene.
        BattleGame::SetStartupServices({});
        BattleGame::TenzaGameStatus::GetInstance().reset();
        // One object goes into both seams, which puts analytics and attribution lines into a
        // single ordered list.
        recorder = std::make_shared<SequenceRecorder>();
        platform::Analytics::Install(recorder);
        platform::Attribution::Install(recorder);
        sink = engine::Log::AddSink(
            [this](engine::LogLevel, const std::string& text) { logLines.push_back(text); });
    }
    void TearDown() override {
        // The sink writes into this fixture's logLines, so it has to go before the fixture does.
        engine::Log::RemoveSink(sink);
        // The handlers are static and outlive their logger, so destroying the scene would not
        // remove them. They are dropped while the scene's objects still exist.
        LogController::DisposeSubscriptions();
        engine::Engine::Shutdown();
        platform::AdNetwork::Install(nullptr);
        BattleGame::SetStartupServices({});
        BattleGame::TenzaGameStatus::GetInstance().reset();
        platform::Analytics::Install(nullptr);
        platform::Attribution::Install(nullptr);
        engine::Application::SetPlatform(std::nullopt);
        engine::Application::SetPersistentDataPath({});
        std::filesystem::remove_all(dir);
    }

    QuietRoot* MakeRoot(const char* name = "AppMain") {
        return engine::GameObject::Create(name)->AddComponent<QuietRoot>();
    }
    FakeVideo* MakeVideo() {
        FakeVideo* video = engine::GameObject::Create("RewardedVideo")->AddComponent<FakeVideo>();
        // The logger finds its controller through this seam, so a test that wants ad events calls
        // this before the logger's first frame.
        BattleGame::GetStartupServices().rewardedVideo = video;
        return video;
    }
    LogController* MakeLogger(const char* name = "LogController") {
        // Creating the component is not enough: callers step a frame afterwards so that the logger
        // can start and subscribe.
        return engine::GameObject::Create(name)->AddComponent<LogController>();
    }
    // Root, video controller and one started logger.
    void Scene() {
        root = MakeRoot();
        video = MakeVideo();
        logger = MakeLogger();
        // Root and video controller already exist when the logger starts in this frame, so it can
        // hook the login and ad events as well as the static ones.
        Step();
    }
    static void Step(int frames = 1) { engine::Engine::StepFrames(frames, 1.0f / 60.0f); }

    // Every kind of event once, the stage and link ones in both forms.
    void RaiseEverything() {
        // The lost stage comes first and must add nothing, so whatever the list holds for stages
        // comes from the won one.
        GameEvents::onStageResultEvent.Invoke(false, 101, 1);
        GameEvents::onStageResultEvent.Invoke(true, 101, 2);
        GameEvents::onClickEvent.Invoke("facebook", "https://example.invalid/page");
        // Tests that build no video controller or root leave these pointers null, and their events
        // are then skipped.
        if (video) {
            video->onShowEvent.Invoke("RewardedVideo");
            video->onRewardedEventSafe.Invoke(platform::Reward{"coins", 10});
        }
        if (root) root->onLoginCompleteEvent.Invoke();
    }
    // The ten lines that RaiseEverything must produce on Android with account number 0. A handler
    // subscribed twice would repeat its lines and a missing one would leave a gap. Order counts
    // too: the link click reports to attribution first, the other events to analytics first.
    std::vector<std::string> EverythingOnce() const {
        return {"analytics suc_stage stageTID=int:101 difficulty=int:2",
                "attribution " + Token(AttributionEvent::StageSuccess) + " stageTID=101 difficulty=2",
                "attribution " + Token(AttributionEvent::LinkClick),
                "analytics click_FB",
                "analytics ad_start",
                "attribution " + Token(AttributionEvent::AdStart),
                "analytics ad_complete",
                "attribution " + Token(AttributionEvent::AdComplete),
                "analytics login_GoogleMarket platform=text:aos",
                "attribution " + Token(AttributionEvent::LoginAndroid) + " GameAccountNo=0"};
    }
    int Count(const std::string& part) const {
        int n = 0;
        // Each comparison adds 0 or 1, so a log line counts once even if it holds the text several
        // times.
        for (const auto& l : logLines) n += l.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path dir;
    std::shared_ptr<SequenceRecorder> recorder;
    std::vector<std::string> logLines;
    int sink = 0;
    QuietRoot* root = nullptr;
    FakeVideo* video = nullptr;
    LogController* logger = nullptr;
};

// ---- the event table ----

struct EventCase {
    const char* name;
    RuntimePlatform platform;
    int gameAccountNo;
    std::function<void(QuietRoot*, FakeVideo*)> raise;
    // A function and not a ready list, so the tokens are looked up when the row is checked.
    std::function<std::vector<std::string>()> expected;
};

// One logger serves all rows while platform and account change between them. The rows can pass
// only if the handlers read both when the event fires, not when they subscribe.
TEST_F(AnalyticsTest, EachGameEventReportsItsRowOfTheTable) {
    const std::vector<EventCase> cases = {
        {"won stage on Hard", RuntimePlatform::Android, 0,
         [](QuietRoot*, FakeVideo*) { GameEvents::onStageResultEvent.Invoke(true, 101, 2); },
         [] {
             return std::vector<std::string>{
                 "analytics suc_stage stageTID=int:101 difficulty=int:2",
                 "attribution " + Token(AttributionEvent::StageSuccess) + " stageTID=101 difficulty=2"};
         }},
        {"lost stage", RuntimePlatform::Android, 0,
         [](QuietRoot*, FakeVideo*) { GameEvents::onStageResultEvent.Invoke(false, 101, 2); },
         [] { return std::vector<std::string>{}; }},
        {"social link: attribution first", RuntimePlatform::Android, 0,
         [](QuietRoot*, FakeVideo*) {
             GameEvents::onClickEvent.Invoke("facebook", "https://example.invalid");
         },
         [] {
             return std::vector<std::string>{"attribution " + Token(AttributionEvent::LinkClick),
                                             "analytics click_FB"};
         }},
        {"link id differs in case", RuntimePlatform::Android, 0,
         [](QuietRoot*, FakeVideo*) {
             // The link id is compared with case: "facebook" reports a click, "Facebook" reports
             // nothing.
             GameEvents::onClickEvent.Invoke("Facebook", "https://example.invalid");
         },
         [] { return std::vector<std::string>{}; }},
        {"other link", RuntimePlatform::Android, 0,
         [](QuietRoot*, FakeVideo*) { GameEvents::onClickEvent.Invoke("", ""); },
         [] { return std::vector<std::string>{}; }},
        {"video shown", RuntimePlatform::Android, 0,
         [](QuietRoot*, FakeVideo* v) { v->onShowEvent.Invoke("RewardedVideo"); },
         [] {
             return std::vector<std::string>{"analytics ad_start",
                                             "attribution " + Token(AttributionEvent::AdStart)};
         }},
        {"video reward", RuntimePlatform::Android, 0,
         [](QuietRoot*, FakeVideo* v) {
             v->onRewardedEventSafe.Invoke(platform::Reward{"coins", 10});
         },
         [] {
             return std::vector<std::string>{"analytics ad_complete",
                                             "attribution " + Token(AttributionEvent::AdComplete)};
         }},
        {"login on Android", RuntimePlatform::Android, 700001,
         [](QuietRoot* r, FakeVideo*) { r->onLoginCompleteEvent.Invoke(); },
         [] {
             return std::vector<std::string>{
                 "analytics login_GoogleMarket platform=text:aos",
                 "attribution " + Token(AttributionEvent::LoginAndroid) + " GameAccountNo=700001"};
         }},
        {"login on Android without an account", RuntimePlatform::Android, 0,
         [](QuietRoot* r, FakeVideo*) { r->onLoginCompleteEvent.Invoke(); },
         [] {
             // A missing account does not hold the login back; it is reported with number 0.
             return std::vector<std::string>{
                 "analytics login_GoogleMarket platform=text:aos",
                 "attribution " + Token(AttributionEvent::LoginAndroid) + " GameAccountNo=0"};
         }},
        {"login on iPhone", RuntimePlatform::IPhonePlayer, 42,
         [](QuietRoot* r, FakeVideo*) { r->onLoginCompleteEvent.Invoke(); },
         [] {
             return std::vector<std::string>{
                 "analytics login_IOSMarket platform=text:ios",
                 "attribution " + Token(AttributionEvent::LoginIos) + " GameAccountNo=42"};
         }},
        {"login on a desktop", RuntimePlatform::LinuxPlayer, 700001,
         [](QuietRoot* r, FakeVideo*) { r->onLoginCompleteEvent.Invoke(); },
         [] { return std::vector<std::string>{}; }},
        {"login in the editor", RuntimePlatform::WindowsEditor, 700001,
         [](QuietRoot* r, FakeVideo*) { r->onLoginCompleteEvent.Invoke(); },
         [] { return std::vector<std::string>{}; }},
    };
    Scene();
    // Drops anything reported while the scene started, so the first row begins with an empty list.
    recorder->Take();
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Application::SetPlatform(c.platform);
        BattleGame::TenzaGameStatus::GetInstance().SetGameAccountNo(c.gameAccountNo);
        c.raise(root, video);
        // No frame is stepped between raising and checking, so the handlers have to report within
        // Invoke itself. Taking the lines also empties the list for the next row.
        EXPECT_EQ(recorder->Take(), c.expected());
    }
}

TEST_F(AnalyticsTest, WonStageIsLoggedWithItsValuesAndLostStageIsNot) {
    Scene();
    GameEvents::onStageResultEvent.Invoke(false, 205, 3);
    GameEvents::onStageResultEvent.Invoke(true, 205, 3);
    // This text is the common start of the log line. Two results were raised, so a count of 1
    // shows that the lost one wrote none; the longer text below then checks the values.
    EXPECT_EQ(Count("LogController.StageMainController.onStageResultEvent.AddListener"), 1);
    EXPECT_EQ(
        Count(
            "LogController.StageMainController.onStageResultEvent.AddListener, isSuccess:True, stageTID:205, "
            "difficulty:3"),
        1);
}

TEST_F(AnalyticsTest, WorksWithoutAVideoControllerAndWarnsWithoutARoot) {
    // Without a root there is no login event to hook and without a controller no ad events, yet
    // the stage and link events are static and must still be subscribed.
    logger = MakeLogger();  // neither root nor video controller
    Step();
    EXPECT_EQ(logger->rewardBasedVideoScript, nullptr);
    EXPECT_EQ(Count("LogController: no root object, the login event is not reported"), 1);
    GameEvents::onStageResultEvent.Invoke(true, 101, 2);
    GameEvents::onClickEvent.Invoke("facebook", "");
    // Two lines for the won stage and two for the link click.
    EXPECT_EQ(recorder->Take().size(), 4u);
}

// The real controller over an ad client that the test drives.
class ScriptedVideo final : public platform::IRewardBasedVideoAd {
public:
    void LoadAd(const platform::AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return loaded; }
    // Showing uses the ad up, so IsLoaded is false afterwards until a test sets it again.
    void Show() override { loaded = false; }
    bool loaded = false;
};
class ScriptedNetwork final : public platform::IAdNetwork {
public:
    void Initialize(const std::string&) override {}
    void SetAppPauseOnBackground(bool) override {}
    // Hands out the same ad object on each call, so the one the test drives is the one the
    // controller listens to.
    std::shared_ptr<platform::IRewardBasedVideoAd> RewardBasedVideo() override { return video; }
    std::shared_ptr<ScriptedVideo> video = std::make_shared<ScriptedVideo>();
};

// Follows one video through the real controller. The start is reported inside the call that shows
// it, while the reward comes from the client's thread and must wait for the next engine frame.
TEST_F(AnalyticsTest, CompletedVideoReportsStartAtShowAndCompleteTheFrameAfterTheReward) {
    auto network = std::make_shared<ScriptedNetwork>();
    // Installed before the controller is created, so that the controller works with this client.
    platform::AdNetwork::Install(network);
    root = MakeRoot();
    auto* controller =
        engine::GameObject::Create("RewardedVideo")->AddComponent<BattleGame::RewardedVideoController>();
    controller->id = "RewardedVideo";
    controller->adUnitIdForAOS = "unit-1";
    BattleGame::GetStartupServices().rewardedVideo = controller;
    logger = MakeLogger();
    Step();
    // LoadAd does nothing here, so the test itself declares the ad ready; ShowRewardBasedVideo is
    // then expected to succeed.
    network->video->loaded = true;

    ASSERT_TRUE(controller->ShowRewardBasedVideo());
    EXPECT_EQ(
        recorder->Take(),
        (std::vector<std::string>{"analytics ad_start", "attribution " + Token(AttributionEvent::AdStart)}));
    // As a real client may: from its own thread.
    std::thread([&] {
        // The start was already reported at the show, so this event must not add a second
        // ad_start.
        network->video->OnAdStarted.Raise();
        network->video->OnAdRewarded.Raise(platform::Reward{"coins", 10});
        network->video->OnAdClosed.Raise();
    }).join();
    // The thread has been joined, so all three events are surely raised. An empty list means that
    // nothing was reported from the client's thread.
    EXPECT_TRUE(recorder->Take().empty());
    Step();
    EXPECT_EQ(recorder->Take(),
              (std::vector<std::string>{"analytics ad_complete",
                                        "attribution " + Token(AttributionEvent::AdComplete)}));
    // Three more frames show that the reward is delivered once and not repeated.
    Step(3);
    EXPECT_TRUE(recorder->Take().empty());
}

// ---- two loggers ----

TEST_F(AnalyticsTest, SecondLoggerAddsNothing) {
    Scene();
    EXPECT_EQ(logger->rewardBasedVideoScript, video);
    // The second logger starts while the first one's handlers are in place. If it subscribed
    // again, each event would be reported twice.
    MakeLogger("LogController (2)");
    Step();
    RaiseEverything();
    EXPECT_EQ(recorder->Take(), EverythingOnce());
}

TEST_F(AnalyticsTest, CopyPendingDestructionAddsNothing) {
    Scene();
    // A reloaded start scene brings a copy of the root with its own video controller and logger,
    // swept before its first frame; the copy's controller may have put itself in the seam.
    engine::GameObject* copy = engine::GameObject::Create("AppMain (copy)");
    copy->AddComponent<QuietRoot>();
    engine::GameObject* copyVideo = engine::GameObject::Create("RewardedVideo");
    // Controller and logger are parented to the copy so that destroying the copy takes them along.
    copyVideo->transform()->SetParent(copy->transform());
    // The seam now points at a controller that is about to go, which a logger must not hook in
    // place of the live one.
    BattleGame::GetStartupServices().rewardedVideo = copyVideo->AddComponent<FakeVideo>();
    engine::GameObject* copyLogger = engine::GameObject::Create("LogController");
    copyLogger->transform()->SetParent(copy->transform());
    copyLogger->AddComponent<LogController>();
    engine::Destroy(copy);
    Step();
    // The copy's controller is gone after the step, so the seam is pointed back at the live one.
    BattleGame::GetStartupServices().rewardedVideo = video;
    RaiseEverything();
    EXPECT_EQ(recorder->Take(), EverythingOnce());
}

TEST_F(AnalyticsTest, FirstLoggerBeforeAnyRoot_LaterLoggerHooksTheRootOnce) {
    // This logger starts with nothing but the static events to hook. Root and video controller
    // appear later, and hooking them falls to the loggers that follow.
    logger = MakeLogger();
    Step();
    root = MakeRoot();
    video = MakeVideo();
    MakeLogger("LogController (2)");
    // Two late loggers start in the same frame, so the second must notice that the first has
    // already hooked the root and the controller.
    MakeLogger("LogController (3)");
    Step();
    RaiseEverything();
    EXPECT_EQ(recorder->Take(), EverythingOnce());
}

TEST_F(AnalyticsTest, HandlersOutliveTheirLoggerAndFollowANewVideoController) {
    Scene();
    engine::Destroy(logger->gameObject());
    Step();
    GameEvents::onStageResultEvent.Invoke(true, 101, 2);
    // The won stage still gives its two lines although the logger that subscribed is gone: the
    // subscriptions do not belong to the logger object.
    EXPECT_EQ(recorder->Take().size(), 2u);

    // The video controller is replaced; the next logger moves the ad handlers to the new one.
    engine::Destroy(video->gameObject());
    Step();
    // The old pointer is dead after the step, so video is replaced before RaiseEverything uses it.
    // MakeVideo also puts the new controller into the seam for the next logger.
    video = MakeVideo();
    MakeLogger("LogController (2)");
    Step();
    RaiseEverything();
    EXPECT_EQ(recorder->Take(), EverythingOnce());
}

TEST_F(AnalyticsTest, RootOnItsWayOutIsPassedOverForTheLiveOne) {
    Scene();
    // The old root is marked for destruction but no frame has passed yet, so the new logger has to
    // choose between two roots when it starts.
    engine::Destroy(root->gameObject());
    QuietRoot* next = MakeRoot("AppMain (2)");
    MakeLogger("LogController (2)");
    Step();
    // Raised on the new root directly, because RaiseEverything would go through root, which no
    // longer exists after the step.
    next->onLoginCompleteEvent.Invoke();
    EXPECT_EQ(recorder->Take(),
              (std::vector<std::string>{
                  "analytics login_GoogleMarket platform=text:aos",
                  "attribution " + Token(AttributionEvent::LoginAndroid) + " GameAccountNo=0"}));
}

TEST_F(AnalyticsTest, DisposedSubscriptionsReportNothingUntilALoggerStartsAgain) {
    Scene();
    // The logger object is still alive here, but without its subscriptions it reports nothing. The
    // next logger must subscribe everything afresh, not take the earlier hooks as still in place.
    LogController::DisposeSubscriptions();
    RaiseEverything();
    EXPECT_TRUE(recorder->Take().empty());
    MakeLogger("LogController (2)");
    Step();
    RaiseEverything();
    EXPECT_EQ(recorder->Take(), EverythingOnce());
}

// ---- journals ----

std::string ReadAll(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty text, so a missing journal shows up as a failed
    // comparison below.
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct EnvToken {
    const char* variable;
    const char* value;
};

// Runs the real recorders with known tokens in the environment. The journals must name each event
// by its label, and neither they nor the log may contain a token.
TEST_F(AnalyticsTest, JournalsNameEventsByLabelAndHoldNoToken) {
    const std::vector<EnvToken> tokens = {{"BATTLEGAME_ATTRIBUTION_TOKEN_STAGE_SUCCESS", "qz01ab"},
                                          {"BATTLEGAME_ATTRIBUTION_TOKEN_LINK_CLICK", "qz02cd"},
                                          {"BATTLEGAME_ATTRIBUTION_TOKEN_AD_START", "qz03ef"},
                                          {"BATTLEGAME_ATTRIBUTION_TOKEN_AD_COMPLETE", "qz04gh"},
                                          {"BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_ANDROID", "qz05ij"},
                                          {"BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_IOS", "qz06kl"}};
    // The last argument makes setenv replace a value already present, so the search below looks
    // for the tokens really in use.
    for (const EnvToken& t : tokens) ::setenv(t.variable, t.value, 1);
    // The file recorders take the place of the sequence recorder from SetUp, so here the results
    // are read from the journals and not through Take.
    platform::Analytics::Install(std::make_shared<platform::AnalyticsRecorder>(dir));
    platform::Attribution::Install(std::make_shared<platform::AttributionRecorder>(dir));
    Scene();
    BattleGame::TenzaGameStatus::GetInstance().SetGameAccountNo(700001);
    RaiseEverything();
    // Everything so far ran as Android. A second login as iPhone adds the one event that
    // RaiseEverything did not raise, which makes six lines in each journal.
    engine::Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    root->onLoginCompleteEvent.Invoke();
    // The environment belongs to the process, so the tokens are removed as soon as the events are
    // written and do not reach other tests.
    for (const EnvToken& t : tokens) ::unsetenv(t.variable);

    // Partner values are strings, so the stage appears as "101" in quotes here and as the bare
    // number 101 in the analytics journal below. An event without parameters still writes an empty
    // object.
    EXPECT_EQ(ReadAll(dir / platform::kAttributionJournalFile),
              "{\"event\":\"stage_success\",\"partner\":{\"stageTID\":\"101\",\"difficulty\":\"2\"}}\n"
              "{\"event\":\"link_click\",\"partner\":{}}\n"
              "{\"event\":\"ad_start\",\"partner\":{}}\n"
              "{\"event\":\"ad_complete\",\"partner\":{}}\n"
              "{\"event\":\"login_android\",\"partner\":{\"GameAccountNo\":\"700001\"}}\n"
              "{\"event\":\"login_ios\",\"partner\":{\"GameAccountNo\":\"700001\"}}\n");
    EXPECT_EQ(ReadAll(dir / platform::kAnalyticsJournalFile),
              "{\"event\":\"suc_stage\",\"params\":{\"stageTID\":101,\"difficulty\":2}}\n"
              "{\"event\":\"click_FB\",\"params\":{}}\n"
              "{\"event\":\"ad_start\",\"params\":{}}\n"
              "{\"event\":\"ad_complete\",\"params\":{}}\n"
              "{\"event\":\"login_GoogleMarket\",\"params\":{\"platform\":\"aos\"}}\n"
              "{\"event\":\"login_IOSMarket\",\"params\":{\"platform\":\"ios\"}}\n");

    // No token anywhere in the data directory or the log.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string text = ReadAll(entry.path());
        for (const EnvToken& t : tokens) EXPECT_EQ(text.find(t.value), std::string::npos) << entry.path();
    }
    for (const std::string& line : logLines)
        for (const EnvToken& t : tokens) EXPECT_EQ(line.find(t.value), std::string::npos) << line;
}

// ---- the analytics front ----

TEST_F(AnalyticsTest, AnalyticsManagerForwardsEachFormToTheInstalledClient) {
    // The manager is a single shared instance, yet its calls must reach the recorder that SetUp
    // installed for this test.
    auto& analytics = Generic::AnalyticsManager::Instance();
    analytics.SetCurrentScreen("Main", "Lobby");
    analytics.LogEvent("open_menu");
    // The short form takes its value as text, so "12" arrives as text:12 and not as an integer.
    analytics.LogEvent("pick", "unit", "12");
    // The explicit int64_t selects the integer form of the value, while 0.5 goes in as a double
    // and is printed with six decimals.
    analytics.LogEvent("score", {{"value", int64_t{7}}, {"ratio", 0.5}});
    EXPECT_EQ(recorder->Take(), (std::vector<std::string>{
                                    "screen Main Lobby", "analytics open_menu", "analytics pick unit=text:12",
                                    "analytics score value=int:7 ratio=double:0.500000"}));
}

}  // namespace
