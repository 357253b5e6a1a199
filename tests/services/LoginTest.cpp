// Login consent: the stored flag, the alert machine of the two popups (answers given at once,
// given twice, given with no alert), the combined login state, and the order of LoginAll and
// LogoutAll over fake games-service and platform seams.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/StartupServices.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "services/LoginManager.h"

namespace {

using BattleGame::GameCenterLoginManager;
using BattleGame::LoginManager;
using BattleGame::LoginManagerMock;
using BattleGame::PGSLoginManager;
using BattleGame::PlatformAnswer;
using Lines = std::vector<std::string>;

// Spelled out here instead of read from the manager, so that a changed key fails the tests:
// consent already stored on a device is found only under this exact name.
constexpr const char* kKey = "PGSLoginState_LoginEnabled";

// Writes its calls to the same journal as FakePlatform and the popup actions, so one list shows
// the order across all of them. It holds a reference to that list and must not outlive the
// fixture.
class FakeGames final : public BattleGame::IGameServiceManager {
public:
    explicit FakeGames(Lines& journal) : journal_(journal) {}
    void InitializeWithoutCloudSave() override {}
    bool HasGameService() override { return present; }
    bool IsLogin() override { return loggedIn; }
    // With `answer` set, the callback runs inside Login, before it returns. With `answer` empty,
    // the callback is kept in `pending` and the test decides when to call it; in that case
    // loggedIn is left for the test to set.
    void Login(std::function<void(bool)> onLogin, bool neededAlert) override {
        journal_.push_back(std::string("games.Login alert=") + (neededAlert ? "1" : "0"));
        if (answer) {
            // Set before the callback, so that code run from it already sees the new login state.
            loggedIn = *answer;
            onLogin(*answer);
        } else {
            pending = std::move(onLogin);
        }
    }
    void Logout() override {
        journal_.push_back("games.Logout");
        loggedIn = false;
    }

    bool present = true;
    bool loggedIn = false;
    std::optional<bool> answer = true;  // none: held in `pending`
    std::function<void(bool)> pending;

private:
    Lines& journal_;
};

// Behaves like the platform connection where LoginAll depends on it: a latch that fails every
// initialisation and attempt, initialisation needing the network.
class FakePlatform final : public BattleGame::IPlatformConnection {
public:
    explicit FakePlatform(Lines& journal) : journal_(journal) {}
    // This longer overload neither answers nor writes to the journal. The overload with a single
    // callback, further down, is the one the LoginAll tests rely on.
    void Initialize(std::function<void(const PlatformAnswer&)>, LoginKind, TermsParam, std::function<void()>,
                    std::function<void(const std::string&)>, bool) override {}
    // Succeeds only when initialised and not latched, and a failure sets the latch. From then on
    // attempts fail until SetIsInvalidStatus(false) or Logout clears it. The same answer is given
    // `answers` times, and 0 would mean no answer at all.
    void Authenticate(std::function<void(const PlatformAnswer&)> onAuthenticated, bool neededAlert) override {
        journal_.push_back(std::string("platform.Authenticate alert=") + (neededAlert ? "1" : "0"));
        loggedIn = !latched && initialized;
        if (!loggedIn) latched = true;
        for (int i = 0; i < answers; ++i) onAuthenticated(PlatformAnswer{"{}", loggedIn, ""});
    }
    void ShowBanner(std::function<void()>) override {}
    std::string ServicePolicyUrl() override { return ""; }
    std::string PrivacyPolicyUrl() override { return ""; }
    bool IsLogin() override { return loggedIn; }
    bool IsInitialized() const override { return initialized; }
    bool IsInvalidStatus() const override { return latched; }
    void SetIsInvalidStatus(bool value) override {
        journal_.push_back(std::string("platform.SetIsInvalidStatus ") + (value ? "1" : "0"));
        latched = value;
    }
    // Drops an earlier success first, so a failed second run leaves the platform uninitialised.
    // The answer carries false even on success, because initialising logs nobody in; the caller
    // has to ask IsInitialized to learn how it went.
    void Initialize(std::function<void(const PlatformAnswer&)> onInitialized) override {
        journal_.push_back("platform.Initialize");
        initialized = false;
        if (latched || !online) {
            latched = true;
        } else {
            initialized = true;
        }
        onInitialized(PlatformAnswer{"{}", false, ""});
    }
    // Clears the latch as well as the login but leaves `initialized` alone, so a later login needs
    // no new Initialize.
    void Logout(std::function<void(const PlatformAnswer&)> onLogout) override {
        journal_.push_back("platform.Logout");
        latched = false;
        loggedIn = false;
        onLogout(PlatformAnswer{"{}", true, ""});
    }

