#pragma once
// The SDK facade: one static method per platform operation. Asynchronous operations store the
// caller's handler in the receiver's slot for that operation, then call the bridge; the answer
// reaches the handler later on the main thread (or at once, inside the call, with the desktop
// test bridge). Everything here runs on the main thread.
//
// Failures: a provider outside the table throws std::invalid_argument("Invalid LoginProviderType")
// after the handler was stored; a failing bridge call (a Java error, an operation the bridge does
// not have) throws to the caller, its handler staying in the slot.
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/IPlugInBride.h"
#include "sdk/TenzaCallbackObject.h"
#include "sdk/TenzaJSONResult.h"
#include "sdk/TenzaVocabulary.h"

namespace com::zorbel::tenza::plugin {

class TenzaSDK {
public:
    static void Initialize(const std::string& jsonConfigText, TenzaResultHandler callBack);
    static void RegistDevice(TenzaResultHandler callBack);
    static void DeleteDevice(TenzaResultHandler callBack);
    static void RegistTag(const std::string& tag, TenzaResultHandler callBack);
    static void DeleteTag(const std::string& tag, TenzaResultHandler callBack);
    static void SetPushNotification(bool pushAllow, bool gamePushAllow, bool nightPushAllow,
                                    bool customPushAllow, TenzaResultHandler callBack);
    static void UpdatePushNotification(const std::string& identityKey, TenzaResultHandler callBack);
    static void GetPushNotification(const std::string& identityKey, TenzaResultHandler callBack);
    static void SetLocalPushNotification(const std::string& pushID, const std::string& title,
                                         const std::string& content, int32_t fireAfterSeconds,
                                         const std::string& soundName, TenzaResultHandler callBack);
    static void CancelLocalPushNotification(const std::string& pushID, TenzaResultHandler callBack);
    static void LocalPushIDList(TenzaResultHandler callBack);
    static void PersistLogin(TenzaResultHandler callBack);
    static void Login(LoginProviderType loginProviderType, TenzaResultHandler callBack);
    static void Logout(int32_t gameAccountNo, TenzaResultHandler callBack);
    static void Logout(int32_t gameAccountNo, LoginProviderType loginProviderType,
                       TenzaResultHandler callBack);
    static void GetAccountInfo(int32_t gameAccountNo, TenzaResultHandler callBack);
    static void Disconnect(int32_t gameAccountNo, TenzaResultHandler callBack);
    static void ChangePartner(LoginProviderType partnerCodeName, TenzaResultHandler callBack);
    static void AddPartner(LoginProviderType partnerCodeName, TenzaResultHandler callBack);
    static void OverwritePartner(TenzaResultHandler callBack);
    static void LoadPartner(int32_t gameAccountNo, TenzaResultHandler callBack);
    static void CancelPartner(TenzaResultHandler callBack);
    // A standing subscription: every later change reaches the handler.
    static void RegisterGameCenterUserStatusChangeHandler(TenzaResultHandler callBack);
    static void ShowCoupon(int32_t nonce, TenzaResultHandler callBack);
    // Content windows: a plain handler is told the window closed; a result handler gets its answer.
    static void ShowNotice(TenzaPlainHandler callBack);
    static void ShowNotice(TenzaResultHandler callBack);
    static void ShowEventWithOpenOptions(bool showAlwaysCheckBox, bool showTodayCheckBox,
                                         TenzaPlainHandler callBack);
    static void ShowEventWithOpenOptions(bool showAlwaysCheckBox, bool showTodayCheckBox,
                                         TenzaResultHandler callBack);
    static void ShowCS(TenzaPlainHandler callBack);
    static void ShowCS(TenzaResultHandler callBack);
    static void ShowFAQ(TenzaPlainHandler callBack);
    static void ShowFAQ(TenzaResultHandler callBack);
    static void ShowBanner(TenzaPlainHandler callBack);
    static void ShowBanner(TenzaResultHandler callBack);
    static void ShowPostBox(TenzaPlainHandler callBack);
    static void ShowPostBox(TenzaResultHandler callBack);
    // A standing subscription: every later deep link reaches the handler.
    static void RegisterDeepLinkHandler(TenzaResultHandler callBack);
    static void CheckMaintenanceInfo(TenzaResultHandler callBack);
    // {"servicePolicy", "privacyPolicy"} for that language. A damaged answer is logged and gives an
    // empty object.
    static TenzaJSONNode GetPolicyUrl(const std::string& languageCode);
    static void WriteGameLog(const std::string& content, const std::string& primaryCode,
                             const std::string& seconaryCode);
    static void UploadBinary(const std::string& uploadFileName, const std::string& base64Data,
                             TenzaResultHandler callBack);
    static LoginProviderType GetLastLoginProvider();
    static void ConnectPlayGameService(TenzaResultHandler callBack);
    static void DisconnectPlayGameService(TenzaResultHandler callBack);
    static bool IsConnectedPlayGameService();
    static GetPlayGameServiceType GetPlayGameService();
    static void DisplayLeaderboard(const std::string& leaderboardId);
    static void DisplayAchievements();
    static void UnlockAchievement(const std::string& achievementId);
    static void IncrementAchievement(const std::string& achievementId, int32_t numSteps);
    static void SubmitLeaderboardScore(const std::string& leaderboardId, int64_t score);
    static void LoadAchievements(TenzaResultHandler callBack);
    static void DisplayGameCenterLeaderboard(const std::string& leaderboardID, TimeScopeType scope,
                                             TenzaResultHandler callBack);
    static void SubmitGameCenterLeaderboardScore(const std::string& leaderboardID, int64_t score,
                                                 TenzaResultHandler callBack);
    static void DisplayGameCenterAchievements(TenzaResultHandler callBack);
    static void SetGameCenterAchievementPercentage(const std::string& achievementID, float percent,
                                                   TenzaResultHandler callBack);
    static void ResetGameCenterAchievements(TenzaResultHandler callBack);

    static std::string GetUUID();
    static std::string GetADID();
    static std::string GetCountryCode();
    static std::string GetLanguageCode();

    // The receiver on the object "TenzaCallbackObject", looked up on every call. When there is none
    // a persistent one is made, and a receiver found in a scene is moved to the persistent area, so
    // answers still on their way survive a scene change.
    static TenzaCallbackObject* GetCallBackObject();
};

// Synchronous device information from the bridge, passed on unchanged.
class TenzaDevice {
public:
    static std::string GetSDKVersion();
    static std::string GetOSType();
    static std::string GetOSVersion();
    static std::string GetUUID();
    static std::string GetADID();
    static std::string GetCountryCode();
    static std::string GetLanguageCode();
    static std::string GetTimezone();
    static std::string GetLocalTime();
    static std::string GetClientIP();
    static std::string GetDeviceToken();
    static std::string GetModelName();
    static std::string GetAppVersion();
};

enum class TenzaBridgeKind {
    Android,  // the native plugin through the Java-call seam (the simulated one in this build)
    Editor,   // the desktop test bridge with its canned answers
};

// The one bridge of the process, made by the first request and kept for the run.
class TenzaBridge {
public:
    static IPlugInBride& GetInstance();
    // Which bridge the first request makes: this call if made before it, else the environment
    // variable TENZA_BRIDGE ("android" or "desktop"), else the build setting of the same name.
    static void SelectBridge(TenzaBridgeKind kind);
    static TenzaBridgeKind SelectedBridge();
    // Drops the bridge, the selection and the Android bridge's class handle (tests).
    static void ResetForTests();

private:
    static std::unique_ptr<IPlugInBride> s_PlugInBridge;
};

}  // namespace com::zorbel::tenza::plugin
