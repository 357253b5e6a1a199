/*
 * Forwards the bridge operations to static methods of one Java plugin class. InitPlugIn opens that
 * class and keeps it in a static slot; Plugin() hands it to the other methods and throws while it
 * is empty. A typical method writes a log line, wraps its arguments as Java values and makes one
 * call by name, so names, argument order and argument types must match the Java side, which the
 * C++ compiler cannot check. Void calls return without an outcome, and text getters turn a missing
 * answer into an empty string. The Game Center operations do not reach the plugin: one only logs,
 * the others throw.
 */
#include "sdk/TenzaAndroidBridge.h"

#include "engine/Log.h"
#include "platform/LogRedaction.h"

namespace com::zorbel::tenza::plugin {

using engine::Log;
using platform::JavaArgs;

// One slot for the whole process, whatever the number of bridge objects. It is empty until
// InitPlugIn succeeds.
std::shared_ptr<platform::IJavaClass> TenzaAndroidBridge::s_PluginClass;

namespace {

// Java arguments: String, int, boolean, long.
platform::JavaValue S(const std::string& text) {
    // The alternative is named outright instead of being left to conversion, so the Java type
    // follows from the helper used and not from the C++ type of the expression.
    return platform::JavaValue(std::in_place_type<std::string>, text);
}
platform::JavaValue I(int32_t value) {
    return platform::JavaValue(std::in_place_type<int32_t>, value);
}
platform::JavaValue Z(bool value) {
    // Naming bool keeps a flag a Java boolean; it cannot slip into one of the integer
    // alternatives.
    return platform::JavaValue(std::in_place_type<bool>, value);
}
platform::JavaValue J(int64_t value) {
    // For Java long parameters: J(5) carries 64 bits where I(5) carries 32, although the number is
    // the same.
    return platform::JavaValue(std::in_place_type<int64_t>, value);
}

// Logs nothing itself, so callers write their log line first. For "DisplayGameCenterAchievements"
// the text reads "TenzaAndroidBridge.DisplayGameCenterAchievements is not implemented on Android".
[[noreturn]] void NotImplemented(const char* operation) {
    throw TenzaNotImplementedError(std::string("TenzaAndroidBridge.") + operation +
                                   " is not implemented on Android");
}

}  // namespace

platform::IJavaClass& TenzaAndroidBridge::Plugin() {
    // Turns a call made too early into a clear error instead of a null dereference. The reference
    // returned stays valid because the slot goes on holding the class.
    if (!s_PluginClass) throw TenzaAccessError("Android Plugin is not initialized!");
    return *s_PluginClass;
}

void TenzaAndroidBridge::InitPlugIn() {
    // Refuses to replace a class that is already open, since the slot is shared by all bridge
    // objects.
    if (s_PluginClass) throw TenzaAccessError("Android Plugin already initialized!");
    // If OpenClass throws, the slot stays empty, so InitPlugIn can be tried again.
    s_PluginClass = platform::JavaRuntime::Current()->OpenClass(kPluginClassName);
}

void TenzaAndroidBridge::Initialize(const std::string& configJsonText) {
    // The log gets the configuration through RedactJsonForLog only, while the plugin below gets
    // the full text. Keep the two apart when changing either line.
    Log::Info("TenzaAndroidBridge.Initialize Config:" + platform::RedactJsonForLog(configJsonText));
    Plugin().CallStatic("initialize", {S(configJsonText)});
}

void TenzaAndroidBridge::RegistDevice() {
    // The line is written before Plugin() is asked, so a call made too early still leaves its
    // trace in the log and then throws. The other methods keep this order too.
    Log::Info("Call TenzaAndroidBridge.RegistDevice()");
    Plugin().CallStatic("registDevice", {});
}

void TenzaAndroidBridge::DeleteDevice() {
    Log::Info("Call TenzaAndroidBridge.DeleteDevice()");
    Plugin().CallStatic("deleteDevice", {});
}

void TenzaAndroidBridge::RegistTag(const std::string& tag) {
    Log::Info("Call TenzaAndroidBridge.RegistTag({0})", tag);
    Plugin().CallStatic("registTag", {S(tag)});
}

void TenzaAndroidBridge::DeleteTag(const std::string& tag) {
    Log::Info("Call TenzaAndroidBridge.DeleteTag({0})", tag);
    Plugin().CallStatic("deleteTag", {S(tag)});
}

void TenzaAndroidBridge::SetPushNotification(bool pushAllow, bool gamePushAllow, bool nightPushAllow,
                                             bool customPushAllow) {
    Log::Info("Call TenzaAndroidBridge.SetPushNotification({0},{1},{2},{3}])", pushAllow, gamePushAllow,
              nightPushAllow, customPushAllow);
    // All four are Java booleans, so a swapped pair would still be accepted and would set the
    // wrong permission. The order is general, game, night, custom.
    Plugin().CallStatic("setPushNotification",
                        {Z(pushAllow), Z(gamePushAllow), Z(nightPushAllow), Z(customPushAllow)});
}

void TenzaAndroidBridge::UpdatePushNotification(const std::string& identityKey) {
    Log::Info("Call TenzaAndroidBridge.UpdatePushNotification({0}])", identityKey);
    Plugin().CallStatic("updatePushNotification", {S(identityKey)});
}

void TenzaAndroidBridge::GetPushNotification(const std::string& identityKey) {
    Log::Info("Call TenzaAndroidBridge.GetPushNotification({0}])", identityKey);
    Plugin().CallStatic("getPushNotification", {S(identityKey)});
}

void TenzaAndroidBridge::SetLocalPushNotification(const std::string& pushID, const std::string& title,
                                                  const std::string& content, int32_t fireAfterSeconds,
                                                  const std::string& soundName) {
    Log::Info("Call TenzaAndroidBridge.SetLocalPushNotification({0},{1},{2},{3},{4})", pushID, title, content,
              fireAfterSeconds, soundName);
    // The delay is the one int, in fourth place between strings. The three strings before it are
    // alike to the compiler, so only their order tells id, title and content apart.
    Plugin().CallStatic("setLocalPushNotification",
                        {S(pushID), S(title), S(content), I(fireAfterSeconds), S(soundName)});
}

void TenzaAndroidBridge::CancelLocalPushNotification(const std::string& pushID) {
    Log::Info("Call TenzaAndroidBridge.CancelLocalPushNotification({0})", pushID);
    Plugin().CallStatic("cancelLocalPushNotification", {S(pushID)});
}

void TenzaAndroidBridge::LocalPushIDList() {
    Log::Info("Call TenzaAndroidBridge.LocalPushIDList()");
    // Returns no list: the ids come later through the callback receiver, like the results of the
    // other asynchronous calls.
    Plugin().CallStatic("localPushIDList", {});
}

void TenzaAndroidBridge::PersistLogin() {
    Log::Info("Call TenzaAndroidBridge.PersistLogin()");
    Plugin().CallStatic("persistLogin", {});
}

void TenzaAndroidBridge::Login(const std::string& partnerCodeName) {
    Log::Info("Call TenzaAndroidBridge.Login({0})", partnerCodeName);
    Plugin().CallStatic("login", {S(partnerCodeName)});
}

void TenzaAndroidBridge::Logout(int32_t gameAccountNo) {
    Log::Info("Call TenzaAndroidBridge.Logout({0})", gameAccountNo);
    Plugin().CallStatic("logout", {I(gameAccountNo)});
}

void TenzaAndroidBridge::Logout(int32_t gameAccountNo, const std::string& loginProviderType) {
    Log::Info("Call TenzaAndroidBridge.LogoutType({0},{1})", gameAccountNo, loginProviderType);
    // The Java side has a name of its own for the two-argument form, "logoutType", so the C++
    // overloads do not rest on overloading in Java.
    Plugin().CallStatic("logoutType", {I(gameAccountNo), S(loginProviderType)});
}

void TenzaAndroidBridge::GetAccountInfo(int32_t gameAccountNo) {
    Log::Info("Call TenzaAndroidBridge.GetAccountInfo({0})", gameAccountNo);
    Plugin().CallStatic("getAccountInfo", {I(gameAccountNo)});
}

void TenzaAndroidBridge::Disconnect(int32_t gameAccountNo) {
    Log::Info("Call TenzaAndroidBridge.Disconnect({0})", gameAccountNo);
    Plugin().CallStatic("disconnect", {I(gameAccountNo)});
}

void TenzaAndroidBridge::ChangePartner(const std::string& partnerCodeName) {
    Log::Info("Call TenzaAndroidBridge.ChangePartner({0})", partnerCodeName);
    Plugin().CallStatic("changePartner", {S(partnerCodeName)});
}

void TenzaAndroidBridge::AddPartner(const std::string& partnerCodeName) {
    Log::Info("Call TenzaAndroidBridge.AddPartner({0})", partnerCodeName);
    Plugin().CallStatic("addPartner", {S(partnerCodeName)});
}

void TenzaAndroidBridge::OverwritePartner() {
    Log::Info("Call TenzaAndroidBridge.OverwritePartner()");
    Plugin().CallStatic("overwritePartner", {});
}

void TenzaAndroidBridge::LoadPartner(int32_t gameAccountNo) {
    Log::Info("Call TenzaAndroidBridge.LoadPartner({0})", gameAccountNo);
    Plugin().CallStatic("loadPartner", {I(gameAccountNo)});
}

void TenzaAndroidBridge::CancelPartner() {
    Log::Info("Call TenzaAndroidBridge.CancelPartner()");
    Plugin().CallStatic("cancelPartner", {});
}

void TenzaAndroidBridge::RegisterGameCenterUserStatusChangeHandler() {
    // Does not ask for Plugin(), so it works before InitPlugIn and does not throw, unlike the Game
    // Center methods further down. Code shared between platforms can call it unconditionally.
    Log::Info("Call TenzaAndroidBridge.RegisterGameCenterUserStatusChangeHandler(): Unsupported!");
}

void TenzaAndroidBridge::ShowCoupon(int32_t nonce) {
    Log::Info("Call TenzaAndroidBridge.ShowCoupon({0})", nonce);
    Plugin().CallStatic("showCoupon", {I(nonce)});
}

void TenzaAndroidBridge::ShowNotice(bool withResult) {
    Log::Info("Call TenzaAndroidBridge.ShowNotice()");
    // The flag is not passed as an argument but chooses the Java method: true calls
    // "showNoticeWithResult", false "showNotice". The log line is the same for both.
    Plugin().CallStatic(withResult ? "showNoticeWithResult" : "showNotice", {});
}

void TenzaAndroidBridge::ShowEventWithOpenOptions(bool showAlwaysCheckBox, bool showTodayCheckBox,
                                                  bool withResult) {
    Log::Info("Call TenzaAndroidBridge.ShowEvent()");
    // Both Java methods take the same two booleans, always-box first. `withResult` affects only
    // the name, so a change to the arguments must suit both methods.
    Plugin().CallStatic(withResult ? "showEventWithOpenOptionsWithResult" : "showEventWithOpenOptions",
                        {Z(showAlwaysCheckBox), Z(showTodayCheckBox)});
}

void TenzaAndroidBridge::ShowCS(bool withResult) {
    Log::Info("Call TenzaAndroidBridge.ShowCS()");
    Plugin().CallStatic(withResult ? "showCSWithResult" : "showCS", {});
}

void TenzaAndroidBridge::ShowFAQ(bool withResult) {
    Log::Info("Call TenzaAndroidBridge.ShowFAQ()");
    Plugin().CallStatic(withResult ? "showFAQWithResult" : "showFAQ", {});
}

void TenzaAndroidBridge::ShowBanner(bool withResult) {
    Log::Info("Call TenzaAndroidBridge.ShowBanner()");
    Plugin().CallStatic(withResult ? "showBannerWithResult" : "showBanner", {});
}

void TenzaAndroidBridge::ShowPostBox(bool withResult) {
    Log::Info("Call TenzaAndroidBridge.ShowPostBox()");
    Plugin().CallStatic(withResult ? "showPostBoxWithResult" : "showPostBox", {});
}

void TenzaAndroidBridge::RegisterDeepLinkHandler() {
    Log::Info("Call TenzaAndroidBridge.RegisterDeepLinkHandler");
    Plugin().CallStatic("registerDeepLinkHandler", {});
}

void TenzaAndroidBridge::CheckMaintenanceInfo() {
    Log::Info("Call TenzaAndroidBridge.GetMaintenanceInfo()");
    // The Java name is "checkMaintenance", without the "Info" of the C++ name, and the log line
    // says GetMaintenanceInfo; search for all three when tracing this call.
    Plugin().CallStatic("checkMaintenance", {});
}

std::string TenzaAndroidBridge::GetPolicyUrl(const std::string& languageCode) {
    Log::Info("Call TenzaAndroidBridge.GetPolicyUrl()");
    // The call waits for the plugin's text. A missing value becomes "", so the caller cannot tell
    // it from an empty answer.
    return Plugin().CallStaticString("getPolicyUrl", {S(languageCode)}).value_or("");
}

void TenzaAndroidBridge::WriteGameLog(const std::string& content, const std::string& primaryCode,
                                      const std::string& seconaryCode) {
    Log::Info("Call TenzaAndroidBridge.WriteGameLog({0}, {1}, {2})", content, primaryCode, seconaryCode);
    Plugin().CallStatic("writeGameLog", {S(content), S(primaryCode), S(seconaryCode)});
}

// The logged size is that of the Base64 text, not of the file: 300 raw bytes encode to 400
// characters, so the log shows 400.
void TenzaAndroidBridge::UploadBinary(const std::string& fileName, const std::string& base64Binary) {
    // The body may be large or private: its length only.
    Log::Info("Call TenzaAndroidBridge.UploadBinary({0}, {1} bytes)", fileName, base64Binary.size());
    Plugin().CallStatic("uploadBinary", {S(fileName), S(base64Binary)});
}

// Defines one text getter per use: log, call the named Java method without arguments, fall back to
// "". The log text is a parameter of its own and is not derived from the name, so a new getter
// must spell out all three.
#define TEXT_GETTER(Name, Method, LogLine)                         \
    std::string TenzaAndroidBridge::Name() {                       \
        Log::Info(LogLine);                                        \
        return Plugin().CallStaticString(Method, {}).value_or(""); \
    }
// Nothing is cached: each call goes to the plugin again and so needs InitPlugIn to have run.
TEXT_GETTER(GetSDKVersion, "getSDKVersion", "Call TenzaAndroidBridge.GetSDKVersion()")
TEXT_GETTER(GetAppVersion, "getAppVersion", "Call TenzaAndroidBridge.GetAppVersion()")
TEXT_GETTER(GetOSType, "getOSType", "Call TenzaAndroidBridge.GetOSType()")
TEXT_GETTER(GetOSVersion, "getOSVersion", "Call TenzaAndroidBridge.GetOSVersion()")
TEXT_GETTER(GetUUID, "getUUID", "Call TenzaAndroidBridge.GetUUID()")
TEXT_GETTER(GetADID, "getADID", "Call TenzaAndroidBridge.GetADID()")
TEXT_GETTER(GetCountryCode, "getCountryCode", "Call TenzaAndroidBridge.GetCountryCode()")
TEXT_GETTER(GetLanguageCode, "getLanguageCode", "Call TenzaAndroidBridge.GetLanguageCode()")
TEXT_GETTER(GetTimezone, "getTimezone", "Call TenzaAndroidBridge.GetTimezone()")
TEXT_GETTER(GetLocalTime, "getLocalTime", "Call TenzaAndroidBridge.GetLocalTime()")
TEXT_GETTER(GetClientIP, "getClientIP", "Call TenzaAndroidBridge.GetClientIP()")
TEXT_GETTER(GetDeviceToken, "getDeviceToken", "Call TenzaAndroidBridge.GetDeviceToken()")
TEXT_GETTER(GetLastLoginProvider, "getLastLoginProvider", "Call TenzaAndroidBridge.getLastLoginProvider()")
#undef TEXT_GETTER

std::string TenzaAndroidBridge::GetModelName() {
    // Written out by hand because, unlike the getters made by the macro, it logs nothing.
    return Plugin().CallStaticString("getModelName", {}).value_or("");
}

void TenzaAndroidBridge::ConnectPlayGameService() {
    Log::Info("Call TenzaAndroidBridge.ConnectPlayGameService()");
    Plugin().CallStatic("connectPlayGameService", {});
}

void TenzaAndroidBridge::DisconnectPlayGameService() {
    Log::Info("Call TenzaAndroidBridge.DisconnectPlayGameService()");
    Plugin().CallStatic("disconnectPlayGameService", {});
}

bool TenzaAndroidBridge::IsConnectedPlayGameService() {
    Log::Info("Call TenzaAndroidBridge.IsConnectedPlayGameService()");
    // No fallback is applied here or in GetPlayGameService: what the Java call yields is returned
    // as it is.
    return Plugin().CallStaticBool("isConnectedPlayGameService", {});
}

int32_t TenzaAndroidBridge::GetPlayGameService() {
    Log::Info("Call TenzaAndroidBridge.GetPlayGameService()");
    return Plugin().CallStaticInt("getPlayGameService", {});
}

void TenzaAndroidBridge::DisplayLeaderboard(const std::string& leaderboardId) {
    Log::Info("Call TenzaAndroidBridge.DisplayLeaderboard()");
    Plugin().CallStatic("displayLeaderboard", {S(leaderboardId)});
}

void TenzaAndroidBridge::DisplayAchievements() {
    Log::Info("Call TenzaAndroidBridge.DisplayAchievements()");
    Plugin().CallStatic("displayAchievements", {});
}

void TenzaAndroidBridge::UnlockAchievement(const std::string& achievementId) {
    Log::Info("Call TenzaAndroidBridge.UnlockAchievement()");
    Plugin().CallStatic("unlockAchievement", {S(achievementId)});
}

void TenzaAndroidBridge::IncrementAchievement(const std::string& achievementId, int32_t numSteps) {
    Log::Info("Call TenzaAndroidBridge.IncrementAchievement()");
    // The step count is a Java int. The log line leaves out both arguments, so the log alone does
    // not tell which achievement was meant.
    Plugin().CallStatic("incrementAchievement", {S(achievementId), I(numSteps)});
}

void TenzaAndroidBridge::SubmitLeaderboardScore(const std::string& leaderboardId, int64_t score) {
    Log::Info("Call TenzaAndroidBridge.SubmitLeaderboardScore()");
    Plugin().CallStatic("submitLeaderboardScore", {S(leaderboardId), J(score)});
}

void TenzaAndroidBridge::LoadAchievements() {
    Log::Info("Call TenzaAndroidBridge.LoadAchievements()");
    Plugin().CallStatic("loadAchievements", {});
}

void TenzaAndroidBridge::DisplayGameCenterLeaderboard(const std::string&, TimeScopeType) {
    // Logs, then throws whether or not the plugin is open, since Plugin() is not asked. The
    // parameters have no names because nothing uses them.
    Log::Info("Call TenzaAndroidBridge.DisplayGameCenterLeaderboard()");
    NotImplemented("DisplayGameCenterLeaderboard");
}

void TenzaAndroidBridge::SubmitGameCenterLeaderboardScore(const std::string&, int64_t) {
    Log::Info("Call TenzaAndroidBridge.SubmitGameCenterLeaderboardScore()");
    NotImplemented("SubmitGameCenterLeaderboardScore");
}

void TenzaAndroidBridge::DisplayGameCenterAchievements() {
    Log::Info("Call TenzaAndroidBridge.DisplayGameCenterAchievements()");
    NotImplemented("DisplayGameCenterAchievements");
}

void TenzaAndroidBridge::SetGameCenterAchievementPercentage(const std::string&, float) {
    Log::Info("Call TenzaAndroidBridge.SetGameCenterAchievementPercentage()");
    NotImplemented("SetGameCenterAchievementPercentage");
}

void TenzaAndroidBridge::ResetGameCenterAchievements() {
    // Like the Game Center methods above, this ends in an exception, so it never returns normally
    // and nothing is reset.
    Log::Info("Call TenzaAndroidBridge.ResetGameCenterAchievements()");
    NotImplemented("ResetGameCenterAchievements");
}

}  // namespace com::zorbel::tenza::plugin