    bool online = true;
    bool initialized = true;
    bool latched = false;
    bool loggedIn = false;
    int answers = 1;  // how many times each Authenticate answers

private:
    Lines& journal_;
};

class LoginTest : public ::testing::Test {
protected:
    // Each test has its own preferences file and starts with no stored consent and no services.
    // The subscription puts consent changes into the journal, which lets a test check that they
    // come before the continuation or the login calls.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "login-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::Prefs::SetFilePath(dir_ / "prefs.json");
        engine::Prefs::DeleteAll();
        BattleGame::SetStartupServices({});
        consentSub_ = manager.LoginStateChanged.Subscribe(
            [this](bool enabled) { journal.push_back(std::string("consent ") + (enabled ? "1" : "0")); });
    }
    // The services hold plain pointers to fakes that were local variables of the test body and are
    // gone by now, so they are cleared here.
    void TearDown() override {
        consentSub_.Dispose();
        BattleGame::SetStartupServices({});
        engine::Prefs::SetFilePath({});
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Popup actions that write to the journal; `onOpen` runs inside the action (an instant answer).
    void InitializePopups() {
        // The retry action goes first and the consent action second. Each writes its own name, so
        // a mix-up of the two would show in the journal.
        manager.Initialize([this] { Open("retry"); }, [this] { Open("needed"); },
                           [this] { journal.push_back("open failed"); });
    }
    void Open(const std::string& which) {
        journal.push_back("open " + which);
        // The exchange empties onOpen before running it, so an instant answer is given once, and a
        // popup opened later does not answer itself again.
        if (onOpen) std::exchange(onOpen, nullptr)();
    }
    // The text is captured by value because the returned function is called long after this one
    // has returned.
    std::function<void()> Note(const std::string& line) {
        return [this, line] { journal.push_back(line); };
    }
    // Passing null leaves that service out, which is how the tests get a game without a platform
    // connection. Ownership stays with the test, so the fakes must live as long as they are
    // installed.
    void Install(FakeGames* games, FakePlatform* platform) {
        BattleGame::StartupServices services;
        services.gameServiceManager = games;
        services.platform = platform;
        BattleGame::SetStartupServices(services);
    }
    // Returns -1 when nothing is stored, which keeps "never asked" apart from a stored refusal, 0.
    static int Stored() { return engine::Prefs::GetInt(kKey, -1); }

    std::filesystem::path dir_;
    PGSLoginManager manager;
    Lines journal;
    std::function<void()> onOpen;
    engine::Subscription consentSub_;
};

// Consent is on by default, but reading it must not write it: LoginEnabled() is true while the
// stored value is still -1. After the reload a new manager is asked, so its answer can come only
// from the preferences and not from a field of the old object.
TEST_F(LoginTest, ConsentFlagIsStoredAcrossRuns) {
    EXPECT_TRUE(manager.LoginEnabled());  // first run: nothing stored
    EXPECT_EQ(Stored(), -1);

    engine::LogCapture log;
    manager.SetLoginEnabled(false);
    EXPECT_EQ(Stored(), 0);
    EXPECT_TRUE(log.Contains("Set LoginEnabled : False"));
    EXPECT_EQ(journal, Lines{"consent 0"});

    engine::Prefs::Reload();  // the next start reads the file
    EXPECT_FALSE(PGSLoginManager().LoginEnabled());

    engine::Prefs::SetInt(kKey, 2);  // only 1 means consent
    EXPECT_FALSE(manager.LoginEnabled());
    manager.SetLoginEnabled(true);
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(manager.LoginEnabled());
}

TEST_F(LoginTest, EmptyKeyAlwaysConsentsAndNeverOpensAPopup) {
    GameCenterLoginManager gameCenter;
    LoginManagerMock mock;
    // Both managers ignore a refusal completely: no event, no log line, no stored value. Popup
    // actions are handed over all the same, so the false from the two Show calls cannot be blamed
    // on missing actions.
    for (LoginManager* m : {static_cast<LoginManager*>(&gameCenter), static_cast<LoginManager*>(&mock)}) {
        int changes = 0;
        auto sub = m->LoginStateChanged.Subscribe([&](bool) { ++changes; });
        m->Initialize(Note("open retry"), Note("open needed"), nullptr);
        engine::LogCapture log;
        m->SetLoginEnabled(false);
        EXPECT_TRUE(m->LoginEnabled());
        EXPECT_FALSE(m->ShowLoginNeeded(Note("continue"), Note("refuse")));
        EXPECT_FALSE(m->ShowLoginRetry(Note("continue"), Note("refuse")));
        EXPECT_EQ(changes, 0);
        EXPECT_FALSE(log.Contains("Set LoginEnabled"));
        // The subscriber refers to `changes`, which ends with this round, so the subscription is
        // dropped first.
        sub.Dispose();
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Stored(), -1);
}

TEST_F(LoginTest, InstanceIsTheGamesServiceConsent) {
    EXPECT_EQ(&LoginManager::Instance(), &LoginManager::Instance());
    EXPECT_EQ(LoginManager::Instance().LoginEnabledKey(), kKey);
    EXPECT_NE(dynamic_cast<PGSLoginManager*>(LoginManager::Alloc().get()), nullptr);
}

enum class Popup { Needed, Retry };
// Instant means the answer arrives while the popup is still being opened, before ShowLoginNeeded
// or ShowLoginRetry has returned; Later means after the return.
enum class Timing { Instant, Later };

struct AlertCase {
    const char* name;
    Popup popup;
    bool accept;
    Timing timing;
};

void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

class AlertTest : public LoginTest, public ::testing::WithParamInterface<AlertCase> {};

// The answer is stored before the continuation runs, so the continuation can already rely on
// LoginEnabled(). NeededRefusedAtOnce gives "open needed", "consent 0", "refuse" and a stored 0.
TEST_P(AlertTest, OneAnswerRunsOneContinuationAndStoresTheAnswer) {
    const AlertCase& c = GetParam();
    InitializePopups();
    auto answer = [this, accept = c.accept] { accept ? manager.OnContinued() : manager.OnRefused(); };
    // The manager must have the alert and both continuations in place before it calls the open
    // action, or an answer from inside that action would find nothing to run. The Show call still
    // returns true, although the alert is over by then.
    if (c.timing == Timing::Instant) onOpen = answer;

    const bool opened = c.popup == Popup::Needed ? manager.ShowLoginNeeded(Note("continue"), Note("refuse"))
                                                 : manager.ShowLoginRetry(Note("continue"), Note("refuse"));
    EXPECT_TRUE(opened);
    if (c.timing == Timing::Later) answer();

    const std::string open = c.popup == Popup::Needed ? "open needed" : "open retry";
    const Lines expected{open, c.accept ? "consent 1" : "consent 0", c.accept ? "continue" : "refuse"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(Stored(), c.accept ? 1 : 0);

    // A second answer finds no alert: nothing runs, nothing is stored.
    journal.clear();
    // The opposite answer is used on purpose: after an acceptance, a refusal that slipped through
    // would turn the stored 1 into 0 and be noticed.
    c.accept ? manager.OnRefused() : manager.OnContinued();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Stored(), c.accept ? 1 : 0);

    // The alert is over: the consent popup opens again.
    EXPECT_TRUE(manager.ShowLoginNeeded(Note("continue"), Note("refuse")));
}

INSTANTIATE_TEST_SUITE_P(Answers, AlertTest,
                         ::testing::Values(AlertCase{"NeededAcceptedLater", Popup::Needed, true, Timing::Later},
                                           AlertCase{"NeededRefusedLater", Popup::Needed, false, Timing::Later},
                                           AlertCase{"NeededAcceptedAtOnce", Popup::Needed, true, Timing::Instant},
                                           AlertCase{"NeededRefusedAtOnce", Popup::Needed, false, Timing::Instant},
                                           AlertCase{"RetryAcceptedLater", Popup::Retry, true, Timing::Later},
                                           AlertCase{"RetryRefusedLater", Popup::Retry, false, Timing::Later},
                                           AlertCase{"RetryAcceptedAtOnce", Popup::Retry, true, Timing::Instant},
                                           AlertCase{"RetryRefusedAtOnce", Popup::Retry, false, Timing::Instant}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two stray answers would cancel out, storing 1 and then 0, so the stored value alone proves
// little. The empty journal and the missing log line show that neither of them was taken.
TEST_F(LoginTest, AnswerWithNoAlertChangesNothing) {
    InitializePopups();
    manager.SetLoginEnabled(false);
    journal.clear();
    engine::LogCapture log;
    manager.OnContinued();
    manager.OnRefused();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Stored(), 0);
    EXPECT_FALSE(log.Contains("Set LoginEnabled"));
}

// The refused requests must not replace what the first popup left with the manager. The final
// refusal therefore runs "refuse" and not "refuse 2", and neither refused call writes an "open"
// line.
TEST_F(LoginTest, SecondAlertIsRefusedWhileOneIsOnScreen) {
    InitializePopups();
    ASSERT_TRUE(manager.ShowLoginRetry(Note("continue"), Note("refuse")));
    journal.clear();
    engine::LogCapture log;
    EXPECT_FALSE(manager.ShowLoginNeeded(Note("continue 2"), Note("refuse 2")));
    EXPECT_FALSE(manager.ShowLoginRetry(Note("continue 2"), Note("refuse 2")));
    EXPECT_TRUE(log.Contains("ShowLoginNeeded : Can't call this function during alerting."));
    EXPECT_TRUE(log.Contains("ShowLoginRetry : Can't call this function during alerting."));
    EXPECT_TRUE(journal.empty());

    // The first popup's continuations are kept.
    manager.OnRefused();
    EXPECT_EQ(journal, (Lines{"consent 0", "refuse"}));
}

// While a continuation runs, its alert still counts as on screen, so a popup asked for from inside
// it is turned down. Code that wants to show another one has to wait until the answer has been
// dealt with.
TEST_F(LoginTest, ContinuationAskingForAnotherAlertIsRefused) {
    InitializePopups();
    // Starts as true so that a false afterwards proves that the continuation ran and got the
    // refusal.
    bool reopened = true;
    ASSERT_TRUE(manager.ShowLoginNeeded(
        [&] { reopened = manager.ShowLoginRetry(Note("continue 2"), Note("refuse 2")); }, Note("refuse")));
    engine::LogCapture log;
    manager.OnContinued();
    EXPECT_FALSE(reopened);
    EXPECT_TRUE(log.Contains("ShowLoginRetry : Can't call this function during alerting."));
    journal.clear();
    manager.OnContinued();  // idle again: the refused request left nothing behind
    EXPECT_TRUE(journal.empty());
}

TEST_F(LoginTest, PopupsThatCannotOpenAreSilentFalse) {
    engine::LogCapture log;
    // No actions handed over yet.
    EXPECT_FALSE(manager.ShowLoginNeeded(Note("continue"), Note("refuse")));
    EXPECT_FALSE(manager.ShowLoginRetry(Note("continue"), Note("refuse")));
    // Retry with consent off: nothing opens, no error.
    InitializePopups();
    manager.SetLoginEnabled(false);
    journal.clear();
    EXPECT_FALSE(manager.ShowLoginRetry(Note("continue"), Note("refuse")));
    EXPECT_TRUE(log.Contains("LoginEnabledKey : PGSLoginState_LoginEnabled"));
    for (const auto& [level, text] : log.lines()) EXPECT_NE(level, engine::LogLevel::Error) << text;
    // An answer given now finds no alert, which shows that the Show calls that returned false did
    // not leave the manager waiting for one.
    manager.OnContinued();
    EXPECT_TRUE(journal.empty());
    // The consent popup still opens (it is how consent is asked back).
    EXPECT_TRUE(manager.ShowLoginNeeded(Note("continue"), Note("refuse")));
    EXPECT_FALSE(manager.ShowLoginFailed());
}

// After the clear an answer neither runs nor stores anything, so the value stays at -1. The retry
// popup can open right away, because a missing value counts as consent.
TEST_F(LoginTest, ClearAlertConditionDropsTheContinuations) {
    InitializePopups();
    ASSERT_TRUE(manager.ShowLoginNeeded(Note("continue"), Note("refuse")));
    manager.ClearAlertCondition();
    journal.clear();
    manager.OnContinued();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Stored(), -1);
    EXPECT_TRUE(manager.ShowLoginRetry(Note("continue"), Note("refuse")));
}

// The rule is platform login, or games login with a games service present. The last row has a
// games login but no service and gives false. IsLogin must also write no log lines, even with no
// services installed.
TEST_F(LoginTest, IsLoginWhenEitherAccountIsLoggedInAndSilent) {
    struct Case {
        bool platformLogin;
        bool gamesPresent;
        bool gamesLogin;
        bool expected;
    };
    const Case cases[] = {{false, false, false, false}, {true, false, false, true}, {false, true, true, true},
                          {true, true, false, true},    {false, true, false, false},
                          // A stale games login without a games service does not count.
                          {false, false, true, false}};
    FakeGames games(journal);
    FakePlatform platform(journal);
    engine::LogCapture log;
    EXPECT_FALSE(manager.IsLogin());  // no seams at all
    Install(&games, &platform);
    for (const Case& c : cases) {
        platform.loggedIn = c.platformLogin;
        games.present = c.gamesPresent;
        games.loggedIn = c.gamesLogin;
        EXPECT_EQ(manager.IsLogin(), c.expected) << c.platformLogin << c.gamesPresent << c.gamesLogin;
    }
    EXPECT_TRUE(log.lines().empty());
}

// `expected` leaves out the leading "consent 1" and the closing "finish", since the test adds both
// to every case. `loggedIn` is the platform's state at the end, needed because LoginAll finishes
// in the failing branches too.
struct LoginAllCase {
    const char* name;
    bool gamesPresent;
    bool gamesAnswer;
    bool initialized;
    bool latched;
    bool online;
    Lines expected;  // after "consent 1"
    bool loggedIn;   // platform
};

void PrintTo(const LoginAllCase& c, std::ostream* os) { *os << c.name; }

class LoginAllTest : public LoginTest, public ::testing::WithParamInterface<LoginAllCase> {};

TEST_P(LoginAllTest, StepsInOrderAndFinishesOnce) {
    const LoginAllCase& c = GetParam();
    FakeGames games(journal);
    FakePlatform platform(journal);
    games.present = c.gamesPresent;
    games.answer = c.gamesAnswer;
    platform.initialized = c.initialized;
    platform.latched = c.latched;
    platform.online = c.online;
    platform.answers = 2;  // a double answer must not finish twice
    Install(&games, &platform);
    // Consent is switched off first so that LoginAll has something to change, and the journal is
    // then cleared of the "consent 0" this wrote.
    manager.SetLoginEnabled(false);
    journal.clear();

    int finished = 0;
    manager.LoginAll([&] {
        ++finished;
        journal.push_back("finish");
    });
    Lines expected{"consent 1"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back("finish");
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(platform.loggedIn, c.loggedIn);
    EXPECT_EQ(Stored(), 1);
}

// The steps are games login, latch reset if latched, Initialize if not initialised, then
// Authenticate. A missing or failing games service ends the run before the platform is touched. In
// StillOffline the latch is cleared, Initialize sets it again and leaves the platform
// uninitialised, so Authenticate is skipped, yet the finish callback still runs.
INSTANTIATE_TEST_SUITE_P(
    Branches, LoginAllTest,
    ::testing::Values(
        LoginAllCase{"NoGamesService", false, true, true, false, true, {}, false},
        LoginAllCase{"GamesServiceFails", true, false, true, false, true, {"games.Login alert=0"}, false},
        LoginAllCase{"Initialized",
                     true,
                     true,
                     true,
                     false,
                     true,
                     {"games.Login alert=0", "platform.Authenticate alert=0"},
                     true},
        LoginAllCase{"LatchedAfterADeclinedRetry",
                     true,
                     true,
                     true,
                     true,
                     true,
                     {"games.Login alert=0", "platform.SetIsInvalidStatus 0", "platform.Authenticate alert=0"},
                     true},
        LoginAllCase{"StartedOffline",
                     true,
                     true,
                     false,
                     true,
                     true,
                     {"games.Login alert=0", "platform.SetIsInvalidStatus 0", "platform.Initialize",
                      "platform.Authenticate alert=0"},
                     true},
        LoginAllCase{"StillOffline",
                     true,
                     true,
                     false,
                     true,
                     false,
                     {"games.Login alert=0", "platform.SetIsInvalidStatus 0", "platform.Initialize"},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, LoginAllWaitsForTheGamesServiceAnswer) {
    FakeGames games(journal);
    FakePlatform platform(journal);
    // With no answer set, the fake keeps the callback, so LoginAll returns with its work half done
    // and neither the platform login nor the finish may have happened.
    games.answer.reset();
    Install(&games, &platform);
    int finished = 0;
    manager.LoginAll([&] { ++finished; });
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(platform.loggedIn);
    ASSERT_TRUE(games.pending);
    // The fake sets this flag only when it answers by itself, so the test does it before calling
    // the held callback.
    games.loggedIn = true;
    games.pending(true);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(platform.loggedIn);
    EXPECT_TRUE(manager.IsLogin());
}

// With no services LoginAll still stores consent and LogoutAll still withdraws it, which leaves 0.
// The second part has a games service but no platform: once the games login is answered there is
// nothing left to do, and the finish callback runs once.
TEST_F(LoginTest, LoginAllWithoutSeamsOrFinishIsSafe) {
    engine::LogCapture log;
    manager.LoginAll(nullptr);
    manager.LogoutAll(nullptr);
    EXPECT_TRUE(log.Contains("LoginAll : no games service"));
    EXPECT_TRUE(log.Contains("LogoutAll : no games service"));
    EXPECT_EQ(Stored(), 0);

    FakeGames games(journal);
    Install(&games, nullptr);  // games service, no platform connection
    journal.clear();
    int finished = 0;
    manager.LoginAll([&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(journal, (Lines{"consent 1", "games.Login alert=0"}));
}

TEST_F(LoginTest, LogoutAllLogsOutThePlatformThenTheGamesService) {
    struct Case {
        const char* name;
        bool gamesPresent;
        bool withPlatform;
        Lines expected;
    };
    const Case cases[] = {
        {"Both", true, true, {"consent 0", "platform.Logout", "games.Logout", "finish"}},
        {"NoGamesService", false, true, {"consent 0", "platform.Logout", "finish"}},
        {"NoPlatform", true, false, {"consent 0", "games.Logout", "finish"}},
    };
    for (const Case& c : cases) {
        FakeGames games(journal);
        FakePlatform platform(journal);
        games.present = c.gamesPresent;
        // The latch is set beforehand so that the check at the end of the round means something.
        // The fake's own Logout clears it: the expected journals hold no
        // "platform.SetIsInvalidStatus" line.
        platform.latched = true;
        platform.loggedIn = true;
        Install(&games, c.withPlatform ? &platform : nullptr);
        journal.clear();
        engine::LogCapture log;
        manager.LogoutAll(Note("finish"));
        EXPECT_EQ(journal, c.expected) << c.name;
        EXPECT_EQ(Stored(), 0) << c.name;
        // A missing games service is only logged; the platform logout and the finish callback
        // still happen.
        EXPECT_EQ(log.Contains("LogoutAll : no games service"), !c.gamesPresent) << c.name;
        if (c.withPlatform) {
            EXPECT_FALSE(platform.latched) << c.name;
        }
    }
}

TEST_F(LoginTest, RecoveryAfterAnOfflineStart) {
    FakeGames games(journal);
    FakePlatform platform(journal);
    Install(&games, &platform);
    // The start-up found no network: initialisation latched, nothing logged in.
    platform.online = false;
    platform.initialized = false;
    // Called directly, as a start-up would: being offline sets the latch and leaves `initialized`
    // false. Without a reset of the latch, a later Initialize would fail even with the network
    // back.
    platform.Initialize([](const PlatformAnswer&) {});
    ASSERT_TRUE(platform.latched);
    EXPECT_FALSE(manager.IsLogin());

    // Network back; the player taps the login button.
    platform.online = true;
    bool finished = false;
    // Both fakes answer inside their calls, so the whole chain is over when LoginAll returns: the
    // latch is cleared, Initialize succeeds and Authenticate logs in.
    manager.LoginAll([&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(platform.initialized);
    EXPECT_FALSE(platform.latched);
    EXPECT_TRUE(manager.IsLogin());

    // And out again, then back in.
    manager.LogoutAll(nullptr);
    EXPECT_FALSE(manager.IsLogin());
    EXPECT_FALSE(manager.LoginEnabled());
    // The platform stayed initialised through the logout, so this second login goes straight to
    // Authenticate. It also turns the consent that LogoutAll withdrew back on.
    manager.LoginAll(nullptr);
    EXPECT_TRUE(manager.IsLogin());
    EXPECT_TRUE(manager.LoginEnabled());
}

}  // namespace
