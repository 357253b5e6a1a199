// The start-up of the real first scene: its steps and bar values in order, the waits for the
// platform with their time limit, the offline paths and the masking of platform answers.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/GamePopup.h"
#include "app/NembraTerms.h"
#include "app/PublicMethod.h"
#include "app/SceneLoader.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "tests/app/FrameBFixture.h"

namespace {

using namespace BattleGame;

// The fake answers nothing by itself. It keeps the callbacks it is handed, and a test calls them
// when the platform's answer should arrive, or leaves them alone to let a wait run out.
class FakePlatform final : public IPlatformConnection {
public:
    std::function<void(const PlatformAnswer&)> onInitialized;
    std::function<void(const PlatformAnswer&)> onAuthenticated;
    TermsParam terms;
    int initializeCalls = 0, authenticateCalls = 0, bannerCalls = 0;
    // The unnamed parameters are ignored. The terms parameter is kept because it carries callbacks
    // in the other direction: tests call isDone, isNeededToShow and showTerms on it as the
    // platform would.
    void Initialize(std::function<void(const PlatformAnswer&)> onInit, LoginKind, TermsParam t, std::function<void()>,
                    std::function<void(const std::string&)>, bool) override {
        ++initializeCalls;
        onInitialized = std::move(onInit);
        terms = std::move(t);
    }
    void Authenticate(std::function<void(const PlatformAnswer&)> onAuth, bool) override {
        ++authenticateCalls;
        onAuthenticated = std::move(onAuth);
    }
    void ShowBanner(std::function<void()>) override { ++bannerCalls; }
    std::string ServicePolicyUrl() override { return "https://example.com/terms"; }
    std::string PrivacyPolicyUrl() override { return "https://example.com/privacy"; }
};

class FakeNetwork final : public INetworkCheck {
public:
    bool unavailable = false;
    bool IsUnavailable() override { return unavailable; }
};

// Each call adds its forcePlay argument, so the size of plays is the number of times the tutorial
// was started and its content shows how.
class FakeTutorial final : public ITutorial {
public:
    std::vector<bool> plays;
    void Play(bool forcePlay) override { plays.push_back(forcePlay); }
};

class FrameBStartupTest : public frameb::FrameBTest {
protected:
    // Hands over plain pointers to the fixture's members, so the fakes must outlive the start-up
    // that uses them. The tests call this before StartGame. Services not set here keep the
    // defaults of StartupServices.
    void UseFakes() {
        StartupServices s;
        s.platform = &platform;
        s.network = &network;
        s.tutorial = &tutorial;
        SetStartupServices(s);
    }
    // Runs until the sign-in routine asks the platform to initialise.
    void StartUntilPlatformAsked() {
        StartGame();
        // The limit of 120 steps keeps a start-up that never reaches the platform from hanging the
        // test. The assertion that follows then reports it as a count of 0 instead of 1.
        for (int i = 0; i < 120 && platform.initializeCalls == 0; ++i) Step();
        ASSERT_EQ(platform.initializeCalls, 1);
    }
    static bool BusyOverlayShown() { return PublicMethod::IsVisibleLoadingUI(); }

    FakePlatform platform;
    FakeNetwork network;
    FakeTutorial tutorial;
};

// UseFakes is not called here, so the sign-in takes the path without a platform and the log shows
// "Tenza, no platform connection" just before the start-up completes.
TEST_F(FrameBStartupTest, RealFirstSceneRunsOfflineToMainWithStepsInOrder) {
    StartGame();
    std::vector<float> fills;
    for (int i = 0; i < 120 && !IsGameStarted(); ++i) {
        Step();
        // The image may not exist in every frame, hence the null check. Only changes are kept: a
        // bar that reads 0, 0, 0.1, 0.1 over four frames is stored as 0, 0.1, which lets the test
        // compare steps without depending on how many frames each one lasts.
        if (auto* image = SceneLoader::Instance()->progressImage.get())
            if (fills.empty() || fills.back() != image->fillAmount) fills.push_back(image->fillAmount);
    }
    ASSERT_TRUE(IsGameStarted());
    EXPECT_FALSE(HasStartFailed());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Main").isLoaded());
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("AppLoading").isLoaded());
    // The reload of the first scene leaves one root object and one loader.
    EXPECT_EQ(engine::FindObjectsOfType<AppMain>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<SceneLoader>(true).size(), 1u);
    EXPECT_FALSE(SceneLoader::Instance()->IsVisible());
    EXPECT_FALSE(BusyOverlayShown());

