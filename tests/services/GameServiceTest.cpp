// The games-service front over the simulated client: sign-in under the player's consent with its
// popups and one retry, a request that throws, the login gate and the achievements screen, saved
// games through the service classes, the manager's seam and the stand-alone mock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/StartupServices.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/MessageQueue.h"
#include "engine/Resources.h"
#include "engine/Social.h"
#include "platform/GamesService.h"
#include "platform/StandInTestSupport.h"
#include "services/GameServiceManager.h"
#include "services/GameServiceMock.h"
#include "services/PlayGameService.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using BattleGame::EServiceFlag;
using BattleGame::GameServiceImpl;
using BattleGame::GameServiceManager;
using BattleGame::GameService::Common::EResult;
using platform::GamesServiceScenario;
using platform::SavedGameMetadata;
using platform::SavedGameRequestStatus;
using Scenario = GamesServiceScenario;

// How a popup of the fake consent holder behaves when asked to open.
enum class Popup { CannotOpen, Accept, Refuse, Later };

// Holds the consent like the login manager does: declining a popup turns consent off, accepting
// the consent popup turns it on; "Later" keeps the continuations for the test to run.
class FakeConsent final : public BattleGame::ILoginManager {
public:
    // Consent starts on and both popups start as CannotOpen, so a test that sets nothing gets a
    // user who agreed and who is never asked anything that could be accepted or refused.
    bool consent = true;
    Popup needed = Popup::CannotOpen;
    Popup retry = Popup::CannotOpen;
    int neededShown = 0, retryShown = 0, failedShown = 0;
    // Filled only by a popup in Later mode. A test waits until pendingContinue holds something,
    // which is its sign that the popup is open, and then calls it to play the user's answer.
    std::function<void()> pendingContinue, pendingRefuse;

    void Initialize(std::function<void()>, std::function<void()>, std::function<void()>) override {}
    void OnRefused() override {}
    void OnContinued() override {}
    bool LoginEnabled() override { return consent; }
    // The count goes up before the mode is looked at, so it tells how often the popup was asked
    // for, not how often it opened. With CannotOpen the caller gets false and neededShown is still
    // 1.
    bool ShowLoginNeeded(std::function<void()> onContinue, std::function<void()> onRefused) override {
        ++neededShown;
        return Open(needed, std::move(onContinue), std::move(onRefused), true);
    }
    bool ShowLoginRetry(std::function<void()> onContinue, std::function<void()> onRefused) override {
        ++retryShown;
        return Open(retry, std::move(onContinue), std::move(onRefused), false);
    }
    // Counts the request and reports that no popup opened. The login must therefore still give its
    // answer when this notice can't be shown.
    bool ShowLoginFailed() override {
        ++failedShown;
        return false;
    }

private:
    // Accept and Refuse run the continuation inside this call, so the login code is re-entered
    // before its own call to show the popup has returned. CannotOpen runs neither continuation and
    // returns false, which leaves the answer to the caller. The flag grants is true only for the
    // consent popup: accepting a retry leaves consent as it was, while refusing either popup turns
    // it off.
    bool Open(Popup mode, std::function<void()> onContinue, std::function<void()> onRefused, bool grants) {
        auto accept = [this, onContinue, grants] {
            if (grants) consent = true;
            onContinue();
        };
        auto refuse = [this, onRefused] {
            consent = false;
            onRefused();
        };
        switch (mode) {
            case Popup::CannotOpen: return false;
            case Popup::Accept: accept(); return true;
            case Popup::Refuse: refuse(); return true;
            case Popup::Later:
                // Copies of both lambdas are kept, each holding its own copy of the caller's
                // continuation, so they stay callable after Open has returned.
                pendingContinue = accept;
                pendingRefuse = refuse;
                return true;
        }
        // The switch returns for each of the four modes, so this is reached only by a value
        // outside the enum.
        return false;
    }
};

// Records the answers of one request.
template <class... A>
struct Answer {
    int calls = 0;
    // The argument types are decayed so that a const std::string& parameter is stored as a
    // std::string of its own. A stored reference would dangle as soon as the callback returned,
    // and the tests read the answer after that.
    std::tuple<std::decay_t<A>...> last{};
    // The returned function holds a pointer to this Answer. The object must stay in place, neither
    // moved nor destroyed, until the request has been answered, which is why the tests settle a
    // request before the Answer leaves scope.
    std::function<void(A...)> cb() {
        return [this](A... a) {
            ++calls;
            last = std::tuple<std::decay_t<A>...>(a...);
        };
    }
};

