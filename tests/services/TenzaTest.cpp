// The platform connection manager and its strategies, over the SDK facade, the Android bridge and
// the simulated plugin (answering at once and after 200 ms), with a scripted consent popup.
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../sdk/SdkTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "services/TenzaManager.h"

namespace {

namespace tenza = com::zorbel::tenza::plugin;
using namespace std::chrono_literals;
using BattleGame::ELogin;
using BattleGame::TenzaGameStatus;
using BattleGame::TenzaManager;
using BattleGame::TenzaSupport;
using platform::TenzaPluginScenario;
using sdk_test::JavaCall;
using tenza::TenzaJSONResult;

// The consent side: a flag and a popup that opens (or not) and is answered by the test.
class ScriptedConsent final : public BattleGame::ILoginManager {
public:
    // The three callbacks are dropped, so consent changes only through Answer or through a test
    // setting the flag directly.
    void Initialize(std::function<void()>, std::function<void()>, std::function<void()>) override {}
    void OnRefused() override { Answer(false); }
    void OnContinued() override { Answer(true); }
    bool LoginEnabled() override { return enabled; }
    // The counter goes up before Open decides, so it counts requests for a popup, not popups on
    // screen. With popupOpens false the caller still adds one here and gets false back.
    bool ShowLoginNeeded(std::function<void()> c, std::function<void()> r) override {
        ++neededShown;
        return Open(std::move(c), std::move(r));
    }
    bool ShowLoginRetry(std::function<void()> c, std::function<void()> r) override {
        ++retryShown;
        return Open(std::move(c), std::move(r));
    }
    // Counts the notice and returns false, so it never leaves a popup waiting for Answer.
    bool ShowLoginFailed() override {
        ++failedShown;
        return false;
    }
    // Plays the player's choice. Both callbacks are moved out and the members cleared before
    // either one runs, so a callback that opens another popup can store its new pair without
    // having it wiped afterwards, and showing() is already false while it runs.
    void Answer(bool accept) {
        auto c = std::move(onContinue), r = std::move(onRefuse);
        onContinue = onRefuse = nullptr;
        // The flag changes before the callback runs, so a login continued from inside the callback
        // already sees the new consent.
        enabled = accept;
        // With no popup open both callbacks are empty, and Answer then only changes the flag.
        if (accept && c) c();
        if (!accept && r) r();
    }
    // When the popup may not open, the callbacks are discarded without being run. The false result
    // is the only sign the caller gets, so it has to answer its own handler.
    bool Open(std::function<void()> c, std::function<void()> r) {
        if (!popupOpens) return false;
        onContinue = std::move(c);
        onRefuse = std::move(r);
        return true;
    }
    // Derived from onContinue alone, so it turns false as soon as Answer takes the callbacks out.
    bool showing() const { return onContinue != nullptr; }

