// The desktop test bridge through the facade: its canned answers, delivered inside the call.
#include <functional>
#include <optional>
#include <string>

#include "SdkTestSupport.h"
#include "sdk/TenzaEditorBridge.h"

namespace sdk_test {
namespace {

using tenza::LoginProviderType;
using tenza::TenzaJSONResult;
using tenza::TenzaResultHandler;
using tenza::TenzaSDK;

// Runs the facade over the desktop test bridge and pins what a caller gets back: the exact JSON
// text, the log lines and the directly returned values. A table of cases feeds one parameterized
// test, which hands each case a capturing handler and compares the answer as text. The remaining
// tests cover behaviour that needs several calls or has no answer to compare, such as stored push
// ids, plain windows and operations that stay silent. Answers arrive before the facade call
// returns, so captured values are read on the next line without stepping a frame.
constexpr const char* kEnvelope = R"("ResultCode":1,"ErrorDescription":"")";
// The envelope constant holds members without braces, so each answer opens the brace itself and
// appends what follows. This shared answer is compared as text: a change in key order or spacing
// fails the cases that use it, not just a changed value.
const std::string kMemoOk =
    std::string("{") + kEnvelope + R"(,"Response":{"return_code":1,"memo":"memo ok"}})";
// PersistLogin, Login and ChangePartner expect this same text whatever provider is passed. The
// third-party id and email appear twice, once inside "Response" and once beside it, so a masking
// rule for the log has two places to cover.
const std::string kLogin =
    std::string("{") + kEnvelope +
    R"(,"Response":{"return_code":1,"pin_id":"264153","game_account_no":12345,"user_type":"UST001","auth_block":false,)"
    R"("memo":"memo ok","thirdparty_user_info":{"user_id":"38283838332323","email":"tester@example.com",)"
    R"("display_name":"testdisplayname"}},"thirdpartyUserId":"38283838332323","thirdpartyEmail":"tester@example.com"})";
// Splices extra into "Response" just before the closing braces, so it must be empty or begin with
// a comma. Passing ,"leaderboard_id":"lb" puts that member right after display_name; without the
// comma the expected text would not be valid JSON.
std::string GameCenter(const std::string& extra) {
    return std::string("{") + kEnvelope +
           R"(,"Response":{"return_code":1,"user_id":"test gamecenter user id","display_name":"test gamecenter display name")" +
           extra + "}}";
}

// One row of the table: call receives the test's handler and passes it to one facade operation,
// and answer is the complete text expected back. The name becomes part of the test's name, so it
// must be unique in the table and made of letters and digits.
struct CannedCase {
    const char* name;
    std::function<void(TenzaResultHandler)> call;
    std::string answer;
    const char* logLine;  // null: none
};

// Puts the desktop bridge behind the facade before each test, so the tests can call the facade's
// static functions without choosing a bridge themselves.
class EditorBridgeTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        UseEditorBridge();
    }
};

class EditorCannedTest : public EditorBridgeTest, public ::testing::WithParamInterface<CannedCase> {};

// Works for any operation with a result handler, because the row's function hides the other
// arguments. The handler writes to a local variable, which is enough here since the answer must
// come while the call is still running.
TEST_P(EditorCannedTest, AnswersInsideTheCall) {
    const CannedCase& c = GetParam();
    // Starts empty so that a handler that was never called is told apart from one that got an
    // answer with empty content.
    std::optional<TenzaJSONResult> got;
    c.call([&](const TenzaJSONResult& r) { got = r; });
    // No frame has run: the handler was called before the facade returned.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->ToJSONText(), c.answer);
    // The two window rows with a result give null here, so only their answer is compared.
    if (c.logLine) {
        EXPECT_TRUE(log_.Contains(c.logLine)) << c.logLine;
    }
}

using H = TenzaResultHandler;