// A running engine over a temporary data directory, a simulated client installed, the manager's
// service made over it and the fake consent holder behind the start-up seam.
class GameServiceFixture : public ::testing::Test {
protected:
    // Brings up the engine and the seams but no game service yet. A test calls Make to get a
    // client and a service, or works without them, as the seam test and the mock test at the end
    // do.
    void SetUp() override {
        engine::EngineConfig config;
        config.resourcesRoot = fs::path(BATTLEGAME_TEST_DATA_DIR) / "engine";
        config.dataDir = dir_.path();
        engine::Engine::Init(config);
        BattleGame::StartupServices services;
        services.loginManager = &consent_;
        services.gameServiceManager = &GameServiceManager::Instance();
        BattleGame::SetStartupServices(services);
    }
    // The service goes first, while the client and the engine it works with are still there. The
    // seams are emptied because they point to consent_, a member that dies with this fixture. The
    // message queue and the resource root are cleared after the engine so that neither carries
    // over into the next test.
    void TearDown() override {
        GameServiceManager::Instance().Shutdown();
        BattleGame::SetStartupServices({});
        client_.reset();
        engine::Engine::Shutdown();
        engine::MessageQueue::Clear();
        engine::Resources::SetRoot({});
    }

    // The client is fully set up and installed before the manager is initialised, since the
    // manager builds its service over the installed client. A second call in one test replaces the
    // client but keeps the data directory and now_, which is how a restart is played.
    platform::SimulatedGamesService& Make(Scenario scenario, std::chrono::milliseconds latency,
                                          EServiceFlag flag = EServiceFlag::CloudSave) {
        platform::GamesServiceSettings settings;
        settings.scenario = scenario;
        settings.latency = latency;
        client_ = std::make_shared<platform::SimulatedGamesService>(settings);
        client_->SetWindowedScreens(false);
        // The client reads its time from now_, so played time stands still until a test moves it.
        // The latency of the answers is a separate setting and does not depend on this clock.
        client_->SetClock([this] { return now_; });
        platform::GamesService::Install(client_);
        GameServiceManager::Instance().Initialize(flag);
        return *client_;
    }
    // Dereferences the manager's pointer unchecked, so it may be called only while a service
    // exists: after Make, and not between a Shutdown and the next Initialize.
    GameServiceImpl& Service() { return *GameServiceManager::Instance().GameService(); }
    BattleGame::GPGS::PlayGameService& Play() {
        return dynamic_cast<BattleGame::GPGS::PlayGameService&>(Service());
    }

