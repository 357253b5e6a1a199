// The Android bridge: which plugin method it calls with which Java arguments, and what it logs.
#include <functional>
#include <string>

#include "SdkTestSupport.h"
#include "sdk/TenzaAndroidBridge.h"

namespace sdk_test {
namespace {

using tenza::TenzaAndroidBridge;

// Drives the Android bridge against a recorder in place of the Java plugin class, then checks
// which Java call came out and which log line was written. The fixture's set-up connects the
// pieces: the bridge opens its class through the fake runtime, and the recorder keeps each call
// with typed arguments while answering by itself. Most operations are rows of one parameterized
// table; separate tests cover text getters, masking of secrets in the log, operations that throw
// before reaching Java, repeated initialization and Java errors. The recorder's call list and the
// log capture are the shared state the assertions read.
class AndroidBridgeTest : public SdkTest {
protected:
    // The order matters. The base set-up starts the engine and resets the bridge state,
    // UseFakeJava then installs the runtime, and only after that can InitPlugIn open the plugin
    // class through it. Since a second InitPlugIn throws even on another bridge object, the reset
    // is also what lets this run again for the next test in the same process.
    void SetUp() override {
        SdkTest::SetUp();
        UseFakeJava();
        bridge_.InitPlugIn();
    }
    // A bridge owned by the fixture and called directly, so the tests don't go through the one
    // chosen by SelectBridge. It is constructed before SetUp runs, hence before a runtime is
    // installed, which is why opening the class waits for InitPlugIn.
    TenzaAndroidBridge bridge_;
};

// One row of the operation table: what to invoke on the bridge, the single Java call it must cause
// and the text it must log.
struct BridgeCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only characters GoogleTest accepts there, such as letters and digits. It is a label for the
    // row and takes no part in the checks.
    const char* name;
    std::function<void(TenzaAndroidBridge&)> call;
    // Compared by method name and by arguments in order, where the Java type counts as well as the
    // value: I(12) doesn't match J(12), because an int and a long select different Java
    // signatures.
    JavaCall java;
    // Matched as part of the captured log, so a row may give just the start of a line. With null
    // the test demands that no captured text mentions the bridge's class name.
    const char* logLine;  // null: none
};

// Adds the row parameter through WithParamInterface rather than TestWithParam, because the fixture
// already derives from testing::Test and a second Test base would clash. Keeping it apart from
// AndroidBridgeTest lets the plain TEST_F cases use that fixture without a parameter.
class AndroidBridgeCallTest : public AndroidBridgeTest, public ::testing::WithParamInterface<BridgeCase> {};

TEST_P(AndroidBridgeCallTest, CallsThePluginMethodAndLogs) {
    const BridgeCase& c = GetParam();
    // Drops whatever was logged during set-up, so that the checks below, above all the one for no
    // log line, see only what this operation wrote.
    log_.Clear();
    c.call(bridge_);
    // The call list isn't cleared first, so exactly one entry also shows that InitPlugIn made no
    // Java call of its own. It has to be an ASSERT: on an empty list the next line would index out
    // of bounds.
    ASSERT_EQ(java_->calls.size(), 1u);
    // On a mismatch, Describe prints every argument with its type letter after a slash, which
    // exposes an int passed where a long was expected even though both print the same number.
    EXPECT_EQ(java_->calls[0], c.java) << Describe(java_->calls[0]);
    if (c.logLine) {
        EXPECT_TRUE(log_.Contains(c.logLine)) << c.logLine;
    } else {
        EXPECT_FALSE(log_.Contains("TenzaAndroidBridge"));
    }
}

using B = TenzaAndroidBridge;

// Some rows pin choices that names alone don't show. The flag of ShowNotice, and the last one of
// ShowEventWithOpenOptions, picks the WithResult method and isn't passed on: (true, false, true)
// arrives as showEventWithOpenOptionsWithResult(true, false). Logout with a second argument
// becomes logoutType. The score 5000000000 is above the int maximum of 2147483647, so it must
// travel as a long. UploadBinary logs the length of the text it was given, 8 characters, instead
// of the text itself.
INSTANTIATE_TEST_SUITE_P(
    Operations, AndroidBridgeCallTest,
    ::testing::Values(
        BridgeCase{"RegistDevice",
                   [](B& b) { b.RegistDevice(); },
                   {"registDevice", {}},
                   "Call TenzaAndroidBridge.RegistDevice()"},
        BridgeCase{"DeleteDevice",
                   [](B& b) { b.DeleteDevice(); },
                   {"deleteDevice", {}},
                   "Call TenzaAndroidBridge.DeleteDevice()"},
        BridgeCase{"RegistTag",
                   [](B& b) { b.RegistTag("t1"); },
                   {"registTag", {S("t1")}},
                   "Call TenzaAndroidBridge.RegistTag(t1)"},
        BridgeCase{"DeleteTag",
                   [](B& b) { b.DeleteTag("t1"); },
                   {"deleteTag", {S("t1")}},
                   "Call TenzaAndroidBridge.DeleteTag(t1)"},
        BridgeCase{"SetPushNotification",
                   [](B& b) { b.SetPushNotification(true, false, true, true); },
                   {"setPushNotification", {Z(true), Z(false), Z(true), Z(true)}},
                   "Call TenzaAndroidBridge.SetPushNotification(True,False,True,True])"},
        BridgeCase{"UpdatePushNotification",
                   [](B& b) { b.UpdatePushNotification("k"); },
                   {"updatePushNotification", {S("k")}},
                   "Call TenzaAndroidBridge.UpdatePushNotification(k])"},
        BridgeCase{"GetPushNotification",
                   [](B& b) { b.GetPushNotification("k"); },
                   {"getPushNotification", {S("k")}},
                   "Call TenzaAndroidBridge.GetPushNotification(k])"},
        BridgeCase{"SetLocalPushNotification",
                   [](B& b) { b.SetLocalPushNotification("p", "T", "C", 30, "s"); },
                   {"setLocalPushNotification", {S("p"), S("T"), S("C"), I(30), S("s")}},
                   "Call TenzaAndroidBridge.SetLocalPushNotification(p,T,C,30,s)"},
        BridgeCase{"CancelLocalPushNotification",
                   [](B& b) { b.CancelLocalPushNotification("p"); },
                   {"cancelLocalPushNotification", {S("p")}},
                   "Call TenzaAndroidBridge.CancelLocalPushNotification(p)"},
        BridgeCase{"LocalPushIDList",
                   [](B& b) { b.LocalPushIDList(); },
                   {"localPushIDList", {}},
                   "Call TenzaAndroidBridge.LocalPushIDList()"},
        BridgeCase{"PersistLogin",
                   [](B& b) { b.PersistLogin(); },
                   {"persistLogin", {}},
                   "Call TenzaAndroidBridge.PersistLogin()"},
        BridgeCase{"Login",
                   [](B& b) { b.Login("PTN010"); },
                   {"login", {S("PTN010")}},
                   "Call TenzaAndroidBridge.Login(PTN010)"},
        BridgeCase{
            "Logout", [](B& b) { b.Logout(12); }, {"logout", {I(12)}}, "Call TenzaAndroidBridge.Logout(12)"},
        BridgeCase{"LogoutType",
                   [](B& b) { b.Logout(12, "PTN004"); },
                   {"logoutType", {I(12), S("PTN004")}},
                   "Call TenzaAndroidBridge.LogoutType(12,PTN004)"},
        BridgeCase{"GetAccountInfo",
                   [](B& b) { b.GetAccountInfo(12); },
                   {"getAccountInfo", {I(12)}},
                   "Call TenzaAndroidBridge.GetAccountInfo(12)"},
        BridgeCase{"Disconnect",
                   [](B& b) { b.Disconnect(12); },
                   {"disconnect", {I(12)}},
                   "Call TenzaAndroidBridge.Disconnect(12)"},
        BridgeCase{"ChangePartner",
                   [](B& b) { b.ChangePartner("PTN002"); },
                   {"changePartner", {S("PTN002")}},
                   "Call TenzaAndroidBridge.ChangePartner(PTN002)"},
        BridgeCase{"AddPartner",
                   [](B& b) { b.AddPartner("PTN003"); },
                   {"addPartner", {S("PTN003")}},
                   "Call TenzaAndroidBridge.AddPartner(PTN003)"},
        BridgeCase{"OverwritePartner",
                   [](B& b) { b.OverwritePartner(); },
                   {"overwritePartner", {}},
                   "Call TenzaAndroidBridge.OverwritePartner()"},
        BridgeCase{"LoadPartner",
                   [](B& b) { b.LoadPartner(9); },
                   {"loadPartner", {I(9)}},
                   "Call TenzaAndroidBridge.LoadPartner(9)"},
        BridgeCase{"CancelPartner",
                   [](B& b) { b.CancelPartner(); },
                   {"cancelPartner", {}},
                   "Call TenzaAndroidBridge.CancelPartner()"},
        BridgeCase{"ShowCoupon",
                   [](B& b) { b.ShowCoupon(77); },
                   {"showCoupon", {I(77)}},
                   "Call TenzaAndroidBridge.ShowCoupon(77)"},
        BridgeCase{"ShowNotice",
                   [](B& b) { b.ShowNotice(false); },
                   {"showNotice", {}},
                   "Call TenzaAndroidBridge.ShowNotice()"},
        BridgeCase{"ShowNoticeWithResult",
                   [](B& b) { b.ShowNotice(true); },
                   {"showNoticeWithResult", {}},
                   "Call TenzaAndroidBridge.ShowNotice()"},
        BridgeCase{"ShowEvent",
                   [](B& b) { b.ShowEventWithOpenOptions(false, true, false); },
                   {"showEventWithOpenOptions", {Z(false), Z(true)}},
                   "Call TenzaAndroidBridge.ShowEvent()"},
        BridgeCase{"ShowEventWithResult",
                   [](B& b) { b.ShowEventWithOpenOptions(true, false, true); },
                   {"showEventWithOpenOptionsWithResult", {Z(true), Z(false)}},
                   "Call TenzaAndroidBridge.ShowEvent()"},
        BridgeCase{"ShowCS",
                   [](B& b) { b.ShowCS(true); },
                   {"showCSWithResult", {}},
                   "Call TenzaAndroidBridge.ShowCS()"},
        BridgeCase{
            "ShowFAQ", [](B& b) { b.ShowFAQ(false); }, {"showFAQ", {}}, "Call TenzaAndroidBridge.ShowFAQ()"},
        BridgeCase{"ShowBanner",
                   [](B& b) { b.ShowBanner(false); },
                   {"showBanner", {}},
                   "Call TenzaAndroidBridge.ShowBanner()"},
        BridgeCase{"ShowBannerWithResult",
                   [](B& b) { b.ShowBanner(true); },
                   {"showBannerWithResult", {}},
                   "Call TenzaAndroidBridge.ShowBanner()"},
        BridgeCase{"ShowPostBox",
                   [](B& b) { b.ShowPostBox(true); },
                   {"showPostBoxWithResult", {}},
                   "Call TenzaAndroidBridge.ShowPostBox()"},
        BridgeCase{"RegisterDeepLinkHandler",
                   [](B& b) { b.RegisterDeepLinkHandler(); },
                   {"registerDeepLinkHandler", {}},
                   "Call TenzaAndroidBridge.RegisterDeepLinkHandler"},
        BridgeCase{"CheckMaintenanceInfo",
                   [](B& b) { b.CheckMaintenanceInfo(); },
                   {"checkMaintenance", {}},
                   "Call TenzaAndroidBridge.GetMaintenanceInfo()"},
        BridgeCase{"GetPolicyUrl",
                   [](B& b) { b.GetPolicyUrl("ko"); },
                   {"getPolicyUrl", {S("ko")}},
                   "Call TenzaAndroidBridge.GetPolicyUrl()"},
        BridgeCase{"WriteGameLog",
                   [](B& b) { b.WriteGameLog("c", "p", "s"); },
                   {"writeGameLog", {S("c"), S("p"), S("s")}},
                   "Call TenzaAndroidBridge.WriteGameLog(c, p, s)"},
        BridgeCase{"UploadBinary",
                   [](B& b) { b.UploadBinary("shot.png", "aGVsbG8="); },
                   {"uploadBinary", {S("shot.png"), S("aGVsbG8=")}},
                   "Call TenzaAndroidBridge.UploadBinary(shot.png, 8 bytes)"},
        BridgeCase{"GetLastLoginProvider",
                   [](B& b) { b.GetLastLoginProvider(); },
                   {"getLastLoginProvider", {}},
                   "Call TenzaAndroidBridge.getLastLoginProvider()"},
        BridgeCase{"GetModelName", [](B& b) { b.GetModelName(); }, {"getModelName", {}}, nullptr},
        BridgeCase{"ConnectPlayGameService",
                   [](B& b) { b.ConnectPlayGameService(); },
                   {"connectPlayGameService", {}},
                   "Call TenzaAndroidBridge.ConnectPlayGameService()"},
        BridgeCase{"DisconnectPlayGameService",
                   [](B& b) { b.DisconnectPlayGameService(); },
                   {"disconnectPlayGameService", {}},
                   "Call TenzaAndroidBridge.DisconnectPlayGameService()"},
        BridgeCase{"IsConnectedPlayGameService",
                   [](B& b) { b.IsConnectedPlayGameService(); },
                   {"isConnectedPlayGameService", {}},
                   "Call TenzaAndroidBridge.IsConnectedPlayGameService()"},
        BridgeCase{"GetPlayGameService",
                   [](B& b) { b.GetPlayGameService(); },
                   {"getPlayGameService", {}},
                   "Call TenzaAndroidBridge.GetPlayGameService()"},
        BridgeCase{"DisplayLeaderboard",
                   [](B& b) { b.DisplayLeaderboard("lb"); },
                   {"displayLeaderboard", {S("lb")}},
                   "Call TenzaAndroidBridge.DisplayLeaderboard()"},
        BridgeCase{"DisplayAchievements",
                   [](B& b) { b.DisplayAchievements(); },
                   {"displayAchievements", {}},
                   "Call TenzaAndroidBridge.DisplayAchievements()"},
        BridgeCase{"UnlockAchievement",
                   [](B& b) { b.UnlockAchievement("a"); },
                   {"unlockAchievement", {S("a")}},
                   "Call TenzaAndroidBridge.UnlockAchievement()"},
        BridgeCase{"IncrementAchievement",
                   [](B& b) { b.IncrementAchievement("a", 3); },
                   {"incrementAchievement", {S("a"), I(3)}},
                   "Call TenzaAndroidBridge.IncrementAchievement()"},
        BridgeCase{"SubmitLeaderboardScore",
                   [](B& b) { b.SubmitLeaderboardScore("lb", 5000000000LL); },
                   {"submitLeaderboardScore", {S("lb"), J(5000000000LL)}},
                   "Call TenzaAndroidBridge.SubmitLeaderboardScore()"},
        BridgeCase{"LoadAchievements",
                   [](B& b) { b.LoadAchievements(); },
                   {"loadAchievements", {}},
                   "Call TenzaAndroidBridge.LoadAchievements()"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no entry in texts, the recorder answers "text of " plus the method name, so each getter has
// a distinct expected result and calling the wrong Java method shows up in the returned text too.
TEST_F(AndroidBridgeTest, GettersPassTheJavaTextOnUnchanged) {
    const std::pair<std::function<std::string(B&)>, const char*> getters[] = {
        {[](B& b) { return b.GetSDKVersion(); }, "getSDKVersion"},
        {[](B& b) { return b.GetAppVersion(); }, "getAppVersion"},
        {[](B& b) { return b.GetOSType(); }, "getOSType"},
        {[](B& b) { return b.GetOSVersion(); }, "getOSVersion"},
        {[](B& b) { return b.GetUUID(); }, "getUUID"},
        {[](B& b) { return b.GetADID(); }, "getADID"},
        {[](B& b) { return b.GetCountryCode(); }, "getCountryCode"},
        {[](B& b) { return b.GetLanguageCode(); }, "getLanguageCode"},
        {[](B& b) { return b.GetTimezone(); }, "getTimezone"},
        {[](B& b) { return b.GetLocalTime(); }, "getLocalTime"},
        {[](B& b) { return b.GetClientIP(); }, "getClientIP"},
        {[](B& b) { return b.GetDeviceToken(); }, "getDeviceToken"},
    };
    for (const auto& [get, method] : getters) {
        EXPECT_EQ(get(bridge_), std::string("text of ") + method);
        // Calls pile up across the loop, so the newest one belongs to this getter. The extra
        // parentheses keep the comma inside the braces from splitting the macro's arguments.
        EXPECT_EQ(java_->calls.back(), (JavaCall{method, {}}));
    }
    // An entry holding nullopt differs from a missing entry: the first is returned as null, the
    // second would give the default text. The bridge must turn the null into an empty string.
    java_->texts["getLastLoginProvider"] = std::nullopt;  // Java null
    EXPECT_EQ(bridge_.GetLastLoginProvider(), "");
}

// Two outputs of one call are compared: the plugin must receive the configuration intact, while
// the log may show only a masked copy.
TEST_F(AndroidBridgeTest, InitializeLogsTheConfigurationWithoutItsSecrets) {
    const std::string config =
        R"({"CLIENT_ID":"game","CLIENT_SECRET":"9F1C2B3A-0000-4000-8000-123456789ABC","NAVER_CLIENT_SECRET":"nv"})";
    bridge_.Initialize(config);
    EXPECT_EQ(java_->calls.back(), (JavaCall{"initialize", {S(config)}}));  // the plugin gets it unchanged
    // The expected text stops right after the first masked value, so it fixes the prefix, the
    // untouched client id and the mask, but not how the rest is printed. The second secret is
    // covered by the absence checks below.
    EXPECT_TRUE(
        log_.Contains(R"(TenzaAndroidBridge.Initialize Config:{"CLIENT_ID":"game","CLIENT_SECRET":"***")"));
    EXPECT_FALSE(log_.Contains("9F1C2B3A"));
    // Searched with its quotes, because two bare letters could turn up inside unrelated log text.
    EXPECT_FALSE(log_.Contains("\"nv\""));
}

// Five of these operations log their name and then throw; registering the status handler logs that
// it is unsupported and returns normally. None of the six may reach Java.
TEST_F(AndroidBridgeTest, GameCenterOperationsLogAndThrowWithoutCallingJava) {
    const std::pair<std::function<void(B&)>, const char*> cases[] = {
        {[](B& b) { b.DisplayGameCenterLeaderboard("lb", tenza::TimeScopeType::TimeScopeAll); },
         "Call TenzaAndroidBridge.DisplayGameCenterLeaderboard()"},
        {[](B& b) { b.SubmitGameCenterLeaderboardScore("lb", 1); },
         "Call TenzaAndroidBridge.SubmitGameCenterLeaderboardScore()"},
        {[](B& b) { b.DisplayGameCenterAchievements(); },
         "Call TenzaAndroidBridge.DisplayGameCenterAchievements()"},
        {[](B& b) { b.SetGameCenterAchievementPercentage("a", 100.0f); },
         "Call TenzaAndroidBridge.SetGameCenterAchievementPercentage()"},
        {[](B& b) { b.ResetGameCenterAchievements(); },
         "Call TenzaAndroidBridge.ResetGameCenterAchievements()"},
    };
    for (const auto& [call, line] : cases) {
        EXPECT_THROW(call(bridge_), tenza::TenzaNotImplementedError) << line;
        // Checked after the exception was caught, so the line must have been written before the
        // throw.
        EXPECT_TRUE(log_.Contains(line)) << line;
    }
    // Kept out of the table because it must not throw; an exception here would fail the test.
    bridge_.RegisterGameCenterUserStatusChangeHandler();
    EXPECT_TRUE(
        log_.Contains("Call TenzaAndroidBridge.RegisterGameCenterUserStatusChangeHandler(): Unsupported!"));
    EXPECT_TRUE(java_->calls.empty());
}

TEST_F(AndroidBridgeTest, PluginClassIsOpenedOnce) {
    EXPECT_EQ(runtime_->opened, std::vector<std::string>{"com.zorbel.tenza.plugin.TenzaPlugin"});
    // A separate object on purpose: its refusal shows that the initialized state is shared between
    // bridges and not held per instance.
    TenzaAndroidBridge second;
    // Written as try and catch instead of EXPECT_THROW so that the message can be checked as well.
    // An exception of another type escapes and fails the test.
    try {
        second.InitPlugIn();
        ADD_FAILURE() << "a second InitPlugIn went through";
    } catch (const tenza::TenzaAccessError& e) {
        EXPECT_STREQ(e.what(), "Android Plugin already initialized!");
    }
    // Still one entry, so the second attempt was turned down before it asked the runtime for the
    // class.
    EXPECT_EQ(runtime_->opened.size(), 1u);
}

// The recorder honours failing only in CallStatic, the path for calls without a result, and throws
// after recording the call. The bridge must let that exception through with its type intact.
TEST_F(AndroidBridgeTest, JavaErrorsReachTheCaller) {
    java_->failing = "login";
    EXPECT_THROW(bridge_.Login("PTN007"), platform::JavaCallError);
}

}  // namespace
}  // namespace sdk_test