    const char* order[] = {"AppInit, Game Data",
                           "OnSceneLoaded, name:AppLoading",
                           "AppInit, Ads",
                           "AppInit, Analytics",
                           "AppInit, Social",
                           "OnSceneLoaded, name:Main",
                           "Tenza, no platform connection",
                           "AppInit, Complete"};
    // Each search starts at the line where the previous text was found, so a text that was logged
    // only before its predecessor is not found, and the negative result stops the test. Other
    // lines may stand in between.
    int at = 0;
    for (const char* text : order) {
        at = Find(text, at);
        ASSERT_GE(at, 0) << text;
    }
    EXPECT_GE(Find("all tables loaded from the packaged resources"), 0);
    // 0.3 seconds of game time between the last bar step and the lobby load.
    EXPECT_GE(lines[static_cast<size_t>(Find("OnSceneLoaded, name:Main"))].time -
                  lines[static_cast<size_t>(Find("AppInit, Social"))].time,
              0.3f);

    // Four fixed steps plus at least one later value. The size is asserted first because the loop
    // below indexes fills directly. Values after 0.3 are not fixed one by one; they may only not
    // fall, and the last must be 1.
    ASSERT_GE(fills.size(), 5u);
    const std::vector<float> steps = {0.0f, 0.1f, 0.2f, 0.3f};
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_FLOAT_EQ(fills[i], steps[i]) << i;
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
}

TEST_F(FrameBStartupTest, SignInWaitsForEachAnswerThenPlaysTutorial) {
    UseFakes();
    StartUntilPlatformAsked();
    // Thirty frames pass without an answer. The overlay must still be up and authentication must
    // not have been asked for, which shows that the routine really waits for the first answer.
    Step(30);
    EXPECT_TRUE(BusyOverlayShown());
    EXPECT_EQ(platform.authenticateCalls, 0);
    EXPECT_FALSE(platform.terms.isDone());
    EXPECT_TRUE(platform.terms.isNeededToShow());

    // The answer mixes a secret string, a number as session id and an address inside free text, so
    // that the log checks at the end cover each of these forms.
    platform.onInitialized(
        {R"({"code":0,"clientSecret":"s3cr3t-value","session_id":918273,"notice":"ask me@example.com"})",
         true, ""});
    // The links are in the terms panel before the platform can ask for it.
    NembraTerms* terms = AppMain::Instance()->nembraTerms.get();
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->serviceLinkUrl, "https://example.com/terms");
    EXPECT_EQ(terms->privateLinkUrl, "https://example.com/privacy");
    // Plays the platform asking for the panel. No frame is stepped between this call and the
    // check, so the panel must become active within the call itself.
    platform.terms.showTerms();
    EXPECT_TRUE(terms->gameObject()->activeSelf());

    Step(3);
    ASSERT_EQ(platform.authenticateCalls, 1);
    // The second wait is checked like the first: while authentication has no answer, the tutorial
    // must not start.
    Step(30);
    EXPECT_TRUE(tutorial.plays.empty());
    // The token is an object here, not a string, and the third field, "42", is the account number
    // that the log line prints after the answer.
    platform.onAuthenticated({R"({"token":{"access":"tok-123","expires":3600},"result":"ok"})", true, "42"});
    Step(3);
    EXPECT_EQ(platform.bannerCalls, 1);
    // Exactly one play, with forcePlay false. Comparing the whole vector checks the count and the
    // argument together.
    EXPECT_EQ(tutorial.plays, std::vector<bool>{false});
    EXPECT_FALSE(BusyOverlayShown());
    EXPECT_TRUE(IsGameStarted());
    // Masked whatever the type of the value; an address in free text as well.
    EXPECT_GE(Find(R"(Tenza Initialized : {"code":0,"clientSecret":"***","session_id":"***",)"
                   R"("notice":"ask ***@***"})"),
              0);
    // The token object is replaced as a whole by one "***", so neither its access value nor its
    // expiry is printed, while "result" and the account number stay readable.
    EXPECT_GE(Find(R"(Tenza Authentication : {"token":"***","result":"ok"}, GameAccountNo:42)"), 0);
    // The two lines above prove the expected form; this loop searches all captured lines, so a
    // secret printed by some other message fails the test as well.
    for (const char* secret : {"s3cr3t-value", "918273", "me@example.com", "tok-123"})
        EXPECT_EQ(Count(secret), 0) << secret;
}

