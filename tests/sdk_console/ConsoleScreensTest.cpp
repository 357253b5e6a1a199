// The operation screens: the account state machine, the coupon, the Play Games enable rules and
// the push and content requests.
#include <functional>

#include "ConsoleTestSupport.h"
#include "sdk_console/ClientSetting.h"

namespace console_test {
namespace {

using P = tenza::LoginProviderType;

// "FACEBOOK+" a settled entry, "NAVER-" a pending one.
std::string Partners(const LoginScreen& screen) {
    std::string out;
    // Keeps the order of the list and puts a comma before each entry except the first, as in
    // "FACEBOOK+,NAVER-".
    for (const auto& p : screen.addPartners) out += (out.empty() ? "" : ",") + ProviderMemberName(p.type) + (p.isEnd ? "+" : "-");
    return out;
}

// The three sets of enabled buttons on the account screen, in drawing order, because they are
// compared with the whole list and not searched.
const std::vector<std::string> kLoggedOut = {"Login", "Return to Main"};
const std::vector<std::string> kLoggedIn = {"Logout", "Logout (Last type)", "Disconnect", "Change Partner",
                                            "Add Partner", "Me", "Return to Main"};
// While a partner is pending, the account actions are blocked, logout included. It has to be
// overwritten, loaded or cancelled first.
const std::vector<std::string> kPending = {"Overwrite Partner", "Load Partner", "Cancel Partner", "Return to Main"};

// One step of a continuous story: the labels to press, the answer to deliver, and the full state
// expected afterwards. A step starts from the state the previous one left, so the order of the
// table matters.
struct AccountStep {
    const char* name;
    std::vector<std::string> presses;
    std::optional<TenzaReceiver> receiver;  // the answer's receiver, when one is given
    std::string answer;
    std::vector<std::string> enabled;
    int account;
    P provider;
    std::string partners;
    std::string info;  // the partner label
};

// Drives the account screen through login, partner and logout requests, and after each answer
// compares the buttons, the stored record, the partner list and both labels.
TEST_F(ConsoleTest, AccountStateMachine) {
    StartLoggedIn();
    // The helper leaves an account logged in. Clearing the record by hand gives a logged-out start
    // while the SDK stays initialised.
    TenzaGameStatus::UpdateGameAccountNo(0);
    TenzaGameStatus::SelectLoginProvider(P::NONE);
    Show(Status::LoginScreen);
    auto* login = main_->GetComponent<LoginScreen>();
    // Two kinds of refusal. The first has 1 as its first code and the error in the second, the
    // other has a failing ResultCode and an empty Response. Both must leave the account as it was.
    const std::string refused = Answer(1, tenza::TenzaError::GAMEACCOUNT_STATUS_CHANGE_FAILED);
    const std::string failed = R"({"ResultCode":100201,"ErrorDescription":"no","Response":{}})";
    // Adding a partner answered with 90130 or 90131 leaves it pending with the other account's
    // number. Naver pending with 55555 shows the outcomes: a failed overwrite drops it and keeps
    // account 12345, a successful one settles it and moves to 55555 with GOOGLE still the
    // provider. Loading Twitter with 66666 instead makes TWITTER the provider and empties the
    // list. Cancelling drops the pending entry even when the answer is a failure. The last-type
    // logout takes the newest partner first and the account itself only when no partner is left.
    const AccountStep steps[] = {
        {"logged out", {}, {}, "", kLoggedOut, 0, P::NONE, "", "3rd Party Info : {  }"},
        {"login 12345", {"Login", "Google"}, TenzaReceiver::Login, Answer(1, 1, 12345), kLoggedIn, 12345, P::GOOGLE, "",
         "3rd Party Info : { GOOGLE }"},
        {"add answered 1", {"Add Partner", "Facebook"}, TenzaReceiver::AddPartner, Answer(1, 1, 12345), kLoggedIn, 12345,
         P::GOOGLE, "FACEBOOK+", "3rd Party Info : { GOOGLE,FACEBOOK }"},
        {"add answered 90130", {"Add Partner", "Naver"}, TenzaReceiver::AddPartner, Answer(1, 90130, 55555), kPending,
         12345, P::GOOGLE, "FACEBOOK+,NAVER-", "3rd Party Info : { GOOGLE,FACEBOOK }"},
        {"overwrite fails", {"Overwrite Partner"}, TenzaReceiver::OverwritePartner, refused, kLoggedIn, 12345, P::GOOGLE,
         "FACEBOOK+", "3rd Party Info : { GOOGLE,FACEBOOK }"},
        {"add answered 90131", {"Add Partner", "Naver"}, TenzaReceiver::AddPartner, Answer(1, 90131, 55555), kPending,
         12345, P::GOOGLE, "FACEBOOK+,NAVER-", "3rd Party Info : { GOOGLE,FACEBOOK }"},
        {"overwrite succeeds", {"Overwrite Partner"}, TenzaReceiver::OverwritePartner, kSuccess, kLoggedIn, 55555,
         P::GOOGLE, "FACEBOOK+,NAVER+", "3rd Party Info : { GOOGLE,FACEBOOK,NAVER }"},
        {"add pending again", {"Add Partner", "Twitter"}, TenzaReceiver::AddPartner, Answer(1, 90130, 66666), kPending,
         55555, P::GOOGLE, "FACEBOOK+,NAVER+,TWITTER-", "3rd Party Info : { GOOGLE,FACEBOOK,NAVER }"},
        {"load fails", {"Load Partner"}, TenzaReceiver::LoadPartner, failed, kLoggedIn, 55555, P::GOOGLE,
         "FACEBOOK+,NAVER+", "3rd Party Info : { GOOGLE,FACEBOOK,NAVER }"},
        {"add pending for load", {"Add Partner", "Twitter"}, TenzaReceiver::AddPartner, Answer(1, 90130, 66666), kPending,
         55555, P::GOOGLE, "FACEBOOK+,NAVER+,TWITTER-", "3rd Party Info : { GOOGLE,FACEBOOK,NAVER }"},
        {"load succeeds", {"Load Partner"}, TenzaReceiver::LoadPartner, kSuccess, kLoggedIn, 66666, P::TWITTER, "",
         "3rd Party Info : { TWITTER }"},
        {"add pending for cancel", {"Add Partner", "Line"}, TenzaReceiver::AddPartner, Answer(1, 90130, 77777), kPending,
         66666, P::TWITTER, "LINE-", "3rd Party Info : { TWITTER }"},
        {"cancel answered with a failure", {"Cancel Partner"}, TenzaReceiver::CancelPartner, failed, kLoggedIn, 66666,
         P::TWITTER, "", "3rd Party Info : { TWITTER }"},
        {"add refused", {"Add Partner", "Line"}, TenzaReceiver::AddPartner, refused, kLoggedIn, 66666, P::TWITTER, "",
         "3rd Party Info : { TWITTER }"},
        {"add settled", {"Add Partner", "Line"}, TenzaReceiver::AddPartner, Answer(1, 1, 66666), kLoggedIn, 66666,
         P::TWITTER, "LINE+", "3rd Party Info : { TWITTER,LINE }"},
        {"last-type logout refused", {"Logout (Last type)"}, TenzaReceiver::LogoutType, refused, kLoggedIn, 66666,
         P::TWITTER, "LINE+", "3rd Party Info : { TWITTER,LINE }"},
        {"last-type logout of the partner", {"Logout (Last type)"}, TenzaReceiver::LogoutType, kSuccess, kLoggedIn,
         66666, P::TWITTER, "", "3rd Party Info : { TWITTER }"},
        {"last-type logout of the account", {"Logout (Last type)"}, TenzaReceiver::LogoutType, kSuccess, kLoggedOut, 0,
         P::NONE, "", "3rd Party Info : {  }"},
        {"login as guest", {"Login", "Guest"}, TenzaReceiver::Login, Answer(1, 1, 12345), kLoggedIn, 12345, P::GUEST, "",
         "3rd Party Info : { GUEST }"},
        {"add for logout", {"Add Partner", "Facebook"}, TenzaReceiver::AddPartner, Answer(1, 1, 12345), kLoggedIn, 12345,
         P::GUEST, "FACEBOOK+", "3rd Party Info : { GUEST,FACEBOOK }"},
        {"logout refused", {"Logout"}, TenzaReceiver::Logout, refused, kLoggedIn, 12345, P::GUEST, "FACEBOOK+",
         "3rd Party Info : { GUEST,FACEBOOK }"},
        {"logout", {"Logout"}, TenzaReceiver::Logout, kSuccess, kLoggedOut, 0, P::NONE, "", "3rd Party Info : {  }"},
        {"login failed", {"Login", "Naver"}, TenzaReceiver::Login, failed, kLoggedOut, 0, P::NONE, "",
         "3rd Party Info : {  }"},
        {"login as zorbel", {"Login", "Zorbel"}, TenzaReceiver::Login, Answer(1, 1, 12345), kLoggedIn, 12345, P::ZORBEL, "",
         "3rd Party Info : { ZORBEL }"},
        {"change partner", {"Change Partner", "Zorbel JP"}, TenzaReceiver::ChangePartner, Answer(1, 1, 23456), kLoggedIn,
         23456, P::ZORBEL_JP, "", "3rd Party Info : { ZORBEL_JP }"},
        {"me", {"Me"}, TenzaReceiver::GetAccountInfo, kSuccess, kLoggedIn, 23456, P::ZORBEL_JP, "",
         "3rd Party Info : { ZORBEL_JP }"},
        {"disconnect", {"Disconnect"}, TenzaReceiver::Disconnect, kSuccess, kLoggedOut, 0, P::NONE, "",
         "3rd Party Info : {  }"},
    };
    for (const AccountStep& s : steps) {
        SCOPED_TRACE(s.name);
        // An action that needs a provider takes two presses: the first opens the choice of
        // providers and the second picks one.
        for (const auto& label : s.presses) ASSERT_EQ(Press(label), RecordingConsoleGui::Outcome::Done) << label;
        // Picking a provider must close the choice again before the answer arrives, so that the
        // normal buttons are back whatever the answer says.
        EXPECT_EQ(login->mode, LoginScreen::UIMode::NORMAL);
        if (s.receiver) {
            // Provider choices go out without the flag; account requests with it.
            EXPECT_EQ(Utils::RequestedAPI(), s.presses.size() == 1);
            Deliver(*s.receiver, s.answer);
            EXPECT_EQ(mainScreen_->LogText, Masked(s.answer));
        }
        // Holds for each kind of answer: a refusal must release the buttons just as a success
        // does.
        EXPECT_FALSE(Utils::RequestedAPI());
        Pass();
        auto& record = TenzaGameStatus::GetInstance();
        EXPECT_EQ(Enabled(), s.enabled);
        EXPECT_EQ(record.GameAccountNo(), s.account);
        EXPECT_EQ(record.CurLoginProviderType(), s.provider);
        EXPECT_EQ(Partners(*login), s.partners);
        const auto labels = gui_.LabelTexts();
        // Fatal, because the first two labels are read by index below.
        ASSERT_GE(labels.size(), 2u);
        // The wording depends on the account number alone: 0 reads "Not logged in", any other
        // number in the table "Logged in".
        EXPECT_EQ(labels[0], std::string("Status : ") + (s.account ? "Logged in" : "Not logged in") +
                                 ", Account No : " + std::to_string(s.account));
        // The label names the login provider and the settled partners only. With
        // "FACEBOOK+,NAVER-" it still reads GOOGLE,FACEBOOK.
        EXPECT_EQ(labels[1], s.info);
    }
}

// The state machine test looks at results; this one looks at what is sent to the plugin for the
// requests that depend on stored state.
TEST_F(ConsoleTest, AccountRequestsCarryTheirArguments) {
    StartLoggedIn(4242);
    Show(Status::LoginScreen);
    ASSERT_EQ(Press("Add Partner"), RecordingConsoleGui::Outcome::Done);
    ASSERT_EQ(Press("Line"), RecordingConsoleGui::Outcome::Done);
    Deliver(TenzaReceiver::AddPartner, Answer(1, 1, 4242));
    EXPECT_TRUE(log_.Contains("Add Type : LINE"));
    ASSERT_EQ(Press("Logout (Last type)"), RecordingConsoleGui::Outcome::Done);
    const auto* call = LastCall("logoutType");
    ASSERT_NE(call, nullptr);
    // The call names the account and the partner added last. LINE goes out as the code PTN011, not
    // under its member name.
    EXPECT_EQ(call->args, (platform::JavaArgs{sdk_test::I(4242), sdk_test::S("PTN011")}));
    // Lowers the flag, without which the next button could not be pressed.
    Deliver(TenzaReceiver::LogoutType, kSuccess);

    // A load asks for the newest pending account.
    auto* login = main_->GetComponent<LoginScreen>();
    // The entry is put into the list directly instead of through an answer. Left at its default,
    // it counts as pending, which is what enables "Load Partner".
    LoginScreen::AddPartner pending;
    pending.type = P::NAVER;
    pending.gameAccountNo = 999;
    login->addPartners.push_back(pending);
    // The buttons follow the list only when they are drawn again.
    Pass();
    ASSERT_EQ(Press("Load Partner"), RecordingConsoleGui::Outcome::Done);
    call = LastCall("loadPartner");
    ASSERT_NE(call, nullptr);
    // The number is the pending partner's 999, not the 4242 that is logged in.
    EXPECT_EQ(call->args, (platform::JavaArgs{sdk_test::I(999)}));
}

// Follows the coupon from the random bytes to the text its closing leaves in the log, including
// the case where no bytes can be had.
TEST_F(ConsoleTest, CouponNonceAndClosedAnswers) {
    // The first byte is the low one: 0x34 + 0x12 * 256 = 52 + 4608 = 4660, which is 0x1234.
    EXPECT_EQ(ContentsScreen::NonceFromBytes(0x34, 0x12), 0x1234);
    // Two full bytes give the largest nonce, 255 + 255 * 256 = 65535. It must not turn negative.
    EXPECT_EQ(ContentsScreen::NonceFromBytes(0xFF, 0xFF), 65535);
    StartLoggedIn();
    Show(Status::ContentScreen);
    // A fixed source makes the nonce predictable. It has to fill exactly two bytes, and its return
    // value tells whether it did.
    ContentsScreen::SetRandomSource([](unsigned char* out, std::size_t size) {
        EXPECT_EQ(size, 2u);
        out[0] = 0x34;
        out[1] = 0x12;
        return true;
    });
    // How the "closed" entry of the answer decides what is added to the log. The two flags are
    // never both set.
    struct Closed {
        const char* name;
        std::string extra;  // the top-level "closed" entry
        bool appendsText;
        bool appendsClose;
    };
    // Only a real boolean counts. False adds the masked answer, true adds nothing, and an entry
    // that is missing, or is a string or number, is treated alike and adds "Close Coupon". The
    // string "false" and the number 0 are therefore not taken for false.
    const Closed cases[] = {
        {"false", R"(,"closed":false)", true, false},     {"true", R"(,"closed":true)", false, false},
        {"missing", "", false, true},                     {"a string", R"(,"closed":"false")", false, true},
        {"a number", R"(,"closed":0)", false, true},
    };
    for (const Closed& c : cases) {
        SCOPED_TRACE(c.name);
        mainScreen_->WriteLog("old", false);
        ASSERT_EQ(Press("Show Coupon"), RecordingConsoleGui::Outcome::Done);
        // The press clears the log before the coupon answers, so what is found afterwards was
        // added by the answer alone.
        EXPECT_EQ(mainScreen_->LogText, "");
        EXPECT_TRUE(Utils::RequestedAPI());
        const auto* call = LastCall("showCoupon");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->args, (platform::JavaArgs{sdk_test::I(0x1234)}));
        // Put together by hand to place "closed" beside "Response" and not inside it.
        const std::string answer = "{\"ResultCode\":1,\"ErrorDescription\":\"\",\"Response\":{}" + c.extra + "}";
        Deliver(TenzaReceiver::ShowCoupon, answer);
        EXPECT_FALSE(Utils::RequestedAPI());
        EXPECT_EQ(mainScreen_->LogText, std::string(c.appendsText ? Masked(answer) : "") +
                                            (c.appendsClose ? "Close Coupon" : ""));
    }

