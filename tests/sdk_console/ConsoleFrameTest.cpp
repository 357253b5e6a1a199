// The console's frame: the opening sequence, the request flag, the client configuration, the main
// menu and screen switching, the shared log and the device information.
#include <optional>

#include "ConsoleTestSupport.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "sdk_console/ClientSetting.h"

namespace console_test {
namespace {

// One start of the console: the answers the fake plugin is given, followed by the state expected
// once they have been delivered.
struct Opening {
    const char* name;
    std::string init;
    // Empty also states an expectation: the start must then stop after the initialisation and
    // never ask for the automatic login.
    std::optional<std::string> persist;  // the automatic login's answer, when it is asked
    int gamesService;                     // what the plugin reports: 1 is in use
    std::string log;                      // "" with `logIsPersist`: the login answer's masked text
    // When set, `log` is ignored and `persist` must hold a value, because the expected text is
    // computed from it.
    bool logIsPersist;
    bool initialized;
    int account;
    bool flagAfter;  // a request still waits (the games-service connection)
};

// Plays the start answer by answer: the first frame sends the initialisation, its success leads to
// the automatic login, and a successful login leads to the games-service connection when the
// plugin reports 1. A failure at one stage keeps the later stages from being requested.
TEST_F(ConsoleTest, OpeningSequenceFollowsTheAnswers) {
    const std::string failedLogin = Answer(tenza::TenzaError::SDK_3RDPARTY_AUTH_NO_AUTOLOGIN, 0);
    const std::string login = Answer(1, 1, 31337);
    // The log tells the outcomes apart. A successful login replaces the initialisation message
    // with its own masked answer, while a failed one is added below that message after
    // "PersistLogin: ". A failed login still leaves the SDK initialised, with account 0.
    const Opening cases[] = {
        {"init fails", R"({"ResultCode":100101,"ErrorDescription":"bad config"})", std::nullopt, 0,
         "SDK Initialized Fail Error:bad config", false, false, 0, false},
        {"init and login succeed", kSuccess, login, 0, "", true, true, 31337, false},
        {"login succeeds, games service in use", kSuccess, login, 1, "", true, true, 31337, true},
        {"automatic login fails", kSuccess, failedLogin, 0,
         "SDK Initialized Success!\nPersistLogin: " + Masked(failedLogin), false, true, 0, false},
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test has already run SetUp for this test and will run TearDown after it, so
        // tearing down first keeps the pairs matched and gives each case a fresh fixture.
        TearDown();
        SetUp();
        java_ = UseFakeJava();
        // The plugin's answers are prepared before the console exists, since the start already
        // asks for them. GOOGLE is the provider expected in the record after a successful login.
        java_->texts["getLastLoginProvider"] = "GOOGLE";
        java_->integer = c.gamesService;
        MakeConsole();
        // One frame of a sixtieth of a second is enough for the start to send "initialize" and
        // raise the request flag.
        engine::Engine::Step(1.0f / 60.0f);
        EXPECT_TRUE(log_.Contains("Start this nameMain"));
        ASSERT_TRUE(Called("initialize"));
        EXPECT_TRUE(Utils::RequestedAPI());
        Deliver(TenzaReceiver::Initialize, c.init);
        // The deep link handler is tied to the same condition as the login: both are called after
        // a successful initialisation and neither after a failed one.
        EXPECT_EQ(Called("persistLogin"), c.persist.has_value());
        EXPECT_EQ(Called("registerDeepLinkHandler"), c.persist.has_value());
        if (c.persist) {
            // The flag is up again although the first answer has arrived, because the automatic
            // login is now the request that waits.
            EXPECT_TRUE(Utils::RequestedAPI());
            EXPECT_EQ(mainScreen_->LogText, "SDK Initialized Success!");
            Deliver(TenzaReceiver::PersistLogin, *c.persist);
        }
        EXPECT_EQ(mainScreen_->LogText, c.logIsPersist ? Masked(*c.persist) : c.log);
        // The log view must show the same text as the main screen in each outcome, failures
        // included.
        EXPECT_EQ(resultLog_->LogText, mainScreen_->LogText);
        auto& record = TenzaGameStatus::GetInstance();
        EXPECT_EQ(record.SDKInitialized(), c.initialized);
        EXPECT_EQ(record.GameAccountNo(), c.account);
        // The provider is checked only with an account, as no provider is expected from a start
        // that did not log in.
        if (c.account) EXPECT_EQ(record.CurLoginProviderType(), tenza::LoginProviderType::GOOGLE);
        // The connection's answer is never delivered here, so its request flag is still up at the
        // end. That is why one field serves both checks.
        EXPECT_EQ(Called("connectPlayGameService"), c.flagAfter);
        EXPECT_EQ(Utils::RequestedAPI(), c.flagAfter);
        // The controls were last drawn before the answers came, so another pass is needed before
        // reading them.
        Pass();
        const ConsoleControl* init = gui_.Find("SDK Initialize");
        ASSERT_NE(init, nullptr);
        // The button needs both an uninitialised SDK and no waiting request. Of the four cases
        // only the failed initialisation leaves it enabled, so the user can try again.
        EXPECT_EQ(init->enabled, !c.initialized && !c.flagAfter);
    }
}

// Raises the flag by hand on each listed screen, with no plugin call involved, and checks that the
// buttons go dead and come back exactly as many as before.
TEST_F(ConsoleTest, WhileARequestWaitsEveryButtonIsDisabledButTextAreasAreNot) {
    StartLoggedIn();
    for (Status screen : {Status::MainScreen, Status::LoginScreen, Status::PushScreen, Status::ContentScreen,
                          Status::LogScreen, Status::ChangeLocationScreen, Status::PlayGameServiceScreen,
                          Status::GameCenterScreen, Status::ServiceCodesScreen}) {
        SCOPED_TRACE(static_cast<int>(screen));
        Show(screen);
        // The count before the request must be above zero, or the empty list during the request
        // would prove nothing.
        const size_t enabledBefore = Enabled().size();
        EXPECT_GT(enabledBefore, 0u);
        // The token ties the end of a request to its beginning. Finishing returns true here
        // because no other request has taken its place.
        const uint64_t token = Utils::BeginRequest("probe");
        Pass();
        EXPECT_TRUE(Enabled().empty());
        // Text areas stay usable so that input can be typed while an answer is awaited. Screens
        // without one pass this loop trivially.
        for (const auto& control : gui_.controls())
            if (control.kind == ConsoleControlKind::TextArea) EXPECT_TRUE(control.enabled);
        EXPECT_TRUE(Utils::FinishRequest(token));
        Pass();
        EXPECT_EQ(Enabled().size(), enabledBefore);
    }
}

// Goes through the ways a request can end, one after the other on the same console. Each part must
// leave the flag down, because the next press needs enabled buttons.
TEST_F(ConsoleTest, RequestGateAnswersTimeOutsLateAnswersAndThrowingCalls) {
    StartLoggedIn();
    Show(Status::PushScreen);

    // An answer releases the buttons and shows its text.
    ASSERT_EQ(Press("Regist Device"), RecordingConsoleGui::Outcome::Done);
    EXPECT_TRUE(Utils::RequestedAPI());
    EXPECT_TRUE(Enabled().empty());
    // The last argument adds a raw JSON fragment to the answer, here a token that must not reach
    // the log in clear.
    const std::string answer = Answer(1, 1, 0, R"(,"token":"abcdef")");
    Deliver(TenzaReceiver::RegistDevice, answer);
    EXPECT_FALSE(Utils::RequestedAPI());
    EXPECT_EQ(mainScreen_->LogText, Masked(answer));
    // Searching for the raw value as well catches a masking function that lets it through, which
    // the comparison with Masked alone would miss.
    EXPECT_EQ(mainScreen_->LogText.find("abcdef"), std::string::npos);

    // No answer: released at the deadline, and the log says which request.
    ASSERT_EQ(Press("Delete Device"), RecordingConsoleGui::Outcome::Done);
    // The test moves the clock itself. With the deadline of 10 s, the request still waits at 9.5 s
    // and is released at exactly 10 s, so the boundary belongs to the timeout.
    now_ += Utils::kAnswerDeadlineSeconds - 0.5;
    Pass();
    EXPECT_TRUE(Utils::RequestedAPI());
    now_ += 0.5;
    Pass();
    EXPECT_FALSE(Utils::RequestedAPI());
    EXPECT_EQ(mainScreen_->LogText, "No answer to \"Delete Device\" after 10 s");
    EXPECT_TRUE(log_.Contains("Console log: No answer to \"Delete Device\" after 10 s"));

    // The late answer arrives while a newer request waits: shown, but the newer flag stays.
    ASSERT_EQ(Press("Regist Tag"), RecordingConsoleGui::Outcome::Done);
    // This answers "Delete Device", whose request has already timed out. Its text is still shown,
    // but only the answer to "Regist Tag" may lower the flag that "Regist Tag" raised.
    Deliver(TenzaReceiver::DeleteDevice, Answer(1, 1, 0, R"(,"late":true)"));
    EXPECT_TRUE(Utils::RequestedAPI());
    EXPECT_NE(mainScreen_->LogText.find("late"), std::string::npos);
    Deliver(TenzaReceiver::RegistTag, kSuccess);
    EXPECT_FALSE(Utils::RequestedAPI());

    // A call that throws clears the flag at once.
    java_->failing = "deleteTag";
    // The press itself still ends normally: the exception is caught on the way and turned into a
    // log text naming the button and the failing method. Without clearing the flag, the buttons
    // would stay disabled until the deadline.
    ASSERT_EQ(Press("Delete Tag"), RecordingConsoleGui::Outcome::Done);
    EXPECT_FALSE(Utils::RequestedAPI());
    EXPECT_EQ(mainScreen_->LogText, "\"Delete Tag\" failed: java.lang.RuntimeException in deleteTag");

    // Game Center does not exist on this bridge.
    Show(Status::GameCenterScreen);
    ASSERT_EQ(Press("Reset Achievements"), RecordingConsoleGui::Outcome::Done);
    EXPECT_FALSE(Utils::RequestedAPI());
    // A search with rfind from position 0 tests for a prefix, so the wording after "failed: " is
    // left open.
    EXPECT_EQ(mainScreen_->LogText.rfind("\"Reset Achievements\" failed: ", 0), 0u) << mainScreen_->LogText;
}

// A plugin answer can outlive the console that asked for it. Delivering it then must neither crash
// nor write a console log line.
TEST_F(ConsoleTest, AnswerAfterTheConsoleIsGoneIsDropped) {
    StartLoggedIn();
    Show(Status::PushScreen);
    ASSERT_EQ(Press("LocalPushIDList"), RecordingConsoleGui::Outcome::Done);
    // Destroyed at once and not at the end of a frame, so the console is really gone when the
    // answer comes. From here on the test looks at the captured log and no longer at the screen
    // object.
    engine::DestroyImmediate(main_);
    Deliver(TenzaReceiver::LocalPushIDList, kSuccess);
    EXPECT_FALSE(log_.Contains("Console log: " + Masked(kSuccess)));
}

// Checks the configuration twice: as the value built from defaults and stored choices, and as the
// text that a complete start hands to the plugin.
TEST_F(ConsoleTest, ClientConfigKeysDefaultsAndStoredChoicesWithoutTheSecretInAnyLog) {
    // Collects the keys in iteration order, so that a key added, dropped or moved makes the
    // comparison fail.
    auto keys = [](const tenza::TenzaJSONNode& config) {
        std::vector<std::string> out;
        for (auto it = config.begin(); it != config.end(); ++it) out.push_back(it.key());
        return out;
    };
    const auto defaults = MainScreen::clientConfig();
    EXPECT_EQ(keys(defaults), (std::vector<std::string>{"CLIENT_ID", "CLIENT_SECRET", "SERVICE_CODE",
                                                        "SERVER_MODE", "TENZA_REGION", "STORE_TYPE"}));
    EXPECT_EQ(defaults["CLIENT_ID"], ClientSetting::CLIENT_ID());
    EXPECT_EQ(defaults["CLIENT_SECRET"], ClientSetting::CLIENT_SECRET());
    EXPECT_EQ(defaults["SERVICE_CODE"], "SVC000");
    EXPECT_EQ(defaults["SERVER_MODE"], "SERVER_ALPHA");
    EXPECT_EQ(defaults["TENZA_REGION"], "KR");
    EXPECT_EQ(defaults["STORE_TYPE"], "playstore");
    EXPECT_EQ(ClientSetting::CLIENT_SECRET().size(), 36u);

    // The function is called again after these writes and must read the stored choices at that
    // moment. Of the two calls, only the second sees SVC999 and GLOBAL.
    engine::Prefs::SetString("SERVICE_CODE", "SVC999");
    engine::Prefs::SetString("TENZA_REGION", "GLOBAL");
    const auto changed = MainScreen::clientConfig();
    EXPECT_EQ(changed["SERVICE_CODE"], "SVC999");
    EXPECT_EQ(changed["TENZA_REGION"], "GLOBAL");

    // The whole start over the simulated plugin: the configuration goes out, the secret is never logged.
    UseSimulatedPlugin(std::chrono::milliseconds(0));
    MakeConsole();
    // The account is awaited before the flag. The flag is also down before the first frame, so
    // waiting for it first could succeed before the start had begun.
    ASSERT_TRUE(StepUntil([] { return TenzaGameStatus::GetInstance().GameAccountNo() != 0; }));
    ASSERT_TRUE(StepUntil([] { return !Utils::RequestedAPI(); }));
    const auto* init = LastCall("initialize");
    ASSERT_NE(init, nullptr);
    // Compared as parsed JSON, so that spacing in the text sent to the plugin does not matter. The
    // secret is part of this comparison: it must reach the plugin even though it is kept out of
    // the log.
    EXPECT_EQ(tenza::TenzaJSONNode::parse(std::get<std::string>(init->args.at(0))), changed);
    // Proves that the configuration was logged at all. Otherwise the search for the secret below
    // could pass just because nothing had been written.
    EXPECT_TRUE(log_.Contains("\"TENZA_REGION\":\"GLOBAL\""));
    for (const auto& [level, line] : log_.lines())
        EXPECT_EQ(line.find(ClientSetting::CLIENT_SECRET()), std::string::npos) << line;
}

// The menu grows from four entries to nine once the SDK is initialised. The second half then
// enters and leaves each screen the menu offers and looks at the log both ways.
TEST_F(ConsoleTest, MenuBeforeAndAfterInitialisationAndEverySwitchClearsTheLog) {
    java_ = UseFakeJava();
    MakeConsole();
    engine::Engine::Step(1.0f / 60.0f);
    // A failed initialisation keeps the short menu on screen, with all of its entries enabled,
    // including the one that tries again.
    Deliver(TenzaReceiver::Initialize, R"({"ResultCode":100105,"ErrorDescription":"offline"})");
    Pass();
    EXPECT_EQ(gui_.ButtonLabels(), (std::vector<std::string>{"SDK Initialize", "Device Info", "Change TENZA Region",
                                                             "Change Service Code (Multi)"}));
    EXPECT_EQ(Enabled(), gui_.ButtonLabels());

    // The button initialises without the automatic login.
    ASSERT_EQ(Press("SDK Initialize"), RecordingConsoleGui::Outcome::Done);
    Deliver(TenzaReceiver::Initialize, kSuccess);
    EXPECT_EQ(mainScreen_->LogText, "SDK Initialized Success!");
    // This holds for the whole test and not just for the button: the failed start before it never
    // got as far as the automatic login.
    EXPECT_FALSE(Called("persistLogin"));
    Pass();
    const std::vector<std::string> full = {"SDK Initialize", "Push", "User", "Content", "LOG", "PlayGameService",
                                           "Device Info", "Change TENZA Region", "Change Service Code (Multi)"};
    EXPECT_EQ(gui_.ButtonLabels(), full);
    // Skips the first entry, "SDK Initialize", which stays visible after success but is disabled.
    EXPECT_EQ(Enabled(), std::vector<std::string>(full.begin() + 1, full.end()));

    // A menu entry, the screen it opens, the label of that screen's return button, and whether the
    // return leaves the log alone. The label is listed because the "User" screen words it
    // differently.
    struct Switch {
        const char* entry;
        Status screen;
        const char* back;
        bool backKeepsLog;
    };
    const Switch switches[] = {
        {"Push", Status::PushScreen, "Return Main", false},
        {"User", Status::LoginScreen, "Return to Main", false},
        {"Content", Status::ContentScreen, "Return Main", false},
        {"LOG", Status::LogScreen, "Return Main", false},
        {"PlayGameService", Status::PlayGameServiceScreen, "Return Main", true},
        {"Change TENZA Region", Status::ChangeLocationScreen, "Return Main", false},
        {"Change Service Code (Multi)", Status::ServiceCodesScreen, "Return Main", false},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.entry);
        // Text is written before each switch so that an empty log afterwards means it was cleared,
        // not that it had been empty all along.
        mainScreen_->WriteLog("before", false);
        ASSERT_EQ(Press(s.entry), RecordingConsoleGui::Outcome::Done);
        EXPECT_EQ(mainScreen_->CurrentScreen, s.screen);
        EXPECT_EQ(mainScreen_->LogText, "");
        mainScreen_->WriteLog("on the screen", false);
        // Returning also prepares the next round, whose entry can be pressed only from the main
        // menu.
        ASSERT_EQ(Press(s.back), RecordingConsoleGui::Outcome::Done);
        EXPECT_EQ(mainScreen_->CurrentScreen, Status::MainScreen);
        EXPECT_EQ(mainScreen_->LogText, s.backKeepsLog ? "on the screen" : "");
    }
    // No menu entry leads to Game Center; its return keeps the log too.
    Show(Status::GameCenterScreen);
    // Written after the screen is shown, so only the return button could remove it.
    mainScreen_->WriteLog("kept", false);
    ASSERT_EQ(Press("Return Main"), RecordingConsoleGui::Outcome::Done);
    EXPECT_EQ(mainScreen_->CurrentScreen, Status::MainScreen);
    EXPECT_EQ(mainScreen_->LogText, "kept");
}

// The second argument chooses between replacing (false) and appending (true). Appending adds no
// separator: "A\nline" and "B" give "A\nlineB".
TEST_F(ConsoleTest, WriteLogReplacesAppendsAndMirrors) {
    java_ = UseFakeJava();
    MakeConsole();
    mainScreen_->WriteLog("A\nline", false);
    mainScreen_->WriteLog("B", true);
    EXPECT_EQ(mainScreen_->LogText, "A\nlineB");
    EXPECT_EQ(resultLog_->LogText, "A\nlineB");
    // The engine log gets the line break as a backslash and an n, which keeps a text of several
    // lines in one log entry.
    EXPECT_TRUE(log_.Contains("Console log: A\\nlineB"));

    // Without the log view the text is kept and nothing breaks.
    engine::DestroyImmediate(resultLog_->gameObject());
    mainScreen_->WriteLog("C", false);
    mainScreen_->WriteLog("D", true);
    EXPECT_EQ(mainScreen_->LogText, "CD");
}

// Builds the expected text from the plugin's method names: the fake answers a text call with "text
// of " and the method's name, so a value printed under the wrong label is noticed.
TEST_F(ConsoleTest, DeviceInfoWritesThirteenLines) {
    StartLoggedIn();
    // The service code is the one value that comes from the stored choice and not from the plugin.
    engine::Prefs::SetString("SERVICE_CODE", "SVC999");
    ASSERT_EQ(Press("Device Info"), RecordingConsoleGui::Outcome::Done);
    const std::string& text = mainScreen_->LogText;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines;
    // The split relies on the closing newline checked above: each search then finds an end, and no
    // empty piece is left after the last line.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Service Code:", "SVC999"},      {"SDK Version:", "getSDKVersion"}, {"App Version:", "getAppVersion"},
        {"OS Type:", "getOSType"},        {"OS Version:", "getOSVersion"},   {"UUID:", "getUUID"},
        {"ADID:", "getADID"},             {"Country Code:", "getCountryCode"},
        {"Language Code:", "getLanguageCode"}, {"Timezone:", "getTimezone"}, {"LocalTime:", "getLocalTime"},
        {"Client IP:", "getClientIP"},    {"Model Name:", "getModelName"},
    };
    // A fatal check, because the loop below uses the same index in both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string value = i == 0 ? expected[i].second : "text of " + expected[i].second;
        EXPECT_EQ(lines[i], expected[i].first + value);
    }
    // The fake's answer for the device token would contain this method name, so its absence shows
    // that the token is not among the values listed.
    EXPECT_EQ(text.find("getDeviceToken"), std::string::npos);
}

}  // namespace
}  // namespace console_test