    bool enabled = true;
    bool popupOpens = true;
    int neededShown = 0, retryShown = 0, failedShown = 0;
    std::function<void()> onContinue, onRefuse;
};

// The flag is read at each call, so a test can go offline or come back in the middle of a flow.
class ScriptedNetwork final : public BattleGame::INetworkCheck {
public:
    bool IsUnavailable() override { return offline; }
    bool offline = false;
};

// One answer a handler received.
struct Answers {
    std::vector<TenzaJSONResult> got;
    // The handler holds a pointer to this object, which must therefore outlive the pending
    // request. Every call appends, so a request answered twice shows up as a size of 2; this is
    // why many tests assert a size of exactly 1.
    BattleGame::TenzaResultAction Take() {
        return [this](const TenzaJSONResult& r) { got.push_back(r); };
    }
    // at() throws when answer i has not arrived, which fails the test instead of reading past the
    // end.
    int code(size_t i = 0) const { return got.at(i)["ResultCode"].get<int>(); }
};

// The parameter is the simulated plugin's latency. The fixture owns the consent and network
// doubles that the startup services point to, while the engine's game object holds the manager.
// Tests that loop over cases call TearDown and SetUp themselves, so SetUp must bring every member
// back to its starting value.
class TenzaTest : public sdk_test::SdkTest, public ::testing::WithParamInterface<std::chrono::milliseconds> {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // Assigned afresh because one fixture object serves several rounds of a looping test;
        // counters, flags and callbacks of the previous round would otherwise carry over.
        consent_ = ScriptedConsent{};
        network_.offline = false;
        notOpen_.clear();
        // The status record is a singleton that outlives the fixture, so an account number from an
        // earlier test would still be there without this reset.
        TenzaGameStatus::GetInstance().reset();
        // The services are in place before the manager component is created, so whatever it looks
        // up from then on finds the scripted doubles.
        BattleGame::StartupServices services;
        services.loginManager = &consent_;
        services.network = &network_;
        BattleGame::SetStartupServices(services);
        manager_ = engine::GameObject::Create("TenzaManager")->AddComponent<TenzaManager>();
    }
    void TearDown() override {
        // The services hold raw pointers to members of this fixture, so they are cleared before
        // the rest is torn down.
        BattleGame::SetStartupServices({});
        SdkTest::TearDown();
    }
    std::chrono::milliseconds latency() const { return GetParam(); }
    platform::SimulatedTenzaPlugin& Plugin(TenzaPluginScenario s = TenzaPluginScenario::Success) {
        return UseSimulatedPlugin(latency(), s);
    }
    // Initialise with terms already accepted; true when the SDK accepted.
    bool Init(bool nightPush = true, std::function<void()> onEveryLogin = nullptr) {
        // A local is enough here because the helper steps the engine until the handler has been
        // called.
        Answers init;
        // The functions are, in order, whether the terms must be shown, showing them, whether they
        // are done, and the night push choice. With the first one false no terms appear, and the
        // last one passes nightPush through.
        auto terms = std::make_shared<TenzaManager::TermsParam>(
            [] { return false; }, [] {}, [] { return true; }, [nightPush] { return nightPush; });
        manager_->Initialize(init.Take(), ELogin::GameService, terms, std::move(onEveryLogin),
                             [this](const std::string& m) { notOpen_.push_back(m); }, false);
        EXPECT_TRUE(StepUntil([&] { return !init.got.empty(); }));
        // Reports the manager's own state and not the answer's code, so a closed service or an
        // offline start gives false even though an answer arrived.
        return manager_->IsInitialized();
    }
    // Stops at the answer or at an open popup, whichever comes first, because a popup holds the
    // answer back until the test calls Answer. The caller has to check which of the two happened.
    void Authenticate(Answers& out, bool alert = false) {
        manager_->Authenticate(out.Take(), alert);
        EXPECT_TRUE(StepUntil([&] { return !out.got.empty() || consent_.showing(); }));
    }
    // Counts the Java calls recorded under exactly this name since the record was created or last
    // cleared.
    int CallsOf(const std::string& method) const {
        int n = 0;
        for (const auto& c : java_->calls) n += c.method == method;
        return n;
    }
    // A method that was never called gives calls.size(), one past the last index. Comparing two
    // positions therefore fails if the earlier method is missing, but passes if only the later one
    // is, and the result may be used as an index only when the call is known to exist.
    size_t IndexOf(const std::string& method) const {
        for (size_t i = 0; i < java_->calls.size(); ++i)
            if (java_->calls[i].method == method) return i;
        return java_->calls.size();
    }

    ScriptedConsent consent_;
    ScriptedNetwork network_;
    TenzaManager* manager_ = nullptr;
    std::vector<std::string> notOpen_;
};

// Every TEST_P below runs once per latency, with names ending in 0ms and 200ms. The tests must
// therefore wait with StepUntil and not count on an answer arriving inside the call, unless no SDK
// call is involved.
INSTANTIATE_TEST_SUITE_P(Latency, TenzaTest, ::testing::Values(0ms, 200ms),
                         [](const auto& info) { return std::to_string(info.param.count()) + "ms"; });

// ---- canned answers and the success tests ----