    // Each poll runs one engine frame of a sixtieth of a second and then asks the condition, so
    // requests that need frames to finish can make progress. Waiting without stepping would leave
    // them hanging. The result must be checked, because false means the condition was not met.
    static bool StepUntil(const std::function<bool()>& done) {
        return standin::WaitUntil([&] {
            engine::Engine::Step(1.0f / 60.0f);
            return done();
        });
    }
    // Steps until the request is answered, then a frame more: it must be answered exactly once.
    template <class... A>
    void Settle(const Answer<A...>& answer) {
        // The frame after the first answer gives a second, wrongly repeated answer the chance to
        // arrive and be counted. The checks are EXPECT, so after a failure the caller goes on and
        // reads a value-initialised answer.
        EXPECT_TRUE(StepUntil([&] { return answer.calls > 0; }));
        engine::Engine::Step(1.0f / 60.0f);
        EXPECT_EQ(answer.calls, 1);
    }
    // Signs in on the client itself, past the service, so consent is not asked and no popup is
    // counted. It needs a scenario in which authentication succeeds. A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void SignInDirectly() {
        bool done = false;
        client_->localUser()->Authenticate([&](bool) { done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        ASSERT_TRUE(client_->localUser()->authenticated());
    }

    // Goes through the service's full path, login gate included: with consent on, a user who is
    // not signed in yet is signed in on the way. Load works the same way, so tests of saved games
    // need no separate login step.
    EResult Save(const std::string& text, const std::string& name) {
        Answer<EResult> saved;
        Service().SaveToCloud(text, name, saved.cb());
        Settle(saved);
        return std::get<0>(saved.last);
    }
    std::pair<EResult, std::string> Load(const std::string& name) {
        Answer<EResult, const std::string&> loaded;
        Service().LoadFromCloud(name, loaded.cb());
        Settle(loaded);
        return {std::get<0>(loaded.last), std::get<1>(loaded.last)};
    }
    // The stand-in's own steps, for games the service did not write.
    SavedGameMetadata OpenDirectly(const std::string& name) {
        // The optional tells "not answered yet" from an answer with empty metadata, which a plain
        // SavedGameMetadata could not. If no answer comes, the check fails and default metadata is
        // returned.
        std::optional<SavedGameMetadata> open;
        client_->OpenWithAutomaticConflictResolution(name, platform::ConflictResolutionStrategy::UseLongestPlaytime,
                                                     [&](SavedGameRequestStatus s, const SavedGameMetadata& m) {
                                                         EXPECT_EQ(s, SavedGameRequestStatus::Success);
                                                         open = m;
                                                     });
        EXPECT_TRUE(StepUntil([&] { return open.has_value(); }));
        return open.value_or(SavedGameMetadata{});
    }
    // Commits against the metadata of an earlier OpenDirectly. Opening and committing are kept
    // apart so that a test can hold two opens of the same name at once and commit them in either
    // order.
    void CommitDirectly(const SavedGameMetadata& game, const std::string& text) {
        bool done = false;
        client_->CommitUpdate(game, {text.begin(), text.end()}, [&](SavedGameRequestStatus s, const SavedGameMetadata&) {
            EXPECT_EQ(s, SavedGameRequestStatus::Success);
            done = true;
        });
        EXPECT_TRUE(StepUntil([&] { return done; }));
    }

    // Members are destroyed in reverse order, so the directory is the last of them to go, after
    // the client that stores its files there.
    standin::TempDataDir dir_;
    FakeConsent consent_;
    std::shared_ptr<platform::SimulatedGamesService> client_;
    // Starts at the clock's epoch and moves only when a test adds to it. The client's clock lambda
    // reads this member through the fixture.
    platform::SimulatedGamesService::Clock::time_point now_{};
};

// Builds a suffix made only of letters and digits, as test names need: 200ms gives "Latency200ms",
// and a whole name then reads like "ConsentOnSucceeds_Latency200ms".
std::string LatencyName(std::chrono::milliseconds latency) {
    return "Latency" + std::to_string(latency.count()) + "ms";
}

// ---- sign-in ----

struct GameServiceLoginCase {
    const char* name;
    bool consent;
    // Passed to Login as its second argument. With consent off it decides whether the consent
    // popup is asked for at all: off gives LoginDisabled with no popup, on gives one request for
    // it.
    bool alert;
    bool signedIn;  // before the request
    Scenario scenario;
    Popup needed;
    Popup retry;
    EResult want;
    int neededShown;
    int retryShown;
    int failedShown;
    int authentications;  // answered sign-in requests made by the login
};

// Two rows show the finer rules. In ConsentOnFailsRetryDeclined the first sign-in fails and the
// retry is refused, so the answer is LoginDisabled rather than Fail, after one authentication and
// one failure notice. In ConsentOffAlertAcceptedFailsWithoutRetry the user has just accepted the
// consent popup, so a failed sign-in ends in Fail with retryShown 0, although the retry popup
// would have been accepted.
const GameServiceLoginCase kLoginCases[] = {
    {"SignedInConsentOn", true, false, true, Scenario::Success, Popup::CannotOpen, Popup::CannotOpen,
     EResult::Success, 0, 0, 0, 0},
    {"SignedInConsentOffNoAlert", false, false, true, Scenario::Success, Popup::Accept, Popup::CannotOpen,
     EResult::LoginDisabled, 0, 0, 0, 0},
    {"ConsentOnSucceeds", true, false, false, Scenario::Success, Popup::CannotOpen, Popup::CannotOpen,
     EResult::Success, 0, 0, 0, 1},
    {"ConsentOnFailsRetryFailsToo", true, false, false, Scenario::AuthFailed, Popup::CannotOpen, Popup::Accept,
     EResult::Fail, 0, 1, 1, 2},
    {"ConsentOnFailsRetrySucceeds", true, false, false, Scenario::AuthFailsOnce, Popup::CannotOpen, Popup::Accept,
     EResult::Success, 0, 1, 0, 2},
    {"ConsentOnFailsRetryAnsweredLater", true, false, false, Scenario::AuthFailsOnce, Popup::CannotOpen,
     Popup::Later, EResult::Success, 0, 1, 0, 2},
    {"ConsentOnFailsRetryDeclined", true, false, false, Scenario::AuthFailed, Popup::CannotOpen, Popup::Refuse,
     EResult::LoginDisabled, 0, 1, 1, 1},
    {"ConsentOnFailsRetryCannotOpen", true, false, false, Scenario::AuthFailed, Popup::CannotOpen,
     Popup::CannotOpen, EResult::Fail, 0, 1, 1, 1},
    {"ConsentOffNoAlert", false, false, false, Scenario::Success, Popup::Accept, Popup::CannotOpen,
     EResult::LoginDisabled, 0, 0, 0, 0},
    {"ConsentOffAlertAccepted", false, true, false, Scenario::Success, Popup::Accept, Popup::CannotOpen,
     EResult::Success, 1, 0, 0, 1},
    {"ConsentOffAlertAcceptedLater", false, true, false, Scenario::Success, Popup::Later, Popup::CannotOpen,
     EResult::Success, 1, 0, 0, 1},
    {"ConsentOffAlertAcceptedFailsWithoutRetry", false, true, false, Scenario::AuthFailed, Popup::Accept,
     Popup::Accept, EResult::Fail, 1, 0, 1, 1},
    {"ConsentOffAlertRefused", false, true, false, Scenario::Success, Popup::Refuse, Popup::CannotOpen,
     EResult::LoginDisabled, 1, 0, 0, 0},
    {"ConsentOffAlertCannotOpen", false, true, false, Scenario::Success, Popup::CannotOpen, Popup::CannotOpen,
     EResult::LoginDisabled, 1, 0, 0, 0},
};

// Each of the 14 rows runs with both latencies, which makes 28 tests.
class GameServiceLoginTest : public GameServiceFixture,
                  public ::testing::WithParamInterface<std::tuple<GameServiceLoginCase, std::chrono::milliseconds>> {};

TEST_P(GameServiceLoginTest, AnswersOnceAsConsentPopupsAndTheServiceDecide) {
    const auto& [c, latency] = GetParam();
    auto& client = Make(c.scenario, latency);
    // The direct sign-in comes before the log capture starts. Its own "signed in as" line would
    // otherwise be counted as an authentication made by the login, and the rows that expect 0
    // would fail.
    if (c.signedIn) SignInDirectly();
    consent_.consent = c.consent;
    consent_.needed = c.needed;
    consent_.retry = c.retry;
    engine::LogCapture log;

    Answer<EResult, const std::string&> answer;
    Service().Login(answer.cb(), c.alert);
    // While a popup waits, the login must stay unanswered. Three frames are run to show that, and
    // only then is the user's acceptance played.
    if (c.needed == Popup::Later || c.retry == Popup::Later) {
        ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(consent_.pendingContinue); }));
        engine::Engine::StepFrames(3);
        EXPECT_EQ(answer.calls, 0) << "answered while the popup is open";
        consent_.pendingContinue();
    }
    Settle(answer);

    EXPECT_EQ(std::get<0>(answer.last), c.want);
    // The user id is handed over only on success. With any other result the callback gets an empty
    // id.
    const std::string wantId = c.want == EResult::Success ? client.settings().userId : "";
    EXPECT_EQ(std::get<1>(answer.last), wantId);
    EXPECT_EQ(consent_.neededShown, c.neededShown);
    EXPECT_EQ(consent_.retryShown, c.retryShown);
    EXPECT_EQ(consent_.failedShown, c.failedShown);
    // An answered request logs one of these two lines, so their sum is the number of requests. In
    // ConsentOnFailsRetrySucceeds that is one failure plus one success, which makes 2.
    EXPECT_EQ(log.Count("GamesService: sign-in failed") + log.Count("GamesService: signed in as"),
              c.authentications);
    // The service's closing line appears once per login, not once per request, even after a retry.
    // A declined retry also ends with the failure line, since any result but Success expects it.
    if (c.authentications > 0) {
        EXPECT_EQ(log.Count(c.want == EResult::Success ? "GameService Login Success!!" : "GameService Login Fail!!"),
                  1);
    }
}

