/*
 * Declares the SDK's operations as pure virtual calls, so the caller need not know which
 * implementation answers. Calls that return void start something or pass it on, and their outcome
 * does not come back through the call itself; calls with a return type hand their value straight
 * back. InitPlugIn comes first: on Android, calls that reach the plugin throw until it has run.
 * Play Games and Game Center calls stand side by side, and an implementation may refuse those its
 * platform lacks.
 */
#pragma once
// The one bridge between the SDK facade and whatever answers it: the native plugin on the phone
// (TenzaAndroidBridge) or the canned answers of the desktop test bridge (TenzaEditorBridge).
// Asynchronous operations answer through the receiver TenzaCallbackObject; synchronous ones
// return their value. Providers arrive here already turned into partner codes.
#include <cstdint>
#include <string>

#include "sdk/TenzaVocabulary.h"

namespace com::zorbel::tenza::plugin {

class IPlugInBride {
public:
    virtual ~IPlugInBride() = default;

    // Opens the plugin, while Initialize passes it the configuration. On Android a second call
    // throws once the first has succeeded.
    virtual void InitPlugIn() = 0;
    virtual void Initialize(const std::string& configJsonText) = 0;
    virtual void RegistDevice() = 0;
    virtual void DeleteDevice() = 0;
    virtual void RegistTag(const std::string& tag) = 0;
    virtual void DeleteTag(const std::string& tag) = 0;
    // Four flags of one type: the compiler does not notice two that have changed places, so
    // overrides must keep this order.
    virtual void SetPushNotification(bool pushAllow, bool gamePushAllow, bool nightPushAllow,
                                     bool customPushAllow) = 0;
    virtual void UpdatePushNotification(const std::string& identityKey) = 0;
    virtual void GetPushNotification(const std::string& identityKey) = 0;
    virtual void SetLocalPushNotification(const std::string& pushID, const std::string& title,
                                          const std::string& content, int32_t fireAfterSeconds,
                                          const std::string& soundName) = 0;
    virtual void CancelLocalPushNotification(const std::string& pushID) = 0;
    virtual void LocalPushIDList() = 0;
    virtual void PersistLogin() = 0;
    // Takes a partner code in spite of the parameter's name; the Android override calls it
    // partnerCodeName.
    virtual void Login(const std::string& loginProviderType) = 0;
    virtual void Logout(int32_t gameAccountNo) = 0;
    virtual void Logout(int32_t gameAccountNo, const std::string& loginProviderType) = 0;
    virtual void GetAccountInfo(int32_t gameAccountNo) = 0;
    virtual void Disconnect(int32_t gameAccountNo) = 0;
    virtual void ChangePartner(const std::string& partnerCodeName) = 0;
    virtual void AddPartner(const std::string& partnerCodeName) = 0;
    virtual void OverwritePartner() = 0;
    virtual void LoadPartner(int32_t gameAccountNo) = 0;
    virtual void CancelPartner() = 0;
    // On Android this only writes a log line, so no handler is registered there.
    virtual void RegisterGameCenterUserStatusChangeHandler() = 0;
    virtual void ShowCoupon(int32_t nonce) = 0;
    // On Android `withResult` chooses between two plugin methods, such as "showNotice" and
    // "showNoticeWithResult". The other calls with this flag work the same way.
    virtual void ShowNotice(bool withResult) = 0;
    virtual void ShowEventWithOpenOptions(bool showAlwaysCheckBox, bool showTodayCheckBox,
                                          bool withResult) = 0;
    virtual void ShowCS(bool withResult) = 0;
    virtual void ShowFAQ(bool withResult) = 0;
    virtual void ShowBanner(bool withResult) = 0;
    virtual void ShowPostBox(bool withResult) = 0;
    virtual void RegisterDeepLinkHandler() = 0;
    virtual void CheckMaintenanceInfo() = 0;
    // On Android an empty string stands for an answer the plugin did not give.
    virtual std::string GetPolicyUrl(const std::string& languageCode) = 0;
    virtual void WriteGameLog(const std::string& content, const std::string& primaryCode,
                              const std::string& seconaryCode) = 0;
    virtual void UploadBinary(const std::string& fileName, const std::string& base64Binary) = 0;
    virtual std::string GetSDKVersion() = 0;
    virtual std::string GetAppVersion() = 0;
    virtual std::string GetOSType() = 0;
    virtual std::string GetOSVersion() = 0;
    virtual std::string GetUUID() = 0;
    virtual std::string GetADID() = 0;
    virtual std::string GetCountryCode() = 0;
    virtual std::string GetLanguageCode() = 0;
    virtual std::string GetTimezone() = 0;
    virtual std::string GetLocalTime() = 0;
    virtual std::string GetClientIP() = 0;
    virtual std::string GetDeviceToken() = 0;
    virtual std::string GetLastLoginProvider() = 0;
    virtual std::string GetModelName() = 0;
    virtual void ConnectPlayGameService() = 0;
    virtual void DisconnectPlayGameService() = 0;
    virtual bool IsConnectedPlayGameService() = 0;
    virtual int32_t GetPlayGameService() = 0;
    virtual void DisplayLeaderboard(const std::string& leaderboardId) = 0;
    virtual void DisplayAchievements() = 0;
    virtual void UnlockAchievement(const std::string& achievementId) = 0;
    virtual void IncrementAchievement(const std::string& achievementId, int32_t numSteps) = 0;
    // The score is 64 bits wide and goes to Java as a long, so overrides must not narrow it to
    // int32_t.
    virtual void SubmitLeaderboardScore(const std::string& leaderboardId, int64_t score) = 0;
    virtual void LoadAchievements() = 0;
    // On Android this call and the four Game Center calls after it throw TenzaNotImplementedError,
    // so shared code must keep away from them there or catch it.
    virtual void DisplayGameCenterLeaderboard(const std::string& leaderboardID, TimeScopeType scope) = 0;
    virtual void SubmitGameCenterLeaderboardScore(const std::string& leaderboardID, int64_t score) = 0;
    virtual void DisplayGameCenterAchievements() = 0;
    virtual void SetGameCenterAchievementPercentage(const std::string& achievementID, float percent) = 0;
    virtual void ResetGameCenterAchievements() = 0;
};

}  // namespace com::zorbel::tenza::plugin