namespace console_test {
namespace {

// A choice takes effect at the next start, so pressing one must store it and then ask the
// application to quit.
TEST_F(ConsoleTest, RegionAndServiceChoicesAreStoredAndQuit) {
    struct Choice {
        Status screen;
        const char* button;
        const char* key;
        const char* value;
    };
    const Choice choices[] = {
        {Status::ChangeLocationScreen, "KR", "TENZA_REGION", "KR"},
        {Status::ChangeLocationScreen, "GLOBAL", "TENZA_REGION", "GLOBAL"},
        {Status::ServiceCodesScreen, "SVC000 (Single)", "SERVICE_CODE", "SVC000"},
        {Status::ServiceCodesScreen, "SVC999 (Multi)", "SERVICE_CODE", "SVC999"},
    };
    StartLoggedIn();
    Show(Status::ChangeLocationScreen);
    // Nothing has been stored yet, so the label shows the default region.
    EXPECT_EQ(gui_.LabelTexts().at(0), "TENZA Region:KR");
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.button);
        // Key and quit request are reset for each choice, so that both checks can be met only by
        // the press that follows and not by an earlier round.
        engine::Prefs::DeleteKey(c.key);
        engine::Application::ResetQuit();
        Show(c.screen);
        ASSERT_EQ(Press(c.button), RecordingConsoleGui::Outcome::Done);
        EXPECT_TRUE(engine::Application::IsQuitRequested());
        engine::Prefs::Reload();  // what the next start reads
        EXPECT_EQ(engine::Prefs::GetString(c.key), c.value);
    }
    // The request to quit belongs to the application and not to this fixture, so it is cleared
    // before the test ends.
    engine::Application::ResetQuit();
    // Both keys hold the later of their two choices, and the configuration for the next start
    // picks them up.
    EXPECT_EQ(MainScreen::clientConfig()["TENZA_REGION"], "GLOBAL");
    EXPECT_EQ(MainScreen::clientConfig()["SERVICE_CODE"], "SVC999");
}

