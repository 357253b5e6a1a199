#pragma once
// The bridge on the phone: each operation is one call of a static method of the SDK's native
// plugin, the Java class "com.zorbel.tenza.plugin.TenzaPlugin", reached through the Java-call seam
// (platform/JavaCalls.h). The plugin answers the asynchronous operations later by named messages
// to the receiver. A failing Java call throws platform::JavaCallError to the caller.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/JavaCalls.h"
#include "sdk/IPlugInBride.h"

namespace com::zorbel::tenza::plugin {

// The plugin class was opened already.
class TenzaAccessError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An operation the plugin does not have on this platform.
class TenzaNotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TenzaAndroidBridge final : public IPlugInBride {
public:
    static constexpr const char* kPluginClassName = "com.zorbel.tenza.plugin.TenzaPlugin";

    // Opens the plugin class; a second call throws TenzaAccessError("Android Plugin already initialized!").
    void InitPlugIn() override;
    void Initialize(const std::string& configJsonText) override;
    void RegistDevice() override;
    void DeleteDevice() override;
    void RegistTag(const std::string& tag) override;
    void DeleteTag(const std::string& tag) override;
    void SetPushNotification(bool pushAllow, bool gamePushAllow, bool nightPushAllow,
                             bool customPushAllow) override;
    void UpdatePushNotification(const std::string& identityKey) override;
    void GetPushNotification(const std::string& identityKey) override;
    void SetLocalPushNotification(const std::string& pushID, const std::string& title,
                                  const std::string& content, int32_t fireAfterSeconds,
                                  const std::string& soundName) override;
    void CancelLocalPushNotification(const std::string& pushID) override;
    void LocalPushIDList() override;
    void PersistLogin() override;
    void Login(const std::string& partnerCodeName) override;
    void Logout(int32_t gameAccountNo) override;
    void Logout(int32_t gameAccountNo, const std::string& loginProviderType) override;
    void GetAccountInfo(int32_t gameAccountNo) override;
    void Disconnect(int32_t gameAccountNo) override;
    void ChangePartner(const std::string& partnerCodeName) override;
    void AddPartner(const std::string& partnerCodeName) override;
    void OverwritePartner() override;
    void LoadPartner(int32_t gameAccountNo) override;
    void CancelPartner() override;
    // No Game Center on this platform: only the log line.
    void RegisterGameCenterUserStatusChangeHandler() override;
    void ShowCoupon(int32_t nonce) override;
    void ShowNotice(bool withResult) override;
    void ShowEventWithOpenOptions(bool showAlwaysCheckBox, bool showTodayCheckBox, bool withResult) override;
    void ShowCS(bool withResult) override;
    void ShowFAQ(bool withResult) override;
    void ShowBanner(bool withResult) override;
    void ShowPostBox(bool withResult) override;
    void RegisterDeepLinkHandler() override;
    void CheckMaintenanceInfo() override;
    std::string GetPolicyUrl(const std::string& languageCode) override;
    void WriteGameLog(const std::string& content, const std::string& primaryCode,
                      const std::string& seconaryCode) override;
    void UploadBinary(const std::string& fileName, const std::string& base64Binary) override;
    // A Java null comes back as the empty text.
    std::string GetSDKVersion() override;
    std::string GetAppVersion() override;
    std::string GetOSType() override;
    std::string GetOSVersion() override;
    std::string GetUUID() override;
    std::string GetADID() override;
    std::string GetCountryCode() override;
    std::string GetLanguageCode() override;
    std::string GetTimezone() override;
    std::string GetLocalTime() override;
    std::string GetClientIP() override;
    std::string GetDeviceToken() override;
    std::string GetLastLoginProvider() override;
    std::string GetModelName() override;
    void ConnectPlayGameService() override;
    void DisconnectPlayGameService() override;
    bool IsConnectedPlayGameService() override;
    int32_t GetPlayGameService() override;
    void DisplayLeaderboard(const std::string& leaderboardId) override;
    void DisplayAchievements() override;
    void UnlockAchievement(const std::string& achievementId) override;
    void IncrementAchievement(const std::string& achievementId, int32_t numSteps) override;
    void SubmitLeaderboardScore(const std::string& leaderboardId, int64_t score) override;
    void LoadAchievements() override;
    // Game Center does not exist here: these log and throw TenzaNotImplementedError.
    void DisplayGameCenterLeaderboard(const std::string& leaderboardID, TimeScopeType scope) override;
    void SubmitGameCenterLeaderboardScore(const std::string& leaderboardID, int64_t score) override;
    void DisplayGameCenterAchievements() override;
    void SetGameCenterAchievementPercentage(const std::string& achievementID, float percent) override;
    void ResetGameCenterAchievements() override;

    // Forgets the class handle (tests).
    static void ResetForTests() { s_PluginClass.reset(); }

private:
    static platform::IJavaClass& Plugin();
    static std::shared_ptr<platform::IJavaClass> s_PluginClass;
};

}  // namespace com::zorbel::tenza::plugin
