/*
 * Plays the part of the native plugin on a desktop: an asynchronous operation builds a fixed JSON
 * answer and hands its text straight to a method of the callback receiver. The helpers at the top
 * split that path in two, one group building the answer tree, while Answer and Window turn it into
 * text and deliver it. Delivery happens inside the call, so the caller's handler must be stored
 * beforehand, as TenzaSDK does. The only state kept between calls is the list of local push ids;
 * logins, scores and coupons leave no trace.
 */
#include "sdk/TenzaEditorBridge.h"

#include "engine/Log.h"
#include "platform/DeviceInfo.h"
#include "platform/LogRedaction.h"
#include "platform/TenzaAnswers.h"
#include "sdk/TenzaSDK.h"

namespace com::zorbel::tenza::plugin {

namespace answers = platform::tenza_answers;

namespace {

// The success envelope around which the canned answers are built. The one failure, in
// CancelLocalPushNotification, calls answers::Envelope itself with another code.
answers::Json Envelope() {
    return answers::Envelope(TenzaError::NO_ERROR, "");
}

// Shared by operations that report no account data back, such as both Logout overloads and
// Disconnect.
answers::Json MemoOk() {
    return answers::WithResponse(Envelope(), answers::ServerBody(1, "memo ok"));
}

// PersistLogin, Login and ChangePartner all send this same answer, so a handler sees account 12345
// whichever provider was asked for.
answers::Json LoginAnswer() {
    answers::Account account{TenzaEditorBridge::kTestPinId, TenzaEditorBridge::kTestGameAccountNo, "UST001",
                             false};
    answers::ThirdPartyUser user{"38283838332323", TenzaEditorBridge::kTestEmail, "testdisplayname"};
    return answers::Login(Envelope(), account, "memo ok", user);
}

// The id pair lets an answer echo the leaderboard or achievement id the caller passed; operations
// that concern no single id use the defaults.
answers::Json GameCenterAnswer(const std::string& idKey = "", const std::string& idValue = "") {
    return answers::GameCenter(Envelope(), "test gamecenter user id", "test gamecenter display name", idKey,
                               idValue);
}

// Looks the receiver up for each answer instead of keeping a pointer, so a receiver object
// replaced between two calls is not used after its end. The dereference relies on
// GetCallBackObject making a receiver when it finds none.
TenzaCallbackObject& Receiver() {
    return *TenzaSDK::GetCallBackObject();
}

// The handler may run in here and call the bridge again, so a method must finish changing its own
// state before it calls this.
void Answer(void (TenzaCallbackObject::*receiver)(const std::string&), const answers::Json& answer) {
    (Receiver().*receiver)(answers::Text(answer));
}

// A content window: an envelope with a result, else the empty text.
void Window(void (TenzaCallbackObject::*receiver)(const std::string&), bool withResult) {
    (Receiver().*receiver)(withResult ? answers::Text(answers::WindowResult(Envelope())) : std::string());
}

// Serves the log line only. The switch has no default, which lets a compiler warn about an
// enumerator without a case; a value outside the three falls through to the empty text.
const char* ScopeName(TimeScopeType scope) {
    switch (scope) {
        case TimeScopeType::TimeScopeDay:
            return "TimeScopeDay";
        case TimeScopeType::TimeScopeWeek:
            return "TimeScopeWeek";
        case TimeScopeType::TimeScopeAll:
            return "TimeScopeAll";
    }
    return "";
}

}  // namespace

void TenzaEditorBridge::Initialize(const std::string& configJsonText) {
    // The configuration goes through the redaction first, so that its secret values do not end up
    // in the log. It has no influence on the answer below.
    engine::Log::Info("BridgeEditor.Initialize Config:" + platform::RedactJsonForLog(configJsonText));
    Answer(&TenzaCallbackObject::ReceivedCallBackInitialize,
           answers::Initialize(TenzaError::NO_ERROR, "no error", true, "12~17 is scheduled",
                               answers::ServerBody(1, "success")));
}

void TenzaEditorBridge::SetLocalPushNotification(const std::string&, const std::string&, const std::string&,
                                                 int32_t, const std::string&) {
    // The number is the count of stored ids plus one, taken before the new id is added: an empty
    // list gives "test local push id 1", a list of two gives "test local push id 3".
    std::string id = "test local push id " + std::to_string(localPushIDList.size() + 1);
    engine::Log::Info("Call BridgeEditor.SetLocalPushNotification({0},{1},{2},{3},{4})", id,
                      "test local push title", "", 10, "");
    // Stored before the answer goes out, so a handler that asks for LocalPushIDList at once
    // already finds the new id.
    localPushIDList.push_back(id);
    Answer(&TenzaCallbackObject::ReceivedCallBackSetLocalPushNotification,
           answers::LocalPush(Envelope(), id));
}

void TenzaEditorBridge::CancelLocalPushNotification(const std::string& pushID) {
    std::string id = pushID;
    // With ids 1 and 2 stored, cancelling "x" removes and reports "test local push id 1" and
    // leaves 2. With nothing stored, "x" itself is reported and the list stays empty.
    if (!localPushIDList.empty()) {
        // Copied out before the erase, which destroys the first element and moves the others
        // forward.
        id = localPushIDList.front();
        localPushIDList.erase(localPushIDList.begin());
    }
    engine::Log::Info("Call BridgeEditor.CancelLocalPushNotification({0})", id);
    // The failure needs both an empty list and an empty pushID, since stored ids are never empty.
    // An unknown but non-empty id still gets a success.
    answers::Json envelope =
        id.empty() ? answers::Envelope(TenzaError::SDK_PUSH_NO_PUSHINFO, "There is no push id.") : Envelope();
    Answer(&TenzaCallbackObject::ReceivedCallBackCancelLocalPushNotification,
           answers::LocalPush(envelope, id));
}

void TenzaEditorBridge::LocalPushIDList() {
    engine::Log::Info("Call BridgeEditor.LocalPushIDList()");
    // An empty list is also answered with the success envelope.
    Answer(&TenzaCallbackObject::ReceivedCallBackLocalPushIDList,
           answers::LocalPushIds(Envelope(), std::nullopt, localPushIDList));
}

void TenzaEditorBridge::PersistLogin() {
    engine::Log::Info("Call BridgeEditor.PersistLogin()");
    Answer(&TenzaCallbackObject::ReceivedCallBackPersistLogin, LoginAnswer());
}

void TenzaEditorBridge::Login(const std::string& loginProviderType) {
    engine::Log::Info("Call BridgeEditor.Login({0})", loginProviderType);
    Answer(&TenzaCallbackObject::ReceivedCallBackLogin, LoginAnswer());
}

void TenzaEditorBridge::Logout(int32_t gameAccountNo) {
    engine::Log::Info("Call BridgeEditor.Logout({0})", gameAccountNo);
    Answer(&TenzaCallbackObject::ReceivedCallBackLogout, MemoOk());
}

// Answers through the LogoutType receiver, not the Logout one, because TenzaSDK begins the request
// for this overload under TenzaReceiver::LogoutType.
void TenzaEditorBridge::Logout(int32_t gameAccountNo, const std::string& loginProviderType) {
    engine::Log::Info("Call BridgeEditor.LogoutType({0},{1})", gameAccountNo, loginProviderType);
    Answer(&TenzaCallbackObject::ReceivedCallBackLogoutType, MemoOk());
}

void TenzaEditorBridge::GetAccountInfo(int32_t gameAccountNo) {
    engine::Log::Info("Call BridgeEditor.GetAccountInfo({0})", gameAccountNo);
    // The account does not depend on the argument: asking for 777 still returns number 12345, the
    // same as in the login answer.
    answers::Account account{kTestPinId, kTestGameAccountNo, "UST001", false};
    Answer(&TenzaCallbackObject::ReceivedCallBackGetAccountInfo,
           answers::AccountInfo(Envelope(), account, "memo ok"));
}

void TenzaEditorBridge::Disconnect(int32_t gameAccountNo) {
    engine::Log::Info("Call BridgeEditor.Disconnect({0})", gameAccountNo);
    Answer(&TenzaCallbackObject::ReceivedCallBackDisconnect, MemoOk());
}

void TenzaEditorBridge::ChangePartner(const std::string& partnerCodeName) {
    engine::Log::Info("Call BridgeEditor.ChangePartner({0})", partnerCodeName);
    Answer(&TenzaCallbackObject::ReceivedCallBackChangePartner, LoginAnswer());
}

void TenzaEditorBridge::AddPartner(const std::string& partnerCodeName) {
    engine::Log::Info("Call BridgeEditor.AddPartner({0})", partnerCodeName);
    Answer(&TenzaCallbackObject::ReceivedCallBackAddPartner,
           answers::AddPartner(Envelope(), kTestGameAccountNo, "memo ok"));
}

void TenzaEditorBridge::OverwritePartner() {
    engine::Log::Info("Call BridgeEditor.OverwritePartner()");
    Answer(&TenzaCallbackObject::ReceivedCallBackOverwritePartner, MemoOk());
}

void TenzaEditorBridge::LoadPartner(int32_t gameAccountNo) {
    engine::Log::Info("Call BridgeEditor.LoadPartner({0})", gameAccountNo);
    Answer(&TenzaCallbackObject::ReceivedCallBackLoadPartner, MemoOk());
}

void TenzaEditorBridge::CancelPartner() {
    engine::Log::Info("Call BridgeEditor.CancelPartner()");
    Answer(&TenzaCallbackObject::ReceivedCallBackCancelPartner, MemoOk());
}

// Registration itself triggers one answer with fixed player ids; nothing else in this class sends
// this status again.
void TenzaEditorBridge::RegisterGameCenterUserStatusChangeHandler() {
    engine::Log::Info("Call BridgeEditor.RegisterGameCenterUserStatusChangeHandler()");
    Answer(&TenzaCallbackObject::ReceivedCallBackGameCenterUserStatusChange,
           answers::GameCenterUserStatus(false, "G:123456789", "G:987654321"));
}

void TenzaEditorBridge::ShowCoupon(int32_t nonce) {
    engine::Log::Info("Call BridgeEditor.ShowCoupon({0})", nonce);
    // The nonce comes back unchanged, so a caller can match the answer to its request, while the
    // account number is the fixed one.
    Answer(&TenzaCallbackObject::ReceivedCallBackShowCoupon,
           answers::Coupon(Envelope(), kTestGameAccountNo, nonce, "ok", std::nullopt));
}

// The flag comes from the overload chosen in TenzaSDK: a plain handler passes false, a result
// handler passes true.
void TenzaEditorBridge::ShowNotice(bool withResult) {
    Window(&TenzaCallbackObject::ReceivedCallBackShowNotice, withResult);
}
// The two check box flags have no effect here; the answer arrives through the ShowEvent receiver,
// under which TenzaSDK begins the request.
void TenzaEditorBridge::ShowEventWithOpenOptions(bool, bool, bool withResult) {
    ShowEvent(withResult);
}
void TenzaEditorBridge::ShowEvent(bool withResult) {
    Window(&TenzaCallbackObject::ReceivedCallBackShowEvent, withResult);
}
void TenzaEditorBridge::ShowCS(bool withResult) {
    Window(&TenzaCallbackObject::ReceivedCallBackShowCS, withResult);
}
void TenzaEditorBridge::ShowFAQ(bool withResult) {
    Window(&TenzaCallbackObject::ReceivedCallBackShowFAQ, withResult);
}
void TenzaEditorBridge::ShowBanner(bool withResult) {
    Window(&TenzaCallbackObject::ReceivedCallBackShowBanner, withResult);
}
void TenzaEditorBridge::ShowPostBox(bool withResult) {
    Window(&TenzaCallbackObject::ReceivedCallBackShowPostBox, withResult);
}

// As with the user status handler, the registration is answered once with a fixed link and no
// later one follows.
void TenzaEditorBridge::RegisterDeepLinkHandler() {
    engine::Log::Info("Call BridgeEditor.RegisterDeepLinkHandler");
    Answer(&TenzaCallbackObject::ReceivedCallBackDeepLink, answers::DeepLink(0, "test/testmenu"));
}

void TenzaEditorBridge::CheckMaintenanceInfo() {
    engine::Log::Info("Call BridgeEditor.GetMaintenanceInfo()");
    Answer(&TenzaCallbackObject::ReceivedCallBackCheckMaintenance,
           answers::Maintenance(Envelope(), "memo ok", true, "GetMaintenanceInfo Test Message"));
}

// Returns its text directly instead of going through the receiver. TenzaSDK::GetPolicyUrl parses
// that text and accepts only a JSON object.
std::string TenzaEditorBridge::GetPolicyUrl(const std::string&) {
    engine::Log::Info("Call BridgeEditor.GetPolicyUrl()");
    return answers::Text(answers::PolicyUrls("test service policy url", "test privacy policy url"));
}

// Sends no answer, because TenzaSDK calls this without beginning a request.
void TenzaEditorBridge::WriteGameLog(const std::string& content, const std::string& primaryCode,
                                     const std::string& seconaryCode) {
    engine::Log::Info("Call BridgeEditor.WriteGameLog({0}, {1}, {2})", content, primaryCode, seconaryCode);
}

void TenzaEditorBridge::UploadBinary(const std::string& fileName, const std::string& base64Binary) {
    // The body may be large or private: its length only.
    engine::Log::Info("Call BridgeEditor.UploadBinary({0}, {1} bytes)", fileName, base64Binary.size());
    // The address and name in the answer are fixed and not derived from fileName; nothing is
    // stored.
    Answer(&TenzaCallbackObject::ReceivedCallBackUploadBinary,
           answers::Upload(Envelope(), "memo ok", "uploaded file url address", "uploadfilename"));
}

// This getter and the next two ask the machine the program runs on, while the other device getters
// of the class return constants.
std::string TenzaEditorBridge::GetOSType() {
    return platform::device_info::ComputerName();
}
std::string TenzaEditorBridge::GetOSVersion() {
    return platform::device_info::OperatingSystemVersion();
}
std::string TenzaEditorBridge::GetLocalTime() {
    return platform::device_info::LocalTimeText();
}

void TenzaEditorBridge::DisplayGameCenterLeaderboard(const std::string& leaderboardID, TimeScopeType scope) {
    engine::Log::Info("Call BridgeEditor.DisplayGameCenterLeaderboard({0}, {1})", leaderboardID,
                      ScopeName(scope));
    Answer(&TenzaCallbackObject::ReceivedCallBackDisplayGameCenterLeaderboard,
           GameCenterAnswer("leaderboard_id", leaderboardID));
}

// The score is only logged, so a later DisplayGameCenterLeaderboard answers the same whatever was
// submitted.
void TenzaEditorBridge::SubmitGameCenterLeaderboardScore(const std::string& leaderboardID, int64_t score) {
    engine::Log::Info("Call BridgeEditor.SubmitGameCenterLeaderboardScore({0}, {1})", leaderboardID, score);
    Answer(&TenzaCallbackObject::ReceivedCallBackSubmitGameCenterLeaderboardScore,
           GameCenterAnswer("leaderboard_id", leaderboardID));
}

void TenzaEditorBridge::DisplayGameCenterAchievements() {
    engine::Log::Info("Call BridgeEditor.DisplayGameCenterAchievements()");
    Answer(&TenzaCallbackObject::ReceivedCallBackDisplayGameCenterAchievements, GameCenterAnswer());
}

void TenzaEditorBridge::SetGameCenterAchievementPercentage(const std::string& achievementID, float percent) {
    engine::Log::Info("Call BridgeEditor.SetGameCenterAchievementPercentage({0}, {1})", achievementID,
                      percent);
    // The id is echoed under "achievement_id" here, not "leaderboard_id"; the percentage appears
    // in the log alone.
    Answer(&TenzaCallbackObject::ReceivedCallBackSetGameCenterAchievementPercentage,
           GameCenterAnswer("achievement_id", achievementID));
}

void TenzaEditorBridge::ResetGameCenterAchievements() {
    engine::Log::Info("Call BridgeEditor.ResetGameCenterAchievements()");
    Answer(&TenzaCallbackObject::ReceivedCallBackResetGameCenterAchievements, GameCenterAnswer());
}

// Not an override, so it can be reached only through this class and not through an IPlugInBride
// reference.
void TenzaEditorBridge::UpdateDevice(int32_t gameAccountNo) {
    engine::Log::Info("Call BridgeEditor.UpdateDevice({0})", gameAccountNo);
}

}  // namespace com::zorbel::tenza::plugin