TEST(TenzaSupportTest, SuccessTestsOverAnswerShapes) {
    // The first flag needs the number 1 in both ResultCode and return_code. The detailed flag also
    // accepts a missing return_code, so {"ResultCode":1} gives false and true, but a return_code
    // that is present must still be the number 1: both 2 and the text "1" fail. An array must give
    // false without throwing.
    struct Case {
        const char* json;
        bool both, detailed;
    };
    const Case cases[] = {
        {R"({"ResultCode":1,"Response":{"return_code":1}})", true, true},
        {R"({"ResultCode":1,"Response":{"return_code":2}})", false, false},
        {R"({"ResultCode":1})", false, true},
        {R"({"ResultCode":1,"Response":{"memo":"x"}})", false, true},
        {R"({"ResultCode":1,"Response":{"return_code":"1"}})", false, false},
        {R"({"ResultCode":100202,"Response":{"return_code":1}})", false, false},
        {R"({"ResultCode":"1","Response":{"return_code":1}})", false, false},
        {R"({"Response":{"return_code":1}})", false, false},
        {R"([1,2])", false, false},
    };
    for (const Case& c : cases) {
        TenzaJSONResult r{std::string(c.json)};
        EXPECT_EQ(TenzaSupport::IsBothSuccess(r), c.both) << c.json;
        EXPECT_EQ(TenzaSupport::IsBothDetailedSuccess(r), c.detailed) << c.json;
    }
    EXPECT_TRUE(TenzaSupport::IsBothSuccess(TenzaSupport::JSONRESULT_SUCCESS()));
    // The canned failures carry the same code in both places, so callers may read either one.
    EXPECT_EQ(TenzaSupport::JSONRESULT_FAIL().getResultCode(), TenzaSupport::CUSTOM_ERROR);
    EXPECT_EQ(TenzaSupport::JSONRESULT_FAIL().getReturnCode(), TenzaSupport::CUSTOM_ERROR);
    EXPECT_EQ(TenzaSupport::JSONRESULT_LOGINDISABLED().getResultCode(), TenzaSupport::LOGINDISABLED_ERROR);
    EXPECT_EQ(TenzaSupport::JSONRESULT_LOGINDISABLED().getReturnCode(), TenzaSupport::LOGINDISABLED_ERROR);
}

// ---- client configuration ----

TEST_P(TenzaTest, ClientConfigurationPerStrategyAndRegion) {
    BattleGame::TenzaAndroidImpl android;
    BattleGame::TenzaIOSImpl ios;
    BattleGame::TenzaImplMock mock;
    // Collects the keys in iteration order, so the comparisons below check order as well as
    // content. The expected list has SERVICE_CODE before SERVER_MODE, which is not alphabetical,
    // so the node has to keep insertion order.
    auto keys = [](const tenza::TenzaJSONNode& j) {
        std::vector<std::string> k;
        for (auto it = j.begin(); it != j.end(); ++it) {
            k.push_back(it.key());
            EXPECT_TRUE(it->is_string()) << it.key();
        }
        return k;
    };
    const std::vector<std::string> base = {"CLIENT_ID", "CLIENT_SECRET", "SERVICE_CODE", "SERVER_MODE", "TENZA_REGION"};
    auto withStore = base;
    withStore.push_back("STORE_TYPE");

    tenza::TenzaJSONNode a = android.MakeClientConfig();
    EXPECT_EQ(keys(a), withStore);
    EXPECT_EQ(a["TENZA_REGION"], "GLOBAL");
    EXPECT_EQ(a["SERVER_MODE"], "SERVER_LIVE");
    EXPECT_EQ(a["STORE_TYPE"], "playstore");
    EXPECT_EQ(ios.MakeClientConfig()["STORE_TYPE"], "appstore");
    EXPECT_EQ(keys(mock.MakeClientConfig()), base);

    // The same android object answered GLOBAL above and must now answer KR, so the region is read
    // from the preferences each time a configuration is made.
    engine::Prefs::SetString("TENZA_REGION", "KR");
    EXPECT_EQ(android.MakeClientConfig()["TENZA_REGION"], "KR");
    // Removed again so that the stored region does not leak into tests that run later.
    engine::Prefs::DeleteKey("TENZA_REGION");
}