INSTANTIATE_TEST_SUITE_P(GameService, GameServiceLoginTest, ::testing::Combine(::testing::ValuesIn(kLoginCases),
                                                              ::testing::Values(0ms, 200ms)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    LatencyName(std::get<1>(info.param));
                         });

class GameServiceLatencyTest : public GameServiceFixture, public ::testing::WithParamInterface<std::chrono::milliseconds> {};

// A thrown exception is not treated like an ordinary failed sign-in: it is answered with Fail at
// once and no retry is offered, while its message goes to the log.
TEST_P(GameServiceLatencyTest, ARequestThatThrowsAnswersFail) {
    Make(Scenario::AuthThrows, GetParam());
    engine::LogCapture log;
    Answer<EResult, const std::string&> first;
    Service().Login(first.cb(), false);
    Settle(first);
    EXPECT_EQ(std::get<0>(first.last), EResult::Fail);
    EXPECT_EQ(consent_.retryShown, 0);
    EXPECT_TRUE(log.Contains("simulated failure"));

    // The retry's request throwing answers the same way.
    client_->SetScenario(Scenario::AuthFailed);
    // The parked popup splits the login in two. The first request runs under AuthFailed and leads
    // to the retry; the scenario is then switched, so that only the second request throws.
    consent_.retry = Popup::Later;
    Answer<EResult, const std::string&> retried;
    Service().Login(retried.cb(), false);
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(consent_.pendingContinue); }));
    client_->SetScenario(Scenario::AuthThrows);
    consent_.pendingContinue();
    Settle(retried);
    EXPECT_EQ(std::get<0>(retried.last), EResult::Fail);
}

