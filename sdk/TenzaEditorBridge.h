#pragma once
// The desktop test bridge: instead of calling the native plugin it answers every asynchronous
// operation at once, inside the call, with a fixed answer handed straight to the receiver. The
// handler therefore runs before the facade call returns. Operations the plugin would answer from
// its servers alone (device, tags, push settings, games service) do nothing here.
#include <string>
#include <vector>

#include "sdk/IPlugInBride.h"

namespace com::zorbel::tenza::plugin {

class TenzaEditorBridge final : public IPlugInBride {
public:
    // The fixed values of the canned answers.
    static constexpr const char* kTestPinId = "264153";
    static constexpr int32_t kTestGameAccountNo = 12345;
    static constexpr const char* kTestEmail = "tester@example.com";

    void InitPlugIn() override {}
    void Initialize(const std::string& configJsonText) override;
    void RegistDevice() override {}
    void DeleteDevice() override {}
    void RegistTag(const std::string&) override {}
    void DeleteTag(const std::string&) override {}
    void SetPushNotification(bool, bool, bool, bool) override {}
    void UpdatePushNotification(const std::string&) override {}
    void GetPushNotification(const std::string&) override {}
    // Ignores its arguments: the id is "test local push id " and a running number.
    void SetLocalPushNotification(const std::string& pushID, const std::string& title,
                                  const std::string& content, int32_t fireAfterSeconds,
                                  const std::string& soundName) override;
    // Cancels the oldest stored push whatever the id; the id is used only when none is stored.
    void CancelLocalPushNotification(const std::string& pushID) override;
    void LocalPushIDList() override;
    void PersistLogin() override;
    void Login(const std::string& loginProviderType) override;
    void Logout(int32_t gameAccountNo) override;
    void Logout(int32_t gameAccountNo, const std::string& loginProviderType) override;
    void GetAccountInfo(int32_t gameAccountNo) override;
    void Disconnect(int32_t gameAccountNo) override;
    void ChangePartner(const std::string& partnerCodeName) override;
    void AddPartner(const std::string& partnerCodeName) override;
    void OverwritePartner() override;
    void LoadPartner(int32_t gameAccountNo) override;
    void CancelPartner() override;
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
    std::string GetSDKVersion() override { return "99.99.99"; }
    std::string GetAppVersion() override { return "11.11.11"; }
    std::string GetOSType() override;  // the computer's name
    std::string GetOSVersion() override;
    std::string GetUUID() override { return "00000000FFFFFFFF00000000FFFFFFFF"; }
    std::string GetADID() override { return "Test ADID"; }
    std::string GetCountryCode() override { return "kr"; }
    std::string GetLanguageCode() override { return "ko"; }
    std::string GetTimezone() override { return "+0900"; }
    std::string GetLocalTime() override;
    std::string GetClientIP() override { return "0.0.0.0"; }
    std::string GetDeviceToken() override { return "Test DeviceToken"; }
    std::string GetLastLoginProvider() override { return "NULL"; }
    std::string GetModelName() override { return "Emulator"; }
    void ConnectPlayGameService() override {}
    void DisconnectPlayGameService() override {}
    bool IsConnectedPlayGameService() override { return false; }
    int32_t GetPlayGameService() override { return -1; }
    void DisplayLeaderboard(const std::string&) override {}
    void DisplayAchievements() override {}
    void UnlockAchievement(const std::string&) override {}
    void IncrementAchievement(const std::string&, int32_t) override {}
    void SubmitLeaderboardScore(const std::string&, int64_t) override {}
    void LoadAchievements() override {}
    void DisplayGameCenterLeaderboard(const std::string& leaderboardID, TimeScopeType scope) override;
    void SubmitGameCenterLeaderboardScore(const std::string& leaderboardID, int64_t score) override;
    void DisplayGameCenterAchievements() override;
    void SetGameCenterAchievementPercentage(const std::string& achievementID, float percent) override;
    void ResetGameCenterAchievements() override;

    // Only this bridge has these.
    void UpdateDevice(int32_t gameAccountNo);
    void ShowEvent(bool withResult);
    std::string GetServiceCode() { return "TestServiceCode"; }

private:
    std::vector<std::string> localPushIDList;  // ids "set" so far, oldest first
};

}  // namespace com::zorbel::tenza::plugin