// Without its first scene or the lobby the game cannot run: one error naming the file, no end of
// the start-up, and a request to quit (the program then exits with 1).
TEST_F(FrameBStartupTest, DamagedFirstSceneStopsTheGameWithAnErrorNamingItsFile) {
    // Googletest runs SetUp and TearDown once per test, so the loop calls them itself to give each
    // damaged scene a fresh start. The captured lines are cleared too, which keeps the counts
    // below to the current round.
    for (const char* scene : {"AppLoading", "Main"}) {
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        lines.clear();
        const auto res = dir / "res";
        // The resources are copied into the test's own directory so that one scene can be damaged
        // without touching the packaged files.
        std::filesystem::copy(BATTLEGAME_RESOURCES_DIR, res, std::filesystem::copy_options::recursive);
        const auto file = res / "Scenes" / (std::string(scene) + ".scene");
        // The JSON breaks off in the middle of a key and cannot be parsed. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before
        // StartGame reads it.
        std::ofstream(file, std::ios::trunc) << R"({"objects": [{"name": "AppMain", "comp)";
        engine::Resources::SetRoot(res);
        StartGame();
        for (int i = 0; i < 120 && !engine::Application::IsQuitRequested(); ++i) Step();
        EXPECT_TRUE(engine::Application::IsQuitRequested());
        EXPECT_TRUE(HasStartFailed());
        EXPECT_EQ(
            Count("the first scene \"" + std::string(scene) + "\" could not be loaded from " + file.string()),
            1);
        Step(60);  // the start-up goes no further
        EXPECT_EQ(Count("AppInit, Complete"), 0);
        EXPECT_EQ(Count("Tenza"), 0);
        EXPECT_FALSE(IsGameStarted());
    }
}

// With answerInitialize false the time runs out in the first wait, so authentication is never
// requested. With true the first wait is answered and the second one runs out, after one request.
struct TimeLimitCase {
    const char* name;
    bool answerInitialize;
    int expectedAuthenticateCalls;
};