// The gate looks at the sign-in before the consent, so a signed-in user passes with consent off.
// No frame is stepped before the answer is checked, which shows that it comes within the call,
// even with a latency of 200ms.
TEST_P(GameServiceLatencyTest, GateAnswersSuccessForASignedInUserWithoutAskingLogin) {
    Make(Scenario::Success, GetParam());
    SignInDirectly();
    consent_.consent = false;
    engine::LogCapture log;
    Answer<EResult> gate;
    Service().DoAfterLogin(gate.cb(), false);
    EXPECT_EQ(gate.calls, 1);
    EXPECT_EQ(std::get<0>(gate.last), EResult::Success);
    EXPECT_TRUE(log.Contains("Login : True"));
    EXPECT_FALSE(log.Contains("Try to login to gameservice."));

    GameServiceManager::Instance().Logout();
    EXPECT_FALSE(Service().IsLogin());
    EXPECT_FALSE(Service().GetName().has_value());
    EXPECT_EQ(Service().GetImage(), nullptr);
    Answer<EResult> refused;
    // After the logout the same call is stopped by the consent. The second argument is false, so
    // the popup is not asked for and neededShown stays 0.
    Service().DoAfterLogin(refused.cb(), false);
    EXPECT_EQ(std::get<0>(refused.last), EResult::LoginDisabled);
    EXPECT_TRUE(log.Contains("Login : False"));
    EXPECT_EQ(consent_.neededShown, 0);
}

struct AchievementCase {
    const char* name;
    bool signedIn;
    bool consent;
    Scenario scenario;
    bool screen;
};

class GameServiceAchievementTest
    : public GameServiceFixture,
      public ::testing::WithParamInterface<std::tuple<AchievementCase, std::chrono::milliseconds>> {};

// ShowAchievement must run its callback exactly once, whether or not the sign-in works, because
// the caller depends on it to take its overlay away.
TEST_P(GameServiceAchievementTest, RunsTheCallbackFirstAndOpensTheScreenOnlyOnSuccess) {
    const auto& [c, latency] = GetParam();
    Make(c.scenario, latency);
    if (c.signedIn) SignInDirectly();
    consent_.consent = c.consent;
    engine::LogCapture log;
    int done = 0;
    GameServiceManager::Instance().ShowAchievement([&] {
        ++done;
        engine::Log::Info("test: overlay hidden");
    });
    ASSERT_TRUE(StepUntil([&] { return done > 0; }));
    // Two more frames give a repeated callback or a late screen the time to show up before the log
    // is read.
    engine::Engine::StepFrames(2);
    EXPECT_EQ(done, 1);
    // The order is read from positions in the log, where -1 means the line was not found. With the
    // callback's line at 4, the screen's line must come at 5 or later; without a screen it must
    // stay -1.
    int hidden = -1, screen = -1;
    for (int i = 0; i < int(log.lines().size()); ++i) {
        if (log.lines()[i].second == "test: overlay hidden") hidden = i;
        if (log.lines()[i].second.find("Achievements screen") != std::string::npos) screen = i;
    }
    EXPECT_GE(hidden, 0);
    if (c.screen) {
        EXPECT_GT(screen, hidden);
    } else {
        EXPECT_EQ(screen, -1);
    }
}

// SignedIn has consent off on purpose: an existing sign-in is enough to open the screen. The last
// three rows fail in different ways, and in each the callback still runs but no screen opens.
const AchievementCase kAchievementCases[] = {
    {"SignedIn", true, false, Scenario::Success, true},
    {"SignsIn", false, true, Scenario::Success, true},
    {"SignInFails", false, true, Scenario::AuthFailed, false},
    {"NoConsentPopupCannotOpen", false, false, Scenario::Success, false},
    {"RequestThrows", false, true, Scenario::AuthThrows, false},
};

INSTANTIATE_TEST_SUITE_P(GameService, GameServiceAchievementTest,
                         ::testing::Combine(::testing::ValuesIn(kAchievementCases), ::testing::Values(0ms, 200ms)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    LatencyName(std::get<1>(info.param));
                         });