// Many arguments do not influence the canned answer: GetAccountInfo(5) still reports account
// 12345, while ShowCoupon(7) does return its 7 as the nonce. The log lines show what reached the
// bridge, with providers already turned into codes, such as GOOGLE into PTN004. UploadBinary logs
// the length of its text argument, 8 characters here, in place of the content. A new row needs the
// answer's full text, since nothing is compared member by member.
INSTANTIATE_TEST_SUITE_P(
    Operations, EditorCannedTest,
    ::testing::Values(
        CannedCase{
            "Initialize", [](H h) { TenzaSDK::Initialize("{}", h); },
            R"({"ResultCode":1,"ErrorDescription":"no error","is_open":true,"message":"12~17 is scheduled",)"
            R"("Response":{"return_code":1,"memo":"success"}})",
            "BridgeEditor.Initialize Config:{}"},
        CannedCase{"PersistLogin", [](H h) { TenzaSDK::PersistLogin(h); }, kLogin,
                   "Call BridgeEditor.PersistLogin()"},
        CannedCase{"Login", [](H h) { TenzaSDK::Login(LoginProviderType::GOOGLE, h); }, kLogin,
                   "Call BridgeEditor.Login(PTN004)"},
        CannedCase{"ChangePartner", [](H h) { TenzaSDK::ChangePartner(LoginProviderType::LINE, h); }, kLogin,
                   "Call BridgeEditor.ChangePartner(PTN011)"},
        CannedCase{"Logout", [](H h) { TenzaSDK::Logout(12, h); }, kMemoOk, "Call BridgeEditor.Logout(12)"},
        CannedCase{"LogoutType", [](H h) { TenzaSDK::Logout(12, LoginProviderType::GOOGLE, h); }, kMemoOk,
                   "Call BridgeEditor.LogoutType(12,PTN004)"},
        CannedCase{
            "GetAccountInfo", [](H h) { TenzaSDK::GetAccountInfo(5, h); },
            std::string("{") + kEnvelope +
                R"(,"Response":{"return_code":1,"pin_id":"264153","game_account_no":12345,"user_type":"UST001",)"
                R"("auth_block":false,"memo":"memo ok"}})",
            "Call BridgeEditor.GetAccountInfo(5)"},
        CannedCase{"Disconnect", [](H h) { TenzaSDK::Disconnect(5, h); }, kMemoOk,
                   "Call BridgeEditor.Disconnect(5)"},
        CannedCase{"AddPartner", [](H h) { TenzaSDK::AddPartner(LoginProviderType::NAVER, h); },
                   std::string("{") + kEnvelope +
                       R"(,"Response":{"return_code":1,"game_account_no":12345,"memo":"memo ok"}})",
                   "Call BridgeEditor.AddPartner(PTN003)"},
        CannedCase{"OverwritePartner", [](H h) { TenzaSDK::OverwritePartner(h); }, kMemoOk,
                   "Call BridgeEditor.OverwritePartner()"},
        CannedCase{"LoadPartner", [](H h) { TenzaSDK::LoadPartner(5, h); }, kMemoOk,
                   "Call BridgeEditor.LoadPartner(5)"},
        CannedCase{"CancelPartner", [](H h) { TenzaSDK::CancelPartner(h); }, kMemoOk,
                   "Call BridgeEditor.CancelPartner()"},
        CannedCase{
            "GameCenterUserStatus", [](H h) { TenzaSDK::RegisterGameCenterUserStatusChangeHandler(h); },
            R"({"is_logout":false,"previousGameCenterID":"G:123456789","currentGameCenterID":"G:987654321"})",
            "Call BridgeEditor.RegisterGameCenterUserStatusChangeHandler()"},
        CannedCase{
            "ShowCoupon", [](H h) { TenzaSDK::ShowCoupon(7, h); },
            std::string("{") + kEnvelope + R"(,"Response":{"gameAccountNo":12345,"nonce":7,"result":"ok"}})",
            "Call BridgeEditor.ShowCoupon(7)"},
        CannedCase{"ShowNoticeWithResult", [](H h) { TenzaSDK::ShowNotice(h); },
                   std::string("{") + kEnvelope + R"(,"Response":{"return_code":1}})", nullptr},
        CannedCase{"ShowEventWithResult", [](H h) { TenzaSDK::ShowEventWithOpenOptions(true, true, h); },
                   std::string("{") + kEnvelope + R"(,"Response":{"return_code":1}})", nullptr},
        CannedCase{"DeepLink", [](H h) { TenzaSDK::RegisterDeepLinkHandler(h); },
                   R"({"target_game_account_no":0,"path":"test/testmenu"})",
                   "Call BridgeEditor.RegisterDeepLinkHandler"},
        CannedCase{
            "CheckMaintenance", [](H h) { TenzaSDK::CheckMaintenanceInfo(h); },
            std::string("{") + kEnvelope +
                R"(,"Response":{"return_code":1,"memo":"memo ok","is_open":true,"message":"GetMaintenanceInfo Test Message"}})",
            "Call BridgeEditor.GetMaintenanceInfo()"},
        CannedCase{
            "UploadBinary", [](H h) { TenzaSDK::UploadBinary("a.png", "aGVsbG8=", h); },
            std::string("{") + kEnvelope +
                R"(,"Response":{"return_code":1,"memo":"memo ok","url":"uploaded file url address","name":"uploadfilename"}})",
            "Call BridgeEditor.UploadBinary(a.png, 8 bytes)"},
        CannedCase{
            "DisplayGameCenterLeaderboard",
            [](H h) { TenzaSDK::DisplayGameCenterLeaderboard("lb", tenza::TimeScopeType::TimeScopeWeek, h); },
            GameCenter(R"(,"leaderboard_id":"lb")"),
            "Call BridgeEditor.DisplayGameCenterLeaderboard(lb, TimeScopeWeek)"},
        CannedCase{"SubmitGameCenterLeaderboardScore",
                   [](H h) { TenzaSDK::SubmitGameCenterLeaderboardScore("lb", 900, h); },
                   GameCenter(R"(,"leaderboard_id":"lb")"),
                   "Call BridgeEditor.SubmitGameCenterLeaderboardScore(lb, 900)"},
        CannedCase{"DisplayGameCenterAchievements", [](H h) { TenzaSDK::DisplayGameCenterAchievements(h); },
                   GameCenter(""), "Call BridgeEditor.DisplayGameCenterAchievements()"},
        CannedCase{"SetGameCenterAchievementPercentage",
                   [](H h) { TenzaSDK::SetGameCenterAchievementPercentage("ach", 100.0f, h); },
                   GameCenter(R"(,"achievement_id":"ach")"),
                   "Call BridgeEditor.SetGameCenterAchievementPercentage(ach, 100)"},
        CannedCase{"ResetGameCenterAchievements", [](H h) { TenzaSDK::ResetGameCenterAchievements(h); },
                   GameCenter(""), "Call BridgeEditor.ResetGameCenterAchievements()"}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps build on each other through the bridge's list of stored ids: two are added, both are
// cancelled, then cancelling is tried on the empty list. Reordering or removing a call changes the
// ids expected further down.
TEST_F(EditorBridgeTest, LocalPushesKeepTheirQuirks) {
    std::vector<TenzaJSONResult> got;
    auto keep = [&](const TenzaJSONResult& r) { got.push_back(r); };
    TenzaSDK::LocalPushIDList(keep);
    EXPECT_EQ(got.back().ToJSONText(), std::string("{") + kEnvelope + R"(,"Response":{"push_ids":[]}})");
    // A missing return code reads as 0 and does not throw, so 0 here says nothing about failure;
    // the envelope's ResultCode is still 1.
    EXPECT_EQ(got.back().getReturnCode(), 0);  // no "return_code" in this answer

    // The caller's id "mine" is not used: the bridge makes its own numbered id and answers with
    // that. PushID sits beside "Response", not inside it.
    TenzaSDK::SetLocalPushNotification("mine", "t", "c", 60, "s", keep);
    EXPECT_EQ(got.back().ToJSONText(), std::string("{") + kEnvelope + R"(,"PushID":"test local push id 1"})");
    // The log shows the bridge's own values too: a fixed title and 10 where the call passed 60,
    // with the text and sound left blank.
    EXPECT_TRUE(log_.Contains(
        "Call BridgeEditor.SetLocalPushNotification(test local push id 1,test local push title,,10,)"));
    // Identical arguments add a second entry with the next number; the first is not replaced.
    TenzaSDK::SetLocalPushNotification("mine", "t", "c", 60, "s", keep);
    EXPECT_EQ(got.back()["PushID"], "test local push id 2");
    TenzaSDK::LocalPushIDList(keep);
    // Ids are listed in the order they were added, which the cancelling below depends on.
    EXPECT_EQ(got.back().Response()["push_ids"],
              tenza::TenzaJSONNode({"test local push id 1", "test local push id 2"}));

    // Cancelling takes the oldest stored id, whatever id was asked for.
    TenzaSDK::CancelLocalPushNotification("x", keep);
    // With ids 1 and 2 stored, asking for "x" removes 1 and reports it, so the list that follows
    // holds just 2.
    EXPECT_EQ(got.back()["PushID"], "test local push id 1");
    EXPECT_TRUE(log_.Contains("Call BridgeEditor.CancelLocalPushNotification(test local push id 1)"));
    TenzaSDK::LocalPushIDList(keep);
    EXPECT_EQ(got.back().Response()["push_ids"], tenza::TenzaJSONNode({"test local push id 2"}));
    TenzaSDK::CancelLocalPushNotification("x", keep);  // empties the list

    TenzaSDK::CancelLocalPushNotification("", keep);
    // The refusal reaches the handler as an ordinary answer with its own code and text; nothing is
    // thrown to the caller.
    EXPECT_EQ(got.back().getResultCode(), tenza::TenzaError::SDK_PUSH_NO_PUSHINFO);
    EXPECT_EQ(got.back().getErrorDescription(), "There is no push id.");
    // With no stored id left, the answer is a success carrying the id that was asked for, although
    // nothing was ever stored under "abc".
    TenzaSDK::CancelLocalPushNotification("abc", keep);
    EXPECT_EQ(got.back().getResultCode(), 1);
    EXPECT_EQ(got.back()["PushID"], "abc");
}

// A lambda without parameters selects the overload for plain handlers, while one taking a result
// would select the other form of the same function.
TEST_F(EditorBridgeTest, WindowsWithoutResultCallThePlainHandler) {
    int closed = 0;
    TenzaSDK::ShowBanner([&] { ++closed; });
    TenzaSDK::ShowNotice([&] { ++closed; });
    TenzaSDK::ShowEventWithOpenOptions(false, false, [&] { ++closed; });
    TenzaSDK::ShowCS([&] { ++closed; });
    TenzaSDK::ShowFAQ([&] { ++closed; });
    TenzaSDK::ShowPostBox([&] { ++closed; });
    // One counter serves the six calls, so 6 means that none was skipped, provided none answered
    // twice. No frame has run by this point.
    EXPECT_EQ(closed, 6);
    // The plain form is answered with empty text, which leaves nothing between the brackets of the
    // receiver's log line.
    EXPECT_TRUE(log_.Contains("PlugIn:ReceivedCallBackShowBanner()"));
}

// These calls are accepted without an exception, but a caller waiting for the handler on this
// bridge would wait forever.
TEST_F(EditorBridgeTest, ServerOnlyOperationsNeverAnswer) {
    int called = 0;
    auto count = [&](const TenzaJSONResult&) { ++called; };
    TenzaSDK::RegistDevice(count);
    TenzaSDK::DeleteDevice(count);
    TenzaSDK::RegistTag("t", count);
    TenzaSDK::SetPushNotification(true, true, true, true, count);
    TenzaSDK::ConnectPlayGameService(count);
    TenzaSDK::LoadAchievements(count);
    // Gives an answer that was queued instead of delivered inside the call a chance to show up
    // before the count is read.
    engine::Engine::StepFrames(3);
    EXPECT_EQ(called, 0);
    // The operations are silent in the log as well, so a missing line there does not mean the
    // facade was not called.
    EXPECT_FALSE(log_.Contains("BridgeEditor"));
}

TEST_F(EditorBridgeTest, SynchronousValues) {
    EXPECT_EQ(TenzaSDK::GetPlayGameService(), tenza::GetPlayGameServiceType::Null);
    EXPECT_EQ(TenzaSDK::GetLastLoginProvider(), LoginProviderType::NONE);
    EXPECT_FALSE(TenzaSDK::IsConnectedPlayGameService());
    // The language is accepted but appears neither in the returned values nor in the log line.
    tenza::TenzaJSONNode policy = TenzaSDK::GetPolicyUrl("ko");
    EXPECT_EQ(policy["servicePolicy"], "test service policy url");
    EXPECT_EQ(policy["privacyPolicy"], "test privacy policy url");
    EXPECT_TRUE(log_.Contains("Call BridgeEditor.GetPolicyUrl()"));
    EXPECT_EQ(tenza::TenzaDevice::GetSDKVersion(), "99.99.99");
    EXPECT_EQ(tenza::TenzaDevice::GetAppVersion(), "11.11.11");
    EXPECT_EQ(TenzaSDK::GetUUID(), "00000000FFFFFFFF00000000FFFFFFFF");
    EXPECT_EQ(TenzaSDK::GetADID(), "Test ADID");
    EXPECT_EQ(TenzaSDK::GetCountryCode(), "kr");
    EXPECT_EQ(TenzaSDK::GetLanguageCode(), "ko");
    EXPECT_EQ(tenza::TenzaDevice::GetTimezone(), "+0900");
    EXPECT_EQ(tenza::TenzaDevice::GetClientIP(), "0.0.0.0");
    EXPECT_EQ(tenza::TenzaDevice::GetDeviceToken(), "Test DeviceToken");
    EXPECT_EQ(tenza::TenzaDevice::GetModelName(), "Emulator");
    // The operating system's values are checked for presence alone, so the test is not tied to one
    // machine.
    EXPECT_FALSE(tenza::TenzaDevice::GetOSType().empty());
    EXPECT_FALSE(tenza::TenzaDevice::GetOSVersion().empty());
    // Two digits three times plus two colons make 8, so an hour written without its leading zero
    // would fail.
    EXPECT_EQ(tenza::TenzaDevice::GetLocalTime().size(), 8u);  // hh:mm:ss
    TenzaSDK::WriteGameLog("stage clear", "P1", "S2");
    EXPECT_TRUE(log_.Contains("Call BridgeEditor.WriteGameLog(stage clear, P1, S2)"));
}

TEST_F(EditorBridgeTest, AnswerLogsHideTheTestEmailAndInitializeHidesTheSecret) {
    TenzaSDK::Login(LoginProviderType::GUEST, [](const TenzaJSONResult&) {});
    // Proves that the answer was logged at all; without this, the check that the email is absent
    // would also pass on an empty log.
    EXPECT_TRUE(log_.Contains("PlugIn:ReceivedCallBackLogin({"));
    EXPECT_FALSE(log_.Contains("tester@example.com"));
    TenzaSDK::Initialize(R"({"CLIENT_ID":"game","CLIENT_SECRET":"DEADBEEF-SECRET"})",
                         [](const TenzaJSONResult&) {});
    EXPECT_TRUE(
        log_.Contains(R"(BridgeEditor.Initialize Config:{"CLIENT_ID":"game","CLIENT_SECRET":"***"})"));
    // Searches the whole log, so the secret may not slip out through some other line than the one
    // checked above.
    EXPECT_FALSE(log_.Contains("DEADBEEF"));
}

// Builds its own bridge object because these calls are made on the bridge directly. Its answers
// still go to the receiver that the facade uses, so the handler set there is reached.
TEST_F(EditorBridgeTest, OnlyThisBridgeHasTheseExtras) {
    tenza::TenzaEditorBridge bridge;
    bridge.UpdateDevice(3);
    EXPECT_TRUE(log_.Contains("Call BridgeEditor.UpdateDevice(3)"));
    EXPECT_EQ(bridge.GetServiceCode(), "TestServiceCode");
    bool closed = false;
    // Fills the slot by hand, as no facade request does it here. The handler must be in place
    // before ShowEvent, which answers before it returns.
    TenzaSDK::GetCallBackObject()->CallBackShowEvent = [&] { closed = true; };
    bridge.ShowEvent(false);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace sdk_test