TEST_F(FrameBStartupTest, EachPlatformWaitGivesUpAfterFifteenSeconds) {
    const TimeLimitCase cases[] = {{"initialize never answers", false, 0}, {"authenticate never answers", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Sets the call counts back to 0. This matters for StartUntilPlatformAsked, whose loop
        // ends as soon as initializeCalls is not 0: a count left from the first case would end it
        // before any frame had run. Assignment keeps the object's address, which UseFakes hands
        // over next.
        platform = FakePlatform();
        tutorial.plays.clear();
        UseFakes();
        StartUntilPlatformAsked();
        if (c.answerInitialize) {
            platform.onInitialized({"{}", true, ""});
            Step(2);
        }
        // The two advances bracket the limit: after 14.5 seconds the wait must still hold, and
        // after 15.5 it must have ended.
        engine::Engine::Advance(14.5f);
        EXPECT_TRUE(BusyOverlayShown());
        EXPECT_TRUE(tutorial.plays.empty());
        engine::Engine::Advance(1.0f);
        EXPECT_FALSE(BusyOverlayShown());
        // Giving up still leads on to the tutorial, once, but without the banner that a completed
        // sign-in shows.
        EXPECT_EQ(tutorial.plays.size(), 1u);
        EXPECT_EQ(platform.authenticateCalls, c.expectedAuthenticateCalls);
        EXPECT_EQ(platform.bannerCalls, 0);
    }
}

// The platform is still initialised without a network; only the authentication step is left out,
// and the tutorial follows directly. The flag is set before the start so that it holds whenever
// the routine reads it.
TEST_F(FrameBStartupTest, NoNetworkSkipsAuthentication) {
    network.unavailable = true;
    UseFakes();
    StartUntilPlatformAsked();
    platform.onInitialized({"{}", true, ""});
    Step(3);
    EXPECT_EQ(platform.authenticateCalls, 0);
    EXPECT_EQ(tutorial.plays.size(), 1u);
    EXPECT_FALSE(BusyOverlayShown());
}

// One object stands in for five services. The two Initialize overloads are told apart by their
// arguments: one takes the three login callbacks, the other the application id.
class RecordingClients final : public ILoginManager,
                               public IGameServiceManager,
                               public IRewardedVideoController,
                               public IAdClient,
                               public IAttributionClient {
public:
    std::function<void()> retry, needed, failed;
    int refused = 0, continued = 0, gamesInit = 0;
    std::vector<bool> videoEnabled;
    std::vector<std::string> adInits;
    bool adPause = false;
    std::vector<AttributionConfig> attributionStarts;
    void Initialize(std::function<void()> r, std::function<void()> n, std::function<void()> f) override {
        retry = std::move(r);
        needed = std::move(n);
        failed = std::move(f);
    }
    void OnRefused() override { ++refused; }
    void OnContinued() override { ++continued; }
    void InitializeWithoutCloudSave() override { ++gamesInit; }
    void SetEnabled(bool enabled) override { videoEnabled.push_back(enabled); }
    void SetAppPauseOnBackground(bool pause) override { adPause = pause; }
    void Initialize(const std::string& applicationId) override { adInits.push_back(applicationId); }
    void Start(const AttributionConfig& config) override { attributionStarts.push_back(config); }
};

TEST_F(FrameBStartupTest, CreationSetsUpClientsAndLoginPopupsAnswerTheLoginManager) {
    RecordingClients clients;
    StartupServices s;
    s.loginManager = &clients;
    s.gameServiceManager = &clients;
    s.rewardedVideo = &clients;
    s.adClient = &clients;
    s.attribution = &clients;
    SetStartupServices(s);
    StartGame();
    Step();  // the first scene is built at the end of the frame
    EXPECT_EQ(clients.gamesInit, 1);
    // SetEnabled has been called once, with false. The same vector is compared again after the
    // start-up, when a second call with true must have followed.
    EXPECT_EQ(clients.videoEnabled, std::vector<bool>{false});  // until step 1
    ASSERT_EQ(clients.attributionStarts.size(), 1u);
    const AttributionConfig& config = clients.attributionStarts.front();
    EXPECT_EQ(config.environment, "production");
    // Only the length of the token is checked, so a failure of this line does not print the token
    // itself.
    EXPECT_EQ(config.appToken.size(), 12u);
    EXPECT_FALSE(config.allowSuppressLogLevel);
    EXPECT_EQ(Count(config.appToken), 0);  // the token never reaches the log
    for (int i = 0; i < 120 && !IsGameStarted(); ++i) Step();
    ASSERT_TRUE(IsGameStarted());
    EXPECT_EQ(clients.videoEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(clients.adInits.size(), 1u);
    EXPECT_TRUE(clients.adPause);
    EXPECT_EQ(engine::FindObjectsOfType<AppMain>(true).size(), 1u);
    EXPECT_EQ(clients.gamesInit, 1);  // the reloaded first scene's root object did nothing

    // The expected refused and continued values are running totals over the three cases, not
    // counts per case: cancelling the first popup gives 1 and 0, OK on the second gives 1 and 1,
    // and OK on the third gives 1 and 2. The rows therefore depend on their order. The action is a
    // pointer to the callback that the login manager was given.
    struct Case {
        std::function<void()>* action;
        const char* textId;
        bool yesNo;
        bool pressOk;
        int refused, continued;
    } cases[] = {
        {&clients.retry, "Game_PopUpText_LoginFailReDo", true, false, 1, 0},
        {&clients.needed, "Game_PopUpText_RecommandLoginWarning", true, true, 1, 1},
        {&clients.failed, "Game_PopUpText_FinalLoginFail", false, true, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textId);
        (*c.action)();
        // The callback has just opened the popup, and yesNo tells which of the two kinds to look
        // at. The final failure offers no choice, so it uses the confirm popup.
        GamePopup& popup = c.yesNo ? GamePopup::Popup_YesNo() : GamePopup::Popup_Confirm();
        ASSERT_TRUE(popup.isOpen);
        EXPECT_EQ(popup.text->text, AppMain::GetText(c.textId));
        (c.pressOk ? popup.okButton : popup.calcelButton)->Click();
        Step(2);
        EXPECT_EQ(clients.refused, c.refused);
        EXPECT_EQ(clients.continued, c.continued);
    }
}

}  // namespace
