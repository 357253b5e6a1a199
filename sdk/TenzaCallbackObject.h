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

// Every receiver of the plugin's answers: the one list that the enum, the handler slots, the
// receiver methods and their registration are made from. The methods are the protocol, named
// ReceivedCallBack<Op>.
//   X(Op, Slot, Kind, LoggedAs): answered through the result handler in Slot; Kind is Once (one
//     answer per request) or Standing (every later event); the log line names ReceivedCallBack<LoggedAs>.
//   W(Op): a content window, with the plain slot CallBack<Op> and the result slot
//     CallBack<Op>WithResult.
// In field order the windows' plain slots come first, then their result slots, between
// CallBackShowCoupon and CallBackDeepLink. No operation stores into CallBackUpdateDevice.
#define TENZA_RECEIVERS_BEFORE_WINDOWS(X)                                       \
    X(Initialize, CallBackInitilize, Once, Initialize)                          \
    X(RegistDevice, CallBackRegistDevice, Once, RegistDevice)                   \
    X(UpdateDevice, CallBackUpdateDevice, Once, UpdateDevice)                   \
    X(PersistLogin, CallBackPersistLogin, Once, PersistLogin)                   \
    X(Login, CallBackLogin, Once, Login)                                        \
    X(Logout, CallBackLogout, Once, Logout)                                     \
    X(LogoutType, CallBackLogoutType, Once, LogoutType)                         \
    X(GetAccountInfo, CallBackGetAccountInfo, Once, GetAccountInfo)             \
    X(Disconnect, CallBackDisconnect, Once, Disconnect)                         \
    X(ChangePartner, CallBackChangePartner, Once, ChangePartner)                \
    X(AddPartner, CallBackAddPartner, Once, AddPartner)                         \
    X(OverwritePartner, CallBackOverwritePartner, Once, OverwritePartner)       \
    X(LoadPartner, CallBackLoadPartner, Once, LoadPartner)                      \
    X(CancelPartner, CallBackCancelPartner, Once, CancelPartner)                \
    X(GameCenterUserStatusChange, CallBackGameCenterUserStatusChange, Standing, \
      GameCenterUserStatusChange)                                               \
    X(ShowCoupon, CallBackShowCoupon, Once, ShowCoupon)
#define TENZA_WINDOW_RECEIVERS(W) \
    W(ShowNotice)                 \
    W(ShowEvent)                  \
    W(ShowCS)                     \
    W(ShowFAQ)                    \
    W(ShowBanner)                 \
    W(ShowPostBox)
#define TENZA_RECEIVERS_AFTER_WINDOWS(X)                                                                   \
    X(DeepLink, CallBackDeepLink, Standing, DeepLink)                                                      \
    X(CheckMaintenance, CallBackCheckMaintenance, Once, GetMaintenance)                                    \
    X(UploadBinary, CallBackUploadBinary, Once, UploadBinary)                                              \
    X(DeleteDevice, CallBackDeleteDevice, Once, DeleteDevice)                                              \
    X(RegistTag, CallBackRegistTag, Once, RegistTag)                                                       \
    X(DeleteTag, CallBackDeleteTag, Once, DeleteTag)                                                       \
    X(SetPushNotification, CallBackSetPushNotification, Once, SetPushNotification)                         \
    X(UpdatePushNotification, CallBackUpdatePushNotification, Once, UpdatePushNotification)                \
    X(GetPushNotification, CallBackGetPushNotification, Once, GetPushNotification)                         \
    X(SetLocalPushNotification, CallBackSetLocalPushNotification, Once, SetLocalPushNotification)          \
    X(CancelLocalPushNotification, CallBackCancelLocalPushNotification, Once, CancelLocalPushNotification) \
    X(LocalPushIDList, CallBackLocalPushIDList, Once, LocalPushIDList)                                     \
    X(ConnectPlayGameService, CallBackConnectPlayGameService, Once, ConnectPlayGameService)                \
    X(DisconnectPlayGameService, CallBackDisconnectPlayGameService, Once, DisconnectPlayGameService)       \
    X(LoadAchievements, CallBackLoadAchievements, Once, Achievements)                                      \
    X(DisplayGameCenterLeaderboard, CallBackDisplayGameCenterLeaderboard, Once,                            \
      DisplayGameCenterLeaderboard)                                                                        \
    X(SubmitGameCenterLeaderboardScore, CallBackSubmitGameCenterLeaderboardScore, Once,                    \
      SubmitGameCenterLeaderboardScore)                                                                    \
    X(DisplayGameCenterAchievements, CallBackDisplayGameCenterAchievements, Once,                          \
      DisplayGameCenterAchievements)                                                                       \
    X(SetGameCenterAchievementPercentage, CallBackSetGameCenterAchievementPercentage, Once,                \
      SetGameCenterAchievementPercentage)                                                                  \
    X(ResetGameCenterAchievements, CallBackResetGameCenterAchievements, Once, ResetGameCenterAchievements)
// All receivers in order: X for the single-slot ones, W for the content windows.
#define TENZA_RECEIVERS(X, W)         \
    TENZA_RECEIVERS_BEFORE_WINDOWS(X) \
    TENZA_WINDOW_RECEIVERS(W)         \
    TENZA_RECEIVERS_AFTER_WINDOWS(X)

// The receiver methods, one per answering operation.
#define TENZA_ENUM_ENTRY(Op, ...) Op,
enum class TenzaReceiver { TENZA_RECEIVERS(TENZA_ENUM_ENTRY, TENZA_ENUM_ENTRY) Count };
#undef TENZA_ENUM_ENTRY

class TenzaCallbackObject : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "TenzaCallbackObject";

    // Handler slots, empty until a request stores one.
#define TENZA_RESULT_SLOT(Op, Slot, ...) TenzaResultHandler Slot;
#define TENZA_PLAIN_SLOT(Op) TenzaPlainHandler CallBack##Op;
#define TENZA_WINDOW_RESULT_SLOT(Op) TenzaResultHandler CallBack##Op##WithResult;
    TENZA_RECEIVERS_BEFORE_WINDOWS(TENZA_RESULT_SLOT)
    TENZA_WINDOW_RECEIVERS(TENZA_PLAIN_SLOT)
    TENZA_WINDOW_RECEIVERS(TENZA_WINDOW_RESULT_SLOT)
    TENZA_RECEIVERS_AFTER_WINDOWS(TENZA_RESULT_SLOT)
#undef TENZA_RESULT_SLOT
#undef TENZA_PLAIN_SLOT
#undef TENZA_WINDOW_RESULT_SLOT

    // The plugin protocol: one method per answer, named as the plugin calls them.
#define TENZA_RECEIVER_METHOD(Op, ...) void ReceivedCallBack##Op(const std::string& jsonText);
    TENZA_RECEIVERS(TENZA_RECEIVER_METHOD, TENZA_RECEIVER_METHOD)
#undef TENZA_RECEIVER_METHOD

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