// Samples one control of each style instead of measuring them all. On the push screen an operation
// button is 70 high and the return button 80.
TEST_F(ConsoleTest, ControlsHaveTheirSizesAndFontSizes) {
    StartLoggedIn();
    struct Size {
        Status screen;
        const char* label;
        ConsoleControlKind kind;
        engine::Vector2 size;
        int fontSize;
    };
    const Size sizes[] = {
        {Status::MainScreen, "Push", ConsoleControlKind::Button, {500, 80}, 30},
        {Status::PushScreen, "Regist Device", ConsoleControlKind::Button, {500, 70}, 30},
        {Status::PushScreen, "Return Main", ConsoleControlKind::Button, {500, 80}, 30},
        {Status::LogScreen, "Send Log Input:", ConsoleControlKind::Label, {500, 50}, 20},
        {Status::LogScreen, "", ConsoleControlKind::TextArea, {500, 100}, 30},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.label);
        Show(s.screen);
        const ConsoleControl* control = gui_.Find(s.label, s.kind);
        // Fatal, since the pointer is used right below.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->size, s.size);
        EXPECT_EQ(control->fontSize, s.fontSize);
    }
    // The log view: the bottom strip, its text at 25.
    const auto& controls = gui_.controls();
    // The log view is drawn along with whichever screen is shown, so it is looked up by kind in
    // the controls of the last screen from the loop.
    auto area = std::find_if(controls.begin(), controls.end(),
                             [](const ConsoleControl& c) { return c.kind == ConsoleControlKind::ScrollArea; });
    // Checked before moving on, because stepping past the end would be invalid. The control after
    // the scroll area is the text drawn inside it.
    ASSERT_NE(area, controls.end());
    EXPECT_EQ(area->size, engine::Vector2(763, 195));
    ASSERT_NE(area + 1, controls.end());
    EXPECT_EQ((area + 1)->fontSize, 25);
    EXPECT_EQ((area + 1)->label, resultLog_->LogText);
}

}  // namespace
}  // namespace console_test