TEST_P(TenzaTest, ClientSecretNeverReachesTheLog) {
    const char* secret = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    ::setenv("TENZA_CLIENT_SECRET", secret, 1);
    Plugin();
    EXPECT_TRUE(Init());
    ::unsetenv("TENZA_CLIENT_SECRET");
    // Asserted first because the next line indexes the record with IndexOf, which is only valid
    // when the call exists.
    ASSERT_EQ(CallsOf("initialize"), 1);
    // The secret must have reached the SDK call. Without this check the log test below would also
    // pass if the variable had never been read.
    EXPECT_NE(platform::ToDisplayString(java_->calls[IndexOf("initialize")].args[0]).find(secret), std::string::npos);
    for (const auto& [level, line] : log_.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// ---- the whole sign-in ----

TEST_P(TenzaTest, SuccessfulSignInOrderAndPushSettings) {
    for (bool night : {true, false}) {
        SCOPED_TRACE(night);
        // The fixture's own SetUp has already run, so each round first closes the previous state
        // and then builds a fresh manager and call record. The framework's final TearDown closes
        // the last round.
        TearDown();
        SetUp();
        Plugin();
        std::vector<std::string> order;
        ASSERT_TRUE(Init(night, [&] { order.push_back("every login"); }));
        EXPECT_TRUE(log_.Contains("TenzaSDK Initialization Success!"));
        EXPECT_NE(manager_->ServicePolicyUrl().find("policy/service"), std::string::npos);
        EXPECT_NE(manager_->PrivacyPolicyUrl().find("policy/privacy"), std::string::npos);

        Answers auth;
        // An inline handler is used in place of Take because the check inside must run at the
        // moment of the answer, when the push settings may not have been sent yet.
        manager_->Authenticate(
            [&](const TenzaJSONResult& r) {
                order.push_back("authenticated");
                auth.got.push_back(r);
                EXPECT_EQ(CallsOf("setPushNotification"), 0) << "push settings go last";
            },
            false);
        ASSERT_TRUE(StepUntil([&] { return !auth.got.empty(); }));
        // Comparing the whole list also proves that each callback ran exactly once.
        EXPECT_EQ(order, (std::vector<std::string>{"every login", "authenticated"}));
        EXPECT_TRUE(TenzaSupport::IsBothSuccess(auth.got[0])) << auth.got[0].ToJSONText();
        EXPECT_TRUE(manager_->IsLogin());
        EXPECT_FALSE(manager_->IsInvalidStatus());

        // Login, then the Play Games check and connection, then the push settings.
        EXPECT_LT(IndexOf("login"), IndexOf("getPlayGameService"));
        EXPECT_LT(IndexOf("getPlayGameService"), IndexOf("connectPlayGameService"));
        ASSERT_EQ(CallsOf("setPushNotification"), 1);
        // Only the third argument follows the night choice: the round with night false expects
        // true, true, false, true.
        EXPECT_EQ(java_->calls[IndexOf("setPushNotification")].args,
                  (platform::JavaArgs{sdk_test::Z(true), sdk_test::Z(true), sdk_test::Z(night), sdk_test::Z(true)}));

        EXPECT_EQ(TenzaGameStatus::GetInstance().GameAccountNo(), platform::SimulatedTenzaPlugin::kGameAccountNo);
        EXPECT_EQ(TenzaGameStatus::GetInstance().CurLoginProviderType(),
                  tenza::LoginProviderType::GOOGLE_PLAY_GAME_SERVICES);
        // The converted answer carries the account number as text, whereas the shared record above
        // holds it as a number.
        EXPECT_EQ(TenzaManager::ToPlatformAnswer(auth.got[0]).gameAccountNo, "700001");
        EXPECT_TRUE(log_.Contains("ConnectPlayGameService Result : "));

        // Log-out resets the shared record.
        Answers out;
        manager_->Logout(out.Take());
        ASSERT_TRUE(StepUntil([&] { return !out.got.empty(); }));
        EXPECT_FALSE(manager_->IsLogin());
        EXPECT_EQ(TenzaGameStatus::GetInstance().GameAccountNo(), 0);
        EXPECT_EQ(TenzaGameStatus::GetInstance().CurLoginProviderType(), tenza::LoginProviderType::NONE);
    }
}

TEST_P(TenzaTest, ClosedServiceReportsNotOpenAndLatches) {
    Plugin(TenzaPluginScenario::ServiceClosed);
    EXPECT_FALSE(Init());
    // The whole list is compared, so the handler must have received the message exactly once.
    EXPECT_EQ(notOpen_, (std::vector<std::string>{"The service is closed for maintenance."}));
    EXPECT_TRUE(log_.Contains("Tenza : service not open : The service is closed for maintenance."));
    EXPECT_FALSE(manager_->IsOpen());
    EXPECT_TRUE(manager_->IsInvalidStatus());
    EXPECT_EQ(manager_->ServicePolicyUrl(), "");

    Answers auth;
    manager_->Authenticate(auth.Take(), false);
    // There is no stepping before this check, even with 200 ms latency: the latched manager
    // refuses inside the call, before any SDK login is sent.
    ASSERT_EQ(auth.got.size(), 1u);
    EXPECT_EQ(auth.code(), TenzaSupport::CUSTOM_ERROR);
    EXPECT_EQ(CallsOf("login"), 0);
}

// ---- the latch ----

TEST_P(TenzaTest, OfflineLatchBlocksEverythingUntilLogout) {
    Plugin();
    network_.offline = true;
    // The network check comes before the SDK, so initialisation ends with an answer but without
    // success.
    EXPECT_FALSE(Init());
    EXPECT_TRUE(log_.Contains("Tenza : InternetChecking Fail, Pass Initialization"));
    EXPECT_TRUE(manager_->IsInvalidStatus());
    EXPECT_TRUE(log_.Contains("Warn: Tenza Manager is in invalid state..."));

    // Online again, but latched: no SDK call at all.
    network_.offline = false;
    // Both requests are refused inside the call, so their answers are read without stepping.
    // Initialize is covered too: being online again is not enough to leave the latched state.
    Answers gated, again;
    manager_->UnlockAchievement("ach", gated.Take());
    manager_->Initialize(again.Take());
    ASSERT_EQ(gated.got.size(), 1u);
    EXPECT_EQ(gated.code(), TenzaSupport::CUSTOM_ERROR);
    EXPECT_EQ(again.code(), TenzaSupport::CUSTOM_ERROR);
    // The record has been growing since SetUp, so this also proves that the offline initialisation
    // made no Java call.
    EXPECT_TRUE(java_->calls.empty());

    // Log-out clears it (the strategy was never logged in: no SDK log-out either).
    Answers out;
    manager_->Logout(out.Take());
    // With no SDK log-out to wait for, the answer comes back inside the call.
    ASSERT_EQ(out.got.size(), 1u);
    EXPECT_TRUE(TenzaSupport::IsBothSuccess(out.got[0]));
    EXPECT_FALSE(manager_->IsInvalidStatus());
    EXPECT_EQ(CallsOf("logout"), 0);
    EXPECT_TRUE(log_.Contains("Set IsInvalidStatus : False"));

    // The gate now initialises and logs in before the request is handed over.
    Answers unlocked;
    manager_->UnlockAchievement("ach", unlocked.Take());
    ASSERT_TRUE(StepUntil([&] { return !unlocked.got.empty(); }));
    EXPECT_TRUE(TenzaSupport::IsBothSuccess(unlocked.got[0])) << unlocked.got[0].ToJSONText();
    EXPECT_EQ(CallsOf("unlockAchievement"), 1);
    // The achievement request must wait for the whole sign-in chain, including the Play Games
    // connection, and not just for the platform login.
    EXPECT_LT(IndexOf("connectPlayGameService"), IndexOf("unlockAchievement"));
}

TEST_P(TenzaTest, FinalFailuresLatchExceptProviderFailAndCancel) {
    // The two provider codes, 100201 and 100202, reach the caller unchanged and leave the manager
    // usable, so the player can try again. CUSTOM_ERROR latches it until a log-out.
    struct Case {
        TenzaPluginScenario scenario;
        int code;
        bool latched;
    };
    const Case cases[] = {
        {TenzaPluginScenario::AuthFailed, 100201, false},
        {TenzaPluginScenario::AuthCancelled, 100202, false},
        // The platform login stands, but without the games service it counts as failed.
        {TenzaPluginScenario::GamesServiceNotUsed, TenzaSupport::CUSTOM_ERROR, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scenario));
        TearDown();
        SetUp();
        Plugin(c.scenario);
        consent_.popupOpens = false;  // no retry offer: the first answer is final
        ASSERT_TRUE(Init());
        Answers auth;
        Authenticate(auth);
        ASSERT_EQ(auth.got.size(), 1u);
        EXPECT_EQ(auth.code(), c.code);
        EXPECT_FALSE(manager_->IsLogin());
        EXPECT_EQ(manager_->IsInvalidStatus(), c.latched);
        // The offer was made once although the popup did not open, since the double counts
        // requests. After that refusal the failure is final and the failed notice follows, also
        // once.
        EXPECT_EQ(consent_.retryShown, 1);
        EXPECT_EQ(consent_.failedShown, 1);
    }
}

TEST_P(TenzaTest, PlayGamesNotUsedKeepsTheHalfLogin) {
    Plugin(TenzaPluginScenario::GamesServiceNotUsed);
    // The retry popup is kept shut so that the first failure is final and Authenticate returns
    // with an answer.
    consent_.popupOpens = false;
    ASSERT_TRUE(Init());
    Answers auth;
    Authenticate(auth);
    EXPECT_EQ(auth.code(), TenzaSupport::CUSTOM_ERROR);
    EXPECT_EQ(CallsOf("getPlayGameService"), 1);
    // The check reports that the games service is not in use, so the connection step is skipped
    // and the sign-in ends there.
    EXPECT_EQ(CallsOf("connectPlayGameService"), 0);
    // This is the strategy's flag, not the manager's: the platform login did succeed, and log-out
    // relies on this flag to know that there is a session to end.
    EXPECT_TRUE(manager_->Impl()->IsLogin);

    // The strategy still counts as logged in, so the log-out reaches the SDK with its account.
    Answers out;
    manager_->Logout(out.Take());
    ASSERT_TRUE(StepUntil([&] { return !out.got.empty(); }));
    ASSERT_EQ(CallsOf("logout"), 1);
    EXPECT_EQ(java_->calls[IndexOf("logout")].args.at(0), sdk_test::I(platform::SimulatedTenzaPlugin::kGameAccountNo));
    // The log-out also lifts the latch that the failed sign-in had set.
    EXPECT_FALSE(manager_->IsInvalidStatus());
}

// ---- retry and consent ----

TEST_P(TenzaTest, RetryPopupAnswers) {
    // Declining gives LOGINDISABLED_ERROR and latches the manager, unlike a second provider
    // failure, which passes on its 100201 and does not latch.
    struct Case {
        const char* name;
        bool accept;
        TenzaPluginScenario second;
        int code;
        bool latched;
    };
    const Case cases[] = {
        {"accept, second succeeds", true, TenzaPluginScenario::Success, 1, false},
        {"accept, second fails", true, TenzaPluginScenario::AuthFailed, 100201, false},
        {"decline", false, TenzaPluginScenario::Success, TenzaSupport::LOGINDISABLED_ERROR, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The reference is kept so that the scenario can change between the first and the second
        // attempt.
        auto& plugin = Plugin(TenzaPluginScenario::AuthCancelled);
        ASSERT_TRUE(Init());
        Answers auth;
        Authenticate(auth);
        ASSERT_TRUE(consent_.showing());
        // No answer may be delivered while the popup is open; the handler waits for the player's
        // choice.
        EXPECT_TRUE(auth.got.empty());
        EXPECT_EQ(CallsOf("login"), 1);
        // Set before Answer, because Answer runs the stored callback at once and that may already
        // start the second login.
        plugin.SetScenario(c.second);
        network_.offline = true;  // the second attempt is not preceded by a network check
        consent_.Answer(c.accept);
        ASSERT_TRUE(StepUntil([&] { return !auth.got.empty(); }));
        ASSERT_EQ(auth.got.size(), 1u);
        EXPECT_EQ(auth.code(), c.code);
        EXPECT_EQ(CallsOf("login"), c.accept ? 2 : 1);
        // Still 1 when the second attempt fails as well: the retry is offered once per request.
        EXPECT_EQ(consent_.retryShown, 1);
        EXPECT_EQ(manager_->IsInvalidStatus(), c.latched);
        EXPECT_EQ(manager_->IsLogin(), c.code == 1);
    }
}

TEST_P(TenzaTest, ConsentOffAsksOrRefuses) {
    // Without consent, a login reaches the SDK only if the alert is requested, the popup opens and
    // the player accepts. The "accepted" case then gets 100202 from the cancelled provider after
    // one login call; the other three end with LOGINDISABLED_ERROR and none.
    struct Case {
        const char* name;
        bool alert, opens, accept;
        int code;
        int logins;
    };
    const Case cases[] = {
        {"no alert", false, true, false, TenzaSupport::LOGINDISABLED_ERROR, 0},
        {"popup cannot open", true, false, false, TenzaSupport::LOGINDISABLED_ERROR, 0},
        {"declined", true, true, false, TenzaSupport::LOGINDISABLED_ERROR, 0},
        // Accepting switches consent on; the failed attempt gets no second retry offer.
        {"accepted", true, true, true, 100202, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Plugin(TenzaPluginScenario::AuthCancelled);
        ASSERT_TRUE(Init());
        // Switched off only after Init, so the initialisation itself runs with consent on.
        consent_.enabled = false;
        consent_.popupOpens = c.opens;
        Answers auth;
        Authenticate(auth, c.alert);
        // Only "declined" and "accepted" have a popup to answer; the other two cases are refused
        // without one.
        if (consent_.showing()) consent_.Answer(c.accept);
        ASSERT_TRUE(StepUntil([&] { return !auth.got.empty(); }));
        // Extra frames give a second answer or a late login the chance to show up before the
        // counts are checked.
        for (int i = 0; i < 5; ++i) engine::Engine::Step(1.0f / 60.0f);
        ASSERT_EQ(auth.got.size(), 1u);
        EXPECT_EQ(auth.code(), c.code);
        EXPECT_EQ(CallsOf("login"), c.logins);
        // Also 1 for "popup cannot open", since the request is counted before Open returns false.
        EXPECT_EQ(consent_.neededShown, c.alert ? 1 : 0);
        EXPECT_EQ(consent_.retryShown, 0);
    }
}

// ---- terms ----

TEST_P(TenzaTest, TermsGateTestsDoneOncePerFrameBeforeLogin) {
    Plugin();
    bool read = false;
    int shown = 0, doneTests = 0;
    // The terms are needed for as long as read is false, and the done test follows the same
    // variable, so the test decides when the player has finished reading.
    auto terms = std::make_shared<TenzaManager::TermsParam>(
        [&] { return !read; }, [&] { ++shown; },
        [&] {
            ++doneTests;
            return read;
        },
        [] { return false; });
    Answers init;
    manager_->Initialize(init.Take(), ELogin::GameService, terms, nullptr, nullptr, false);
    ASSERT_TRUE(StepUntil([&] { return !init.got.empty(); }));

    Answers auth;
    manager_->Authenticate(auth.Take(), false);
    // The terms appear inside the Authenticate call, before the first frame.
    EXPECT_EQ(shown, 1);
    for (int frame = 1; frame <= 4; ++frame) {
        // The done test is not run by Authenticate itself: after the first step the count is 1,
        // after the fourth it is 4.
        engine::Engine::Step(1.0f / 60.0f);
        EXPECT_EQ(doneTests, frame);
    }
    EXPECT_EQ(CallsOf("login"), 0);
    read = true;
    // The login goes out in the very frame in which the done test first returns true.
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(CallsOf("login"), 1);
    ASSERT_TRUE(StepUntil([&] { return !auth.got.empty(); }));
    EXPECT_TRUE(manager_->IsLogin());
    // The fourth terms function returned false, and that choice ends up as the third push
    // argument.
    EXPECT_EQ(java_->calls[IndexOf("setPushNotification")].args.at(2), sdk_test::Z(false));
}

// ---- the strategy's own login ----

TEST_P(TenzaTest, PersistLoginAcceptedOrFallingBack) {
    for (auto scenario : {TenzaPluginScenario::Success, TenzaPluginScenario::NoStoredLogin}) {
        SCOPED_TRACE(static_cast<int>(scenario));
        TearDown();
        SetUp();
        Plugin(scenario);
        // The manager initialises the SDK; the strategy created below is then driven directly,
        // without the manager's gate, popups or latch.
        ASSERT_TRUE(Init());
        BattleGame::TenzaAndroidImpl impl;
        impl.Initialize(ELogin::GameService);
        Answers login;
        // The true asks for the stored login first. If there is none, the strategy goes on to a
        // normal login by itself, and the caller still gets a single answer.
        impl.Login(login.Take(), true);
        ASSERT_TRUE(StepUntil([&] { return !login.got.empty(); }));
        for (int i = 0; i < 5; ++i) engine::Engine::Step(1.0f / 60.0f);
        ASSERT_EQ(login.got.size(), 1u);
        EXPECT_TRUE(TenzaSupport::IsBothSuccess(login.got[0])) << login.got[0].ToJSONText();
        EXPECT_EQ(CallsOf("persistLogin"), 1);
        EXPECT_EQ(CallsOf("login"), scenario == TenzaPluginScenario::NoStoredLogin ? 1 : 0);
        EXPECT_TRUE(impl.IsLogin);
        EXPECT_EQ(impl.AccountNumber, platform::SimulatedTenzaPlugin::kGameAccountNo);

        Answers out;
        impl.Logout(out.Take());
        ASSERT_TRUE(StepUntil([&] { return !out.got.empty(); }));
        EXPECT_EQ(java_->calls[IndexOf("logout")].args.at(0),
                  sdk_test::I(platform::SimulatedTenzaPlugin::kGameAccountNo));
        EXPECT_FALSE(impl.IsLogin);
        // Cleared together with the flag, so no later log-out can be sent with the old account.
        EXPECT_EQ(impl.AccountNumber, 0);
    }
}

TEST_P(TenzaTest, AcceptedLoginWithoutAccountNumberIsAFailure) {
    auto java = UseFakeJava();
    BattleGame::TenzaAndroidImpl impl;
    impl.Initialize(ELogin::GameService);
    // In the first response the account number is missing, in the second it is text and not a
    // number. Both carry success codes, yet neither may count as a login.
    for (const char* response : {R"({"return_code":1})", R"({"return_code":1,"game_account_no":"700001"})"}) {
        SCOPED_TRACE(response);
        Answers login;
        impl.Login(login.Take(), false);
        // Stands in for the plugin's callback: the answer is addressed to the receiving object and
        // method by name and delivered through the message queue.
        engine::MessageQueue::Post("TenzaCallbackObject", "ReceivedCallBackLogin",
                                   std::string(R"({"ResultCode":1,"ErrorDescription":"","Response":)") + response + "}");
        ASSERT_TRUE(StepUntil([&] { return !login.got.empty(); }));
        EXPECT_EQ(login.code(), TenzaSupport::CUSTOM_ERROR);
        EXPECT_FALSE(impl.IsLogin);
        EXPECT_EQ(TenzaGameStatus::GetInstance().GameAccountNo(), 0);
    }
    // Covers both rounds, since the record is not cleared between them: the sign-in stops before
    // the Play Games check.
    EXPECT_EQ(CallsOf("getPlayGameService"), 0);
}

TEST_P(TenzaTest, MockAlwaysSucceedsThroughTheGate) {
    Plugin();
    // Replaced before Init, so that the mock and not the Android strategy is initialised.
    manager_->SetImplForTests(std::make_unique<BattleGame::TenzaImplMock>());
    ASSERT_TRUE(Init());
    Answers shown, posted;
    // No Authenticate comes first: the gate logs in through the mock by itself. The mock answers
    // inside the call, so nothing is stepped.
    manager_->ShowAchievement(shown.Take());
    manager_->PostScoreToLeaderboard(42, "board", posted.Take());
    ASSERT_EQ(shown.got.size(), 1u);
    EXPECT_TRUE(TenzaSupport::IsBothSuccess(shown.got[0]));
    EXPECT_TRUE(TenzaSupport::IsBothSuccess(posted.got.at(0)));
    EXPECT_TRUE(manager_->IsLogin());
    EXPECT_TRUE(log_.Contains("TenzaImplMock ShowAchievement : The mock implemention does nothing."));
    EXPECT_EQ(CallsOf("login"), 0);
}

}  // namespace

// ---- Game Center player changes ----

// A player change logs out through the manager; a change to another player (not a log-out) logs
// in again; a notice without the flag is ignored.
TEST_P(TenzaTest, GameCenterPlayerChangeLogsOutAndBackIn) {
    // The flag's presence and its value matter separately: true logs out only, false logs out and
    // then in again, and without the flag nothing is done.
    struct Case {
        const char* notice;
        int logouts;
        bool loginAgain;
    };
    const Case cases[] = {
        {R"({"is_logout":true})", 1, false},
        {R"({"is_logout":false})", 1, true},
        {R"({"player":"other"})", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        TearDown();
        SetUp();
        Plugin();
        ASSERT_TRUE(Init());
        Answers auth;
        Authenticate(auth);
        ASSERT_TRUE(manager_->IsLogin());
        BattleGame::TenzaIOSImpl ios;
        ios.Initialize(ELogin::GameService);
        // Cleared after the first sign-in, so the counts below cover only what the notice sets
        // off.
        java_->calls.clear();
        ios.OnGameCenterUserStatusChange(TenzaJSONResult{std::string(c.notice)});
        // Either kind of login counts, because the new sign-in may start from the stored login or
        // go straight to the normal one.
        auto loggedInAgain = [&] { return CallsOf("login") + CallsOf("persistLogin") > 0; };
        if (c.loginAgain) EXPECT_TRUE(StepUntil(loggedInAgain));
        else if (c.logouts) EXPECT_TRUE(StepUntil([&] { return !manager_->IsLogin(); }));
        for (int i = 0; i < 30; ++i) engine::Engine::Step(1.0f / 60.0f);  // nothing more follows
        EXPECT_EQ(CallsOf("logout"), c.logouts);
        EXPECT_EQ(loggedInAgain(), c.loginAgain);
        // One of the two logins may never have been called, and IndexOf then gives the record's
        // size, so the smaller value is the position of the login that really came first.
        if (c.loginAgain) EXPECT_LT(IndexOf("logout"), std::min(IndexOf("login"), IndexOf("persistLogin")));
        if (c.logouts == 0) EXPECT_TRUE(log_.Contains("Tenza GameCenter user change without is_logout, ignored"));
    }
}