TEST_P(GameServiceLatencyTest, AchievementProgressAndLeaderboards) {
    auto& client = Make(Scenario::Success, GetParam());
    SignInDirectly();
    Answer<EResult> unlocked;
    Service().UnlockAchievement(BattleGame::GPGSIds::achievement_hard_difficulty_first_win, 100, unlocked.cb());
    Settle(unlocked);
    EXPECT_EQ(std::get<0>(unlocked.last), EResult::Success);
    EXPECT_EQ(client.AchievementProgress("achievement_hard_difficulty_first_win"), 100.0);

    // The seam's fire-and-forget form reports too.
    GameServiceManager::Instance().UnlockAchievement(BattleGame::GPGSIds::achievement_hell_difficulty_win_all, 100);
    // This form takes no callback, so there is no answer to settle. The client's recorded progress
    // is polled instead.
    ASSERT_TRUE(StepUntil([&] { return client.AchievementProgress("achievement_hell_difficulty_win_all").has_value(); }));

    // ReportFails turns down achievement and score reports alike, so both requests below must
    // answer Fail.
    client.SetScenario(Scenario::ReportFails);
    Answer<EResult> rejected;
    Service().UnlockAchievement(BattleGame::GPGSIds::achievement_normal_difficulty_win_all, 100, rejected.cb());
    Settle(rejected);
    EXPECT_EQ(std::get<0>(rejected.last), EResult::Fail);
    Answer<EResult> score;
    Service().PostScoreToLeaderBoard(1200, "board-1", score.cb());
    Settle(score);
    EXPECT_EQ(std::get<0>(score.last), EResult::Fail);

    engine::LogCapture log;
    int onLogin = 0;
    // For a signed-in user the callback and the screen both happen inside the call. The check
    // within the callback proves the order, and it relies on a log capture started just before.
    Service().ShowLeaderBoard("", [&] {
        ++onLogin;
        EXPECT_FALSE(log.Contains("Leaderboards screen")) << "the screen opened before the callback";
    });
    EXPECT_EQ(onLogin, 1);
    EXPECT_TRUE(log.Contains("Leaderboards screen"));
    Service().ShowLeaderBoard("board-1", nullptr);
    EXPECT_TRUE(log.Contains("Leaderboard board-1 screen"));
}

// ---- saved games ----

TEST_P(GameServiceLatencyTest, NonAsciiTextSurvivesAndStaysOutOfTheLog) {
    Make(Scenario::Success, GetParam());
    const std::string text = "세이브 데이터 ünïcödé ✓ 🎮";
    engine::LogCapture log;
    EXPECT_EQ(Save(text, "slot-1"), EResult::Success);
    EXPECT_EQ(Load("slot-1"), std::make_pair(EResult::Success, text));
    EXPECT_FALSE(log.Contains("세이브")) << "a saved text reached the log";
    EXPECT_FALSE(log.Contains("ünïcödé"));
    EXPECT_TRUE(log.Contains(engine::Format("SaveToCloud : ({0} bytes)", text.size())));
    EXPECT_TRUE(log.Contains(engine::Format("LoadFromCloud : ({0} bytes)", text.size())));
}

TEST_P(GameServiceLatencyTest, MissingNameAnswersNotExistFileWithoutAnOpen) {
    auto& client = Make(Scenario::Success, GetParam());
    client.SetDebugLogEnabled(true);
    // Saving another name first makes the list of saved games non-empty, so the miss comes from
    // the name. That save opens a game itself, which is why the log capture starts only after it.
    EXPECT_EQ(Save("x", "other"), EResult::Success);
    engine::LogCapture log;
    EXPECT_EQ(Load("never-saved"), std::make_pair(EResult::NotExistFile, std::string()));
    EXPECT_TRUE(log.Contains("Can't find saved game file from FetchAllSavedGames()."));
    EXPECT_FALSE(log.Contains("GamesService: Open")) << "an open was attempted";
}

TEST_P(GameServiceLatencyTest, RefusedGateTouchesNoSavedGame) {
    auto& client = Make(Scenario::Success, GetParam());
    // The client's debug log is switched on so that the missing Open and Commit lines further down
    // carry meaning.
    client.SetDebugLogEnabled(true);
    consent_.consent = false;
    consent_.needed = Popup::Refuse;
    engine::LogCapture log;
    EXPECT_EQ(Save("x", "slot"), EResult::LoginDisabled);
    EXPECT_EQ(Load("slot"), std::make_pair(EResult::LoginDisabled, std::string()));
    // Save and Load ask once each: a refusal does not keep the next request from asking again.
    EXPECT_EQ(consent_.neededShown, 2);
    EXPECT_FALSE(log.Contains("GamesService: Open"));
    EXPECT_FALSE(log.Contains("GamesService: Commit"));
    EXPECT_FALSE(fs::exists(dir_.path() / platform::kGamesServiceStoreFolder / "saved_games.json"));
}

