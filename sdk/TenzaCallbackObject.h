#pragma once
// The receiver of the plugin's answers: a component on the scene object "TenzaCallbackObject".
// The plugin sends each answer as a named message (one JSON text) to one of the ReceivedCallBack…
// methods; the receiver wraps it in a TenzaJSONResult and calls the handler the facade stored in
// that operation's slot, on the main thread.
//
// A handler is called once: its slot is cleared when the answer is delivered. A new request of an
// operation whose answer is still out hands the earlier handler a failure answer, and the late
// answer of the earlier request is dropped instead of reaching the newer caller. The standing
// subscriptions (Game Center player changes, deep links) keep their handler for every event.
// An answer that is not JSON, or an envelope without an integer "ResultCode", reaches the handler
// as a failure answer with ResultCode SDK_INTERNAL_ERROR.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "sdk/TenzaJSONResult.h"

namespace com::zorbel::tenza::plugin {

using TenzaResultHandler = std::function<void(const TenzaJSONResult&)>;
using TenzaPlainHandler = std::function<void()>;

// The receiver methods, one per answering operation.
enum class TenzaReceiver {
    Initialize,
    RegistDevice,
    UpdateDevice,
    PersistLogin,
    Login,
    Logout,
    LogoutType,
    GetAccountInfo,
    Disconnect,
    ChangePartner,
    AddPartner,
    OverwritePartner,
    LoadPartner,
    CancelPartner,
    GameCenterUserStatusChange,
    ShowCoupon,
    ShowNotice,
    ShowEvent,
    ShowCS,
    ShowFAQ,
    ShowBanner,
    ShowPostBox,
    DeepLink,
    CheckMaintenance,
    UploadBinary,
    DeleteDevice,
    RegistTag,
    DeleteTag,
    SetPushNotification,
    UpdatePushNotification,
    GetPushNotification,
    SetLocalPushNotification,
    CancelLocalPushNotification,
    LocalPushIDList,
    ConnectPlayGameService,
    DisconnectPlayGameService,
    LoadAchievements,
    DisplayGameCenterLeaderboard,
    SubmitGameCenterLeaderboardScore,
    DisplayGameCenterAchievements,
    SetGameCenterAchievementPercentage,
    ResetGameCenterAchievements,
    Count
};

class TenzaCallbackObject : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "TenzaCallbackObject";

    // Handler slots, empty until a request stores one.
    TenzaResultHandler CallBackInitilize;
    TenzaResultHandler CallBackRegistDevice;
    TenzaResultHandler CallBackUpdateDevice;  // no operation stores into it
    TenzaResultHandler CallBackPersistLogin;
    TenzaResultHandler CallBackLogin;
    TenzaResultHandler CallBackLogout;
    TenzaResultHandler CallBackLogoutType;
    TenzaResultHandler CallBackGetAccountInfo;
    TenzaResultHandler CallBackDisconnect;
    TenzaResultHandler CallBackChangePartner;
    TenzaResultHandler CallBackAddPartner;
    TenzaResultHandler CallBackOverwritePartner;
    TenzaResultHandler CallBackLoadPartner;
    TenzaResultHandler CallBackCancelPartner;
    TenzaResultHandler CallBackGameCenterUserStatusChange;
    TenzaResultHandler CallBackShowCoupon;
    TenzaPlainHandler CallBackShowNotice;
    TenzaPlainHandler CallBackShowEvent;
    TenzaPlainHandler CallBackShowCS;
    TenzaPlainHandler CallBackShowFAQ;
    TenzaPlainHandler CallBackShowBanner;
    TenzaPlainHandler CallBackShowPostBox;
    TenzaResultHandler CallBackShowNoticeWithResult;
    TenzaResultHandler CallBackShowEventWithResult;
    TenzaResultHandler CallBackShowCSWithResult;
    TenzaResultHandler CallBackShowFAQWithResult;
    TenzaResultHandler CallBackShowBannerWithResult;
    TenzaResultHandler CallBackShowPostBoxWithResult;
    TenzaResultHandler CallBackDeepLink;
    TenzaResultHandler CallBackCheckMaintenance;
    TenzaResultHandler CallBackUploadBinary;
    TenzaResultHandler CallBackDeleteDevice;
    TenzaResultHandler CallBackRegistTag;
    TenzaResultHandler CallBackDeleteTag;
    TenzaResultHandler CallBackSetPushNotification;
    TenzaResultHandler CallBackUpdatePushNotification;
    TenzaResultHandler CallBackGetPushNotification;
    TenzaResultHandler CallBackSetLocalPushNotification;
    TenzaResultHandler CallBackCancelLocalPushNotification;
    TenzaResultHandler CallBackLocalPushIDList;
    TenzaResultHandler CallBackConnectPlayGameService;
    TenzaResultHandler CallBackDisconnectPlayGameService;
    TenzaResultHandler CallBackLoadAchievements;
    TenzaResultHandler CallBackDisplayGameCenterLeaderboard;
    TenzaResultHandler CallBackSubmitGameCenterLeaderboardScore;
    TenzaResultHandler CallBackDisplayGameCenterAchievements;
    TenzaResultHandler CallBackSetGameCenterAchievementPercentage;
    TenzaResultHandler CallBackResetGameCenterAchievements;