    // No random bytes: said so, no coupon, no flag.
    java_->calls.clear();
    ContentsScreen::SetRandomSource([](unsigned char*, std::size_t) { return false; });
    ASSERT_EQ(Press("Show Coupon"), RecordingConsoleGui::Outcome::Done);
    EXPECT_FALSE(Called("showCoupon"));
    EXPECT_FALSE(Utils::RequestedAPI());
    EXPECT_EQ(mainScreen_->LogText, "\"Show Coupon\" failed: no random bytes for the nonce");

    // The real source gives a nonce in range.
    ContentsScreen::SetRandomSource(nullptr);
    // With no source set, the built-in one is used again, which also keeps the replacement from
    // outliving this test. Its value is unknown, so only the range of two bytes can be checked.
    ASSERT_EQ(Press("Show Coupon"), RecordingConsoleGui::Outcome::Done);
    const auto* call = LastCall("showCoupon");
    ASSERT_NE(call, nullptr);
    const int32_t nonce = std::get<int32_t>(call->args.at(0));
    EXPECT_GE(nonce, 0);
    EXPECT_LE(nonce, 65535);
}

// Starts a fresh console for each combination of the plugin's state and connection answers, then
// checks that the screen goes by the state it last read.
TEST_F(ConsoleTest, PlayGamesButtonsFollowTheReportedState) {
    const std::vector<std::string> usingButtons = {"Disconnect PlayGameService", "Display Leaderboard",
                                                   "SubmitLeaderboardScore", "Display Achievements",
                                                   "Unlock Achievement", "Increment Achievement", "Load Achievements",
                                                   "Return Main"};
    struct Rule {
        int state;
        bool connected;
        std::vector<std::string> enabled;
    };
    // State 1 offers the game functions whatever the connection flag says. In the other states the
    // flag decides: without a connection "Connect" is offered, and state 0 with a connection
    // leaves only the way back.
    const Rule rules[] = {
        {-1, false, {"Connect PlayGameService", "Return Main"}},
        {0, false, {"Connect PlayGameService", "Return Main"}},
        {2, false, {"Connect PlayGameService", "Return Main"}},
        {0, true, {"Return Main"}},
        {1, true, usingButtons},
        {1, false, usingButtons},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(::testing::Message() << r.state << "/" << r.connected);
        // Each rule needs its own start, because the state is read from the plugin while the
        // console is running.
        TearDown();
        SetUp();
        java_ = UseFakeJava();
        java_->integer = r.state;
        java_->boolean = r.connected;
        MakeConsole();
        engine::Engine::Step(1.0f / 60.0f);
        Deliver(TenzaReceiver::Initialize, kSuccess);
        Deliver(TenzaReceiver::PersistLogin, Answer(1, 1, 4242));
        // In state 1 the start also asks for the connection. Unanswered, that request would keep
        // the buttons disabled and hide the rule being checked.
        if (Utils::RequestedAPI()) Deliver(TenzaReceiver::ConnectPlayGameService, kSuccess);
        Show(Status::PlayGameServiceScreen);
        EXPECT_EQ(Enabled(), r.enabled);
    }

    // The connection's answer reads the state again.
    java_->integer = 0;
    java_->boolean = false;
    Show(Status::PlayGameServiceScreen);
    Pass();
    ASSERT_EQ(Press("Disconnect PlayGameService"), RecordingConsoleGui::Outcome::Done);
    Deliver(TenzaReceiver::DisconnectPlayGameService, kSuccess);
    Pass();
    EXPECT_EQ(Enabled(), (std::vector<std::string>{"Connect PlayGameService", "Return Main"}));
}

// One button, the plugin call it must make, and the log it must leave.
struct Operation {
    Status screen;
    const char* label;
    const char* method;  // the plugin call
    platform::JavaArgs args;
    std::optional<TenzaReceiver> receiver;  // none: no answer
    // Whether the press raises the request flag. Rows that open a notice, event or similar page do
    // not, though their answer still arrives when the page closes.
    bool flagged;
    // A function and not a plain text, because for many rows the expected log contains the masked
    // form of the answer delivered later.
    std::function<std::string(const std::string& answerText)> log;  // the log after the answer (or the call)
};

// Runs the remaining operations through one loop: press, compare the call and its arguments,
// deliver the answer if there is one, and compare the log.
TEST_F(ConsoleTest, PushContentAndGamesRequests) {
    using sdk_test::I;
    using sdk_test::J;
    using sdk_test::S;
    using sdk_test::Z;
    // Two makers of expected logs: `shown` puts a prefix before the masked answer, `fixed` ignores
    // the answer and gives the same text each time.
    auto shown = [](const char* prefix) { return [prefix](const std::string& a) { return prefix + Masked(a); }; };
    auto fixed = [](std::string text) { return [text](const std::string&) { return text; }; };
    // The fake's answer to getUUID. The tag requests and two of the notification requests must
    // pass this device id on.
    const std::string uuid = "text of getUUID";
    const std::string board = ClientSetting::PlayGamesLeaderboardId();
    // Rows without a receiver are finished when the call returns, so their log is written by the
    // press itself. The policy row shows the text the plugin returned, the games rows the values
    // that were sent.
    const Operation operations[] = {
        {Status::PushScreen, "Regist Device", "registDevice", {}, TenzaReceiver::RegistDevice, true, shown("")},
        {Status::PushScreen, "Delete Device", "deleteDevice", {}, TenzaReceiver::DeleteDevice, true, shown("")},
        {Status::PushScreen, "Regist Tag", "registTag", {S(uuid)}, TenzaReceiver::RegistTag, true, shown("")},
        {Status::PushScreen, "Delete Tag", "deleteTag", {S(uuid)}, TenzaReceiver::DeleteTag, true, shown("")},
        {Status::PushScreen, "SetPushNotification", "setPushNotification", {Z(true), Z(true), Z(true), Z(true)},
         TenzaReceiver::SetPushNotification, true, shown("")},
        {Status::PushScreen, "UpdatePushNotification", "updatePushNotification", {S(uuid)},
         TenzaReceiver::UpdatePushNotification, true, shown("")},
        {Status::PushScreen, "GetPushNotification", "getPushNotification", {S(uuid)},
         TenzaReceiver::GetPushNotification, true, shown("")},
        {Status::PushScreen, "SetLocalPushNotification", "setLocalPushNotification",
         {S("test01"), S("Test on Device"), S(ClientSetting::LOCAL_PUSH_CONTENT), I(30), S("")},
         TenzaReceiver::SetLocalPushNotification, true, shown("")},
        {Status::PushScreen, "CancelLocalPushNotification", "cancelLocalPushNotification", {S("test01")},
         TenzaReceiver::CancelLocalPushNotification, true, shown("")},
        {Status::PushScreen, "LocalPushIDList", "localPushIDList", {}, TenzaReceiver::LocalPushIDList, true, shown("")},
        {Status::ContentScreen, "Show Notice", "showNoticeWithResult", {}, TenzaReceiver::ShowNotice, false,
         shown("Close Notice : ")},
        {Status::ContentScreen, "Show Event", "showEventWithOpenOptionsWithResult", {Z(true), Z(false)},
         TenzaReceiver::ShowEvent, false, shown("Close Event : ")},
        {Status::ContentScreen, "Show CS", "showCSWithResult", {}, TenzaReceiver::ShowCS, false, shown("Close CS : ")},
        {Status::ContentScreen, "Show FAQ", "showFAQWithResult", {}, TenzaReceiver::ShowFAQ, false,
         shown("Close FAQ : ")},
        {Status::ContentScreen, "Show Banner", "showBannerWithResult", {}, TenzaReceiver::ShowBanner, false,
         shown("Close Banner ")},
        {Status::ContentScreen, "Show PostBox", "showPostBoxWithResult", {}, TenzaReceiver::ShowPostBox, false,
         shown("Close PostBox ")},
        {Status::ContentScreen, "Check Maintenance", "checkMaintenance", {}, TenzaReceiver::CheckMaintenance, true,
         shown("")},
        {Status::ContentScreen, "Get Policy Url", "getPolicyUrl", {S("text of getLanguageCode")}, std::nullopt, false,
         fixed(R"({"servicePolicy":"s","privacyPolicy":"p"})")},
        {Status::PlayGameServiceScreen, "SubmitLeaderboardScore", "submitLeaderboardScore", {S(board), J(8)},
         std::nullopt, false, fixed("SubmitLeaderboardScore:" + board + " Score:8")},
        {Status::PlayGameServiceScreen, "Unlock Achievement", "unlockAchievement",
         {S(ClientSetting::PlayGamesUnlockAchievementId())}, std::nullopt, false,
         fixed("UnlockAchievement:" + ClientSetting::PlayGamesUnlockAchievementId())},
        {Status::PlayGameServiceScreen, "Increment Achievement", "incrementAchievement",
         {S(ClientSetting::PlayGamesIncrementAchievementId()), I(5)}, std::nullopt, false,
         fixed("IncrementAchievement:" + ClientSetting::PlayGamesIncrementAchievementId() + " numSteps:5")},
        {Status::PlayGameServiceScreen, "Load Achievements", "loadAchievements", {}, TenzaReceiver::LoadAchievements,
         true, shown("")},
    };
    StartLoggedIn();
    java_->texts["getPolicyUrl"] = R"({"servicePolicy":"s","privacyPolicy":"p"})";
    // Set directly, so that the games buttons in the table are enabled without going through a
    // connection first.
    main_->GetComponent<PlayGameServiceScreen>()->serviceTypeResult = tenza::GetPlayGameServiceType::Using;
    // One answer serves all rows that expect one. It carries a session value to show that masking
    // covers each of these receivers.
    const std::string answer = Answer(1, 1, 0, R"(,"session":"s3cr3t","closed":true)");
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.label);
        Show(op.screen);
        // Old text that must be gone afterwards: each operation has to replace the log and not add
        // to it.
        mainScreen_->WriteLog("before", false);
        // Emptied for each row, so that the call found below was made by this press.
        java_->calls.clear();
        ASSERT_EQ(Press(op.label), RecordingConsoleGui::Outcome::Done);
        const auto* call = LastCall(op.method);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->args, op.args);
        EXPECT_EQ(Utils::RequestedAPI(), op.flagged);
        if (op.receiver) Deliver(*op.receiver, answer);
        // For flagged rows the answer has lowered the flag; for the others it must not have raised
        // it.
        EXPECT_FALSE(Utils::RequestedAPI());
        EXPECT_EQ(mainScreen_->LogText, op.log(answer));
        EXPECT_EQ(mainScreen_->LogText.find("s3cr3t"), std::string::npos);
    }
}

// The device token is written to the log while the console starts, so this covers both the masking
// rule and its use on that path.
TEST_F(ConsoleTest, PushTokenIsShownMaskedAtStart) {
    // The first four characters and the length remain, enough to tell two tokens apart: "sim-" and
    // 21 characters.
    EXPECT_EQ(MaskDeviceToken("sim-device-token-0001"), "sim-*** (21 characters)");
    // A token shorter than four characters is shown whole, with its length.
    EXPECT_EQ(MaskDeviceToken("ab"), "ab*** (2 characters)");
    java_ = UseFakeJava();
    // Set before the console is made, because the token is read during the start.
    // "tok-secret-value" has 16 characters, which gives the text expected below.
    java_->texts["getDeviceToken"] = "tok-secret-value";
    MakeConsole();
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_TRUE(log_.Contains("Console log: tok-*** (16 characters)"));
    // Looks for the raw token in the captured engine log as a whole, not just in the console's own
    // line.
    EXPECT_FALSE(log_.Contains("tok-secret-value"));
}

}  // namespace
}  // namespace console_test