struct ConflictCase {
    const char* name;
    std::chrono::seconds secondOpenAfter;  // the second open comes this much later
    bool secondCommitsFirst;
    const char* want;
};

class SavedGameConflictServiceTest : public GameServiceFixture, public ::testing::WithParamInterface<ConflictCase> {};

// Two opens committed one over the other: the load through the service keeps the longest played
// version, and of equal ones the latest.
TEST_P(SavedGameConflictServiceTest, LoadKeepsTheLongestThenTheLatest) {
    // Both opens happen before either commit, which is what makes the two versions conflict. With
    // 5s between them, early has been open for 15 seconds and late for 10 when they are committed,
    // so early wins in either order. With 0s both have 10 seconds, and the version committed last
    // wins. The clock does not move between the commits, so only their order makes one the latest.
    const ConflictCase& c = GetParam();
    Make(Scenario::Success, 0ms);
    SignInDirectly();
    SavedGameMetadata early = OpenDirectly("slot");
    now_ += c.secondOpenAfter;
    SavedGameMetadata late = OpenDirectly("slot");
    now_ += 10s;
    if (c.secondCommitsFirst) {
        CommitDirectly(late, "late");
        CommitDirectly(early, "early");
    } else {
        CommitDirectly(early, "early");
        CommitDirectly(late, "late");
    }
    EXPECT_EQ(Load("slot"), std::make_pair(EResult::Success, std::string(c.want)));
    // Saving through the service from the settled game keeps it single.
    now_ += 1s;
    EXPECT_EQ(Save("after", "slot"), EResult::Success);
    // A second load that gives the new text shows that neither of the old versions is left to win
    // over it.
    EXPECT_EQ(Load("slot"), std::make_pair(EResult::Success, std::string("after")));
}

INSTANTIATE_TEST_SUITE_P(GameService, SavedGameConflictServiceTest,
                         ::testing::Values(ConflictCase{"LongerButOlderWins", 5s, false, "early"},
                                           ConflictCase{"LongerAndLatestWins", 5s, true, "early"},
                                           ConflictCase{"EqualLatestWins", 0s, false, "late"},
                                           ConflictCase{"EqualLatestWinsOtherOrder", 0s, true, "early"}),
                         [](const auto& info) { return std::string(info.param.name); });

class SavedGameBadNameServiceTest : public GameServiceFixture, public ::testing::WithParamInterface<std::string> {};

// Saving fails when the game is opened, while loading never gets that far: the name is looked up
// in the list of saved games first and is not found there. Hence the two different results for the
// same name.
TEST_P(SavedGameBadNameServiceTest, IsRefusedAndNothingIsStored) {
    Make(Scenario::Success, 0ms);
    engine::LogCapture log;
    EXPECT_EQ(Save("x", GetParam()), EResult::Fail);
    EXPECT_TRUE(log.Contains("Error opening Saved Game"));
    EXPECT_EQ(Load(GetParam()).first, EResult::NotExistFile);
    EXPECT_FALSE(fs::exists(dir_.path() / platform::kGamesServiceStoreFolder / "saved_games.json"));
}

// No name function is given, because strings such as "../x" are not valid in test names. The cases
// are numbered by their index instead.
INSTANTIATE_TEST_SUITE_P(GameService, SavedGameBadNameServiceTest,
                         ::testing::Values("", "../x", "a/b", "slot 1", "세이브", std::string(101, 'a')));

// Consent is on and sign-in works here, so Fail comes from the missing flag and not from the gate,
// which would have answered LoginDisabled.
TEST_P(GameServiceLatencyTest, SavedGamesNeedCloudSaveAndAWorkingService) {
    Make(Scenario::Success, GetParam(), EServiceFlag::None);
    EXPECT_EQ(Save("x", "slot"), EResult::Fail);
    EXPECT_EQ(Load("slot").first, EResult::Fail);

    // Initialising again reconfigures the client.
    GameServiceManager::Instance().Initialize(EServiceFlag::CloudSave);
    EXPECT_EQ(Save("x", "slot"), EResult::Success);
    client_->SetScenario(Scenario::SavedGamesFail);
    EXPECT_EQ(Save("y", "slot"), EResult::Fail);
    EXPECT_EQ(Load("slot"), std::make_pair(EResult::Fail, std::string()));
}