    // The plugin protocol: one method per answer, named as the plugin calls them.
    void ReceivedCallBackInitialize(const std::string& jsonText);
    void ReceivedCallBackRegistDevice(const std::string& jsonText);
    void ReceivedCallBackUpdateDevice(const std::string& jsonText);
    void ReceivedCallBackPersistLogin(const std::string& jsonText);
    void ReceivedCallBackLogin(const std::string& jsonText);
    void ReceivedCallBackLogout(const std::string& jsonText);
    void ReceivedCallBackLogoutType(const std::string& jsonText);
    void ReceivedCallBackGetAccountInfo(const std::string& jsonText);
    void ReceivedCallBackDisconnect(const std::string& jsonText);
    void ReceivedCallBackChangePartner(const std::string& jsonText);
    void ReceivedCallBackAddPartner(const std::string& jsonText);
    void ReceivedCallBackOverwritePartner(const std::string& jsonText);
    void ReceivedCallBackLoadPartner(const std::string& jsonText);
    void ReceivedCallBackCancelPartner(const std::string& jsonText);
    void ReceivedCallBackGameCenterUserStatusChange(const std::string& jsonText);
    void ReceivedCallBackShowCoupon(const std::string& jsonText);
    void ReceivedCallBackShowNotice(const std::string& jsonText);
    void ReceivedCallBackShowEvent(const std::string& jsonText);
    void ReceivedCallBackShowCS(const std::string& jsonText);
    void ReceivedCallBackShowFAQ(const std::string& jsonText);
    void ReceivedCallBackShowBanner(const std::string& jsonText);
    void ReceivedCallBackShowPostBox(const std::string& jsonText);
    void ReceivedCallBackDeepLink(const std::string& jsonText);
    void ReceivedCallBackCheckMaintenance(const std::string& jsonText);
    void ReceivedCallBackUploadBinary(const std::string& jsonText);
    void ReceivedCallBackDeleteDevice(const std::string& jsonText);
    void ReceivedCallBackRegistTag(const std::string& jsonText);
    void ReceivedCallBackDeleteTag(const std::string& jsonText);
    void ReceivedCallBackSetPushNotification(const std::string& jsonText);
    void ReceivedCallBackUpdatePushNotification(const std::string& jsonText);
    void ReceivedCallBackGetPushNotification(const std::string& jsonText);
    void ReceivedCallBackSetLocalPushNotification(const std::string& jsonText);
    void ReceivedCallBackCancelLocalPushNotification(const std::string& jsonText);
    void ReceivedCallBackLocalPushIDList(const std::string& jsonText);
    void ReceivedCallBackConnectPlayGameService(const std::string& jsonText);
    void ReceivedCallBackDisconnectPlayGameService(const std::string& jsonText);
    void ReceivedCallBackLoadAchievements(const std::string& jsonText);
    void ReceivedCallBackDisplayGameCenterLeaderboard(const std::string& jsonText);
    void ReceivedCallBackSubmitGameCenterLeaderboardScore(const std::string& jsonText);
    void ReceivedCallBackDisplayGameCenterAchievements(const std::string& jsonText);
    void ReceivedCallBackSetGameCenterAchievementPercentage(const std::string& jsonText);
    void ReceivedCallBackResetGameCenterAchievements(const std::string& jsonText);

    // Any receiver; no text stands for an absent answer.
    void Receive(TenzaReceiver receiver, const std::optional<std::string>& jsonText);

    // For the facade: a request is about to go out with this handler (a plain handler only for the
    // content windows). Replaces, and answers with a failure, a handler still waiting.
    void BeginRequest(TenzaReceiver receiver, TenzaResultHandler callBack);
    void BeginRequest(TenzaReceiver receiver, TenzaPlainHandler callBack);
    // The request did not go out after all; its handler stays in the slot.
    void RequestNotSent(TenzaReceiver receiver);

private:
    struct Outstanding {
        int sent = 0;   // requests whose answer has not arrived
        int stale = 0;  // of those, the ones whose handler was replaced
    };
    void Supersede(TenzaReceiver receiver, TenzaResultHandler oldResult, TenzaPlainHandler oldPlain);
    std::array<Outstanding, static_cast<size_t>(TenzaReceiver::Count)> outstanding_{};
};

// Registers the receiver component and its methods with the engine (idempotent).
void RegisterSdkTypes();

}  // namespace com::zorbel::tenza::plugin