TEST_P(GameServiceLatencyTest, SavedGamesSurviveARestart) {
    Make(Scenario::Success, GetParam());
    EXPECT_EQ(Save("first run", "slot"), EResult::Success);
    // The manager drops its service and the test drops its client before the next Make, so the
    // text can only come back from the data directory. The sign-in is not kept: the load below has
    // to log in again.
    GameServiceManager::Instance().Shutdown();
    client_.reset();

    Make(Scenario::Success, GetParam());
    EXPECT_FALSE(Service().IsLogin());
    EXPECT_EQ(Load("slot"), std::make_pair(EResult::Success, std::string("first run")));
}

TEST_P(GameServiceLatencyTest, DamagedStoreIsKeptAsideAndStartsEmpty) {
    const fs::path store = dir_.path() / platform::kGamesServiceStoreFolder / "saved_games.json";
    fs::create_directories(store.parent_path());
    // The broken file has to be in place, and the log capture running, before Make brings up the
    // client that reads the store.
    engine::WriteFileAtomic(store, "{ not json");
    engine::LogCapture log;
    Make(Scenario::Success, GetParam());
    EXPECT_TRUE(log.Contains("is damaged"));
    EXPECT_EQ(engine::ReadFile(store.string() + ".damaged-1"), "{ not json");
    EXPECT_EQ(Load("slot").first, EResult::NotExistFile);
    EXPECT_EQ(Save("fresh", "slot"), EResult::Success);
    EXPECT_EQ(Load("slot"), std::make_pair(EResult::Success, std::string("fresh")));
}

// Runs each test of this suite twice, once with answers that need no waiting and once with answers
// 200ms late.
INSTANTIATE_TEST_SUITE_P(GameService, GameServiceLatencyTest, ::testing::Values(0ms, 200ms),
                         [](const auto& info) { return LatencyName(info.param); });

// ---- the manager's seam and the mock ----

TEST_F(GameServiceFixture, SeamWithoutServiceStillAnswers) {
    GameServiceManager& manager = GameServiceManager::Instance();
    manager.Shutdown();
    EXPECT_FALSE(manager.HasGameService());
    EXPECT_FALSE(manager.IsLogin());
    int done = 0;
    manager.ShowAchievement([&] { ++done; });
    // Starts as true so that the false checked below can only have come from the callback. Both
    // calls answer before returning, since no frame is stepped here.
    bool login = true;
    manager.Login([&](bool ok) { login = ok; }, true);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(login);

    // The start-up's form makes the service without saved games.
    manager.InitializeWithoutCloudSave();
    EXPECT_TRUE(manager.HasGameService());
    EXPECT_NE(dynamic_cast<BattleGame::GPGS::PlayGameService*>(manager.GameService()), nullptr);
}

// The mock calls back within each call, so nothing is settled. It keeps no data: a save reports
// Success, yet loading the same name right after gives Fail and an empty text.
TEST_F(GameServiceFixture, MockAnswersAtOnce) {
    BattleGame::GameService::GameServiceMock mock;
    int leaderboard = 0;
    mock.ShowLeaderBoard("any", [&] { ++leaderboard; });
    Answer<EResult> saved, unlocked;
    Answer<EResult, const std::string&> loaded;
    mock.SaveToCloud("text", "slot", saved.cb());
    mock.LoadFromCloud("slot", loaded.cb());
    mock.UnlockAchievement("id", 100, unlocked.cb());
    EXPECT_EQ(leaderboard, 1);
    EXPECT_EQ(saved.calls, 1);
    EXPECT_EQ(std::get<0>(saved.last), EResult::Success);
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.last, std::make_tuple(EResult::Fail, std::string()));
    EXPECT_EQ(std::get<0>(unlocked.last), EResult::Success);
    // Missing callbacks are fine.
    mock.ShowLeaderBoard("", nullptr);
    mock.LoadFromCloud("slot", nullptr);
}

TEST_F(GameServiceFixture, DelayedActionRunsOneFrameLaterOnAPersistentObject) {
    using BattleGame::GameService::Common::GameServiceCommon;
    int runs = 0;
    GameServiceCommon::DoDealyedAction([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    engine::Engine::StepFrames(2);
    EXPECT_EQ(runs, 1);
    engine::Ref<BattleGame::GameService::GameServiceBehaviour> first(GameServiceCommon::behaviour());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "GameServiceObj");
    // Making the object again replaces the earlier one. The Ref turns false once its object is
    // destroyed, which is checked after a frame has passed, while behaviour() must already point
    // to the new object.
    GameServiceCommon::MakeGameServiceObject();
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_FALSE(first) << "the earlier object was kept";
    ASSERT_NE(GameServiceCommon::behaviour(), nullptr);
}

}  // namespace
