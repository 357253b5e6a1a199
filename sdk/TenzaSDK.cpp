/*
 * Forwards the game's SDK calls to a single bridge object and arranges for asynchronous answers to
 * reach the caller's handler. An operation with a handler goes through Request, which finds or
 * makes the receiver object, begins a request on it and only then calls the bridge; operations
 * without one call the bridge directly. The bridge is built on first use from an explicit
 * selection or, failing that, the build settings. SelectBridge therefore has to run before the
 * first operation. The bridge and the selection are process-wide and are accessed without a lock.
 */
#include "sdk/TenzaSDK.h"

#include <cstdlib>
#include <optional>

#include "engine/Log.h"
#include "engine/Object.h"
#include "platform/LogRedaction.h"
#include "sdk/TenzaAndroidBridge.h"
#include "sdk/TenzaBuildSettings.h"
#include "sdk/TenzaEditorBridge.h"

namespace com::zorbel::tenza::plugin {

// Owns the bridge. Null until the first GetInstance, and SelectBridge reads a non-null value as
// "too late to choose".
std::unique_ptr<IPlugInBride> TenzaBridge::s_PlugInBridge;

namespace {

// Empty means that nobody has chosen and the build settings decide. As a local static it is
// constructed on first use, so a selection made during the start-up of another source file still
// works.
std::optional<TenzaBridgeKind>& Selection() {
    static std::optional<TenzaBridgeKind> kind;
    return kind;
}

// Stores the handler, then calls the bridge: a bridge may answer inside the call.
template <class Handler, class Send>
void Request(TenzaReceiver receiver, Handler callBack, Send send) {
    // Held through a Ref rather than the raw pointer, because send can run the caller's handler
    // before it returns, and the receiver is needed once more if send throws.
    engine::Ref<TenzaCallbackObject> callbacks(TenzaSDK::GetCallBackObject());
    callbacks->BeginRequest(receiver, std::move(callBack));
    try {
        // GetInstance is called inside the try, so a failure while the bridge is being built also
        // withdraws the request.
        send(TenzaBridge::GetInstance());
    } catch (...) {
        // The receiver is told that no answer will come for this request, and the caller still
        // gets the original exception. The Ref is tested first, since the receiver may be gone by
        // now.
        if (callbacks) callbacks->RequestNotSent(receiver);
        throw;
    }
}

IPlugInBride& Bridge() {
    return TenzaBridge::GetInstance();
}

}  // namespace

// ---- bridge ----

IPlugInBride& TenzaBridge::GetInstance() {
    if (s_PlugInBridge) return *s_PlugInBridge;
    if (SelectedBridge() == TenzaBridgeKind::Editor)
        s_PlugInBridge = std::make_unique<TenzaEditorBridge>();
    else
        s_PlugInBridge = std::make_unique<TenzaAndroidBridge>();
    // Runs once per bridge, before the caller gets hold of it. The pointer is already set, so a
    // GetInstance call made from within InitPlugIn returns this same bridge instead of building a
    // second one.
    s_PlugInBridge->InitPlugIn();
    return *s_PlugInBridge;
}

void TenzaBridge::SelectBridge(TenzaBridgeKind kind) {
    // A late selection is ignored rather than applied, because replacing the bridge would drop
    // whatever state it holds, such as the desktop bridge's list of push ids.
    if (s_PlugInBridge) {
        engine::Log::Warning("TenzaBridge: the bridge exists already; the selection is kept as it was");
        return;
    }
    Selection() = kind;
}

TenzaBridgeKind TenzaBridge::SelectedBridge() {
    // An explicit selection wins over the build setting, which is then not even read.
    if (Selection()) return *Selection();
    std::string name = TenzaBuildSettings::BridgeName();
    if (name == "desktop") return TenzaBridgeKind::Editor;
    // A name other than the two known ones, a misspelt "Desktop" for instance, logs a warning and
    // still yields Android. The result is not stored, so each further call evaluates the name
    // again.
    if (name != "android")
        engine::Log::Warning("TenzaBridge: unknown bridge \"{0}\" (android or desktop); using android", name);
    return TenzaBridgeKind::Android;
}

// Clears the selection along with the bridge: with the bridge alone gone, the next GetInstance
// would build the kind chosen by an earlier test. References obtained from GetInstance before this
// are invalid afterwards.
void TenzaBridge::ResetForTests() {
    s_PlugInBridge.reset();
    Selection().reset();
    TenzaAndroidBridge::ResetForTests();
}

// ---- receiver ----

TenzaCallbackObject* TenzaSDK::GetCallBackObject() {
    // The registration precedes the lookups by component type and the AddComponent below, which
    // work with those types.
    RegisterSdkTypes();
    TenzaCallbackObject* found = nullptr;
    // The same rule as the delivery of named messages: the first active object of that name that
    // carries the receiver.
    engine::GameObject::ForEach(
        [&](engine::GameObject* go) {
            // Returning true moves on to the next object, false ends the search. An object with
            // the right name but without the receiver component leaves found null, so the search
            // continues past it.
            if (go->name() != TenzaCallbackObject::kObjectName) return true;
            found = go->GetComponent<TenzaCallbackObject>();
            return found == nullptr;
        },
        false);
    if (found) {
        engine::GameObject* go = found->gameObject();
        // A receiver placed in an ordinary scene would vanish with that scene and take its waiting
        // handlers along, so a root object is made persistent. A child object is left where its
        // parent is.
        if (!go->scene().isPersistentArea() && !go->transform()->parent()) engine::DontDestroyOnLoad(go);
        return found;
    }
    // Nothing suitable exists, so a persistent receiver is made. The next call finds it by its
    // name, which keeps the game at one receiver.
    engine::GameObject* go = engine::GameObject::Create(TenzaCallbackObject::kObjectName);
    auto* receiver = go->AddComponent<TenzaCallbackObject>();
    engine::DontDestroyOnLoad(go);
    engine::Log::Info("TenzaSDK: made the answer receiver \"{0}\"", TenzaCallbackObject::kObjectName);
    return receiver;
}

// ---- asynchronous operations ----

void TenzaSDK::Initialize(const std::string& jsonConfigText, TenzaResultHandler callBack) {
    // The operations below share this pattern. Their lambdas may capture arguments by reference
    // because Request runs them before it returns. They must not use callBack, which has been
    // moved into the request by then.
    Request(TenzaReceiver::Initialize, std::move(callBack),
            [&](IPlugInBride& b) { b.Initialize(jsonConfigText); });
}
// The desktop bridge has an empty override for this and for the device, tag and push setting calls
// that follow, so there the request begins but the bridge sends no answer.
void TenzaSDK::RegistDevice(TenzaResultHandler callBack) {
    Request(TenzaReceiver::RegistDevice, std::move(callBack), [](IPlugInBride& b) { b.RegistDevice(); });
}
void TenzaSDK::DeleteDevice(TenzaResultHandler callBack) {
    Request(TenzaReceiver::DeleteDevice, std::move(callBack), [](IPlugInBride& b) { b.DeleteDevice(); });
}
void TenzaSDK::RegistTag(const std::string& tag, TenzaResultHandler callBack) {
    Request(TenzaReceiver::RegistTag, std::move(callBack), [&](IPlugInBride& b) { b.RegistTag(tag); });
}
void TenzaSDK::DeleteTag(const std::string& tag, TenzaResultHandler callBack) {
    Request(TenzaReceiver::DeleteTag, std::move(callBack), [&](IPlugInBride& b) { b.DeleteTag(tag); });
}
void TenzaSDK::SetPushNotification(bool pushAllow, bool gamePushAllow, bool nightPushAllow,
                                   bool customPushAllow, TenzaResultHandler callBack) {
    Request(TenzaReceiver::SetPushNotification, std::move(callBack), [&](IPlugInBride& b) {
        b.SetPushNotification(pushAllow, gamePushAllow, nightPushAllow, customPushAllow);
    });
}
void TenzaSDK::UpdatePushNotification(const std::string& identityKey, TenzaResultHandler callBack) {
    Request(TenzaReceiver::UpdatePushNotification, std::move(callBack),
            [&](IPlugInBride& b) { b.UpdatePushNotification(identityKey); });
}
void TenzaSDK::GetPushNotification(const std::string& identityKey, TenzaResultHandler callBack) {
    Request(TenzaReceiver::GetPushNotification, std::move(callBack),
            [&](IPlugInBride& b) { b.GetPushNotification(identityKey); });
}
void TenzaSDK::SetLocalPushNotification(const std::string& pushID, const std::string& title,
                                        const std::string& content, int32_t fireAfterSeconds,
                                        const std::string& soundName, TenzaResultHandler callBack) {
    Request(TenzaReceiver::SetLocalPushNotification, std::move(callBack), [&](IPlugInBride& b) {
        b.SetLocalPushNotification(pushID, title, content, fireAfterSeconds, soundName);
    });
}
void TenzaSDK::CancelLocalPushNotification(const std::string& pushID, TenzaResultHandler callBack) {
    Request(TenzaReceiver::CancelLocalPushNotification, std::move(callBack),
            [&](IPlugInBride& b) { b.CancelLocalPushNotification(pushID); });
}
// On the desktop bridge the handler has already run when this returns; code after the call must
// not assume that the answer is still to come.
void TenzaSDK::LocalPushIDList(TenzaResultHandler callBack) {
    Request(TenzaReceiver::LocalPushIDList, std::move(callBack),
            [](IPlugInBride& b) { b.LocalPushIDList(); });
}
void TenzaSDK::PersistLogin(TenzaResultHandler callBack) {
    Request(TenzaReceiver::PersistLogin, std::move(callBack), [](IPlugInBride& b) { b.PersistLogin(); });
}
void TenzaSDK::Login(LoginProviderType loginProviderType, TenzaResultHandler callBack) {
    // The conversion to the partner id runs inside the lambda, after the request has begun, so an
    // exception from it is handled like any other failed send.
    Request(TenzaReceiver::Login, std::move(callBack),
            [&](IPlugInBride& b) { b.Login(TenzaConstExtension::ToPartnerId(loginProviderType)); });
}
void TenzaSDK::Logout(int32_t gameAccountNo, TenzaResultHandler callBack) {
    Request(TenzaReceiver::Logout, std::move(callBack), [&](IPlugInBride& b) { b.Logout(gameAccountNo); });
}
void TenzaSDK::Logout(int32_t gameAccountNo, LoginProviderType loginProviderType,
                      TenzaResultHandler callBack) {
    // Has a receiver value of its own, apart from the Logout above, so the answers to the two
    // overloads arrive separately. A bridge must answer this overload through the matching
    // receiver method.
    Request(TenzaReceiver::LogoutType, std::move(callBack), [&](IPlugInBride& b) {
        b.Logout(gameAccountNo, TenzaConstExtension::ToPartnerId(loginProviderType));
    });
}
void TenzaSDK::GetAccountInfo(int32_t gameAccountNo, TenzaResultHandler callBack) {
    Request(TenzaReceiver::GetAccountInfo, std::move(callBack),
            [&](IPlugInBride& b) { b.GetAccountInfo(gameAccountNo); });
}
void TenzaSDK::Disconnect(int32_t gameAccountNo, TenzaResultHandler callBack) {
    Request(TenzaReceiver::Disconnect, std::move(callBack),
            [&](IPlugInBride& b) { b.Disconnect(gameAccountNo); });
}
void TenzaSDK::ChangePartner(LoginProviderType partnerCodeName, TenzaResultHandler callBack) {
    Request(TenzaReceiver::ChangePartner, std::move(callBack),
            [&](IPlugInBride& b) { b.ChangePartner(TenzaConstExtension::ToPartnerId(partnerCodeName)); });
}
void TenzaSDK::AddPartner(LoginProviderType partnerCodeName, TenzaResultHandler callBack) {
    Request(TenzaReceiver::AddPartner, std::move(callBack),
            [&](IPlugInBride& b) { b.AddPartner(TenzaConstExtension::ToPartnerId(partnerCodeName)); });
}
void TenzaSDK::OverwritePartner(TenzaResultHandler callBack) {
    Request(TenzaReceiver::OverwritePartner, std::move(callBack),
            [](IPlugInBride& b) { b.OverwritePartner(); });
}
void TenzaSDK::LoadPartner(int32_t gameAccountNo, TenzaResultHandler callBack) {
    Request(TenzaReceiver::LoadPartner, std::move(callBack),
            [&](IPlugInBride& b) { b.LoadPartner(gameAccountNo); });
}
void TenzaSDK::CancelPartner(TenzaResultHandler callBack) {
    Request(TenzaReceiver::CancelPartner, std::move(callBack), [](IPlugInBride& b) { b.CancelPartner(); });
}
// The request is begun under GameCenterUserStatusChange, which differs from the method's name; the
// bridge answers through the receiver method of that shorter name.
void TenzaSDK::RegisterGameCenterUserStatusChangeHandler(TenzaResultHandler callBack) {
    Request(TenzaReceiver::GameCenterUserStatusChange, std::move(callBack),
            [](IPlugInBride& b) { b.RegisterGameCenterUserStatusChangeHandler(); });
}
void TenzaSDK::ShowCoupon(int32_t nonce, TenzaResultHandler callBack) {
    Request(TenzaReceiver::ShowCoupon, std::move(callBack), [&](IPlugInBride& b) { b.ShowCoupon(nonce); });
}

// Defines two overloads per window, and the handler type the caller passes selects the flag: a
// plain handler sends false, a result handler sends true. The desktop bridge answers false with an
// empty text and true with a JSON envelope. The macro works only where the TenzaSDK method, the
// TenzaReceiver value and the bridge method all bear the same name.
#define SHOW_WINDOW(Op)                                                                        \
    void TenzaSDK::Op(TenzaPlainHandler callBack) {                                            \
        Request(TenzaReceiver::Op, std::move(callBack), [](IPlugInBride& b) { b.Op(false); }); \
    }                                                                                          \
    void TenzaSDK::Op(TenzaResultHandler callBack) {                                           \
        Request(TenzaReceiver::Op, std::move(callBack), [](IPlugInBride& b) { b.Op(true); });  \
    }
// ShowNotice, for example, expands to one overload calling b.ShowNotice(false) and one calling
// b.ShowNotice(true), both under TenzaReceiver::ShowNotice.
SHOW_WINDOW(ShowNotice)
SHOW_WINDOW(ShowCS)
SHOW_WINDOW(ShowFAQ)
SHOW_WINDOW(ShowBanner)
SHOW_WINDOW(ShowPostBox)
#undef SHOW_WINDOW

void TenzaSDK::ShowEventWithOpenOptions(bool showAlwaysCheckBox, bool showTodayCheckBox,
                                        TenzaPlainHandler callBack) {
    // Written out by hand because the macro cannot express it: the method takes two more
    // arguments, and its receiver value is ShowEvent, not the method's own name.
    Request(TenzaReceiver::ShowEvent, std::move(callBack), [&](IPlugInBride& b) {
        b.ShowEventWithOpenOptions(showAlwaysCheckBox, showTodayCheckBox, false);
    });
}
void TenzaSDK::ShowEventWithOpenOptions(bool showAlwaysCheckBox, bool showTodayCheckBox,
                                        TenzaResultHandler callBack) {
    Request(TenzaReceiver::ShowEvent, std::move(callBack), [&](IPlugInBride& b) {
        b.ShowEventWithOpenOptions(showAlwaysCheckBox, showTodayCheckBox, true);
    });
}
void TenzaSDK::RegisterDeepLinkHandler(TenzaResultHandler callBack) {
    Request(TenzaReceiver::DeepLink, std::move(callBack),
            [](IPlugInBride& b) { b.RegisterDeepLinkHandler(); });
}
void TenzaSDK::CheckMaintenanceInfo(TenzaResultHandler callBack) {
    Request(TenzaReceiver::CheckMaintenance, std::move(callBack),
            [](IPlugInBride& b) { b.CheckMaintenanceInfo(); });
}
void TenzaSDK::UploadBinary(const std::string& uploadFileName, const std::string& base64Data,
                            TenzaResultHandler callBack) {
    Request(TenzaReceiver::UploadBinary, std::move(callBack),
            [&](IPlugInBride& b) { b.UploadBinary(uploadFileName, base64Data); });
}
// For this call and the next two the desktop bridge again has empty overrides, so no answer comes
// from it.
void TenzaSDK::ConnectPlayGameService(TenzaResultHandler callBack) {
    Request(TenzaReceiver::ConnectPlayGameService, std::move(callBack),
            [](IPlugInBride& b) { b.ConnectPlayGameService(); });
}
void TenzaSDK::DisconnectPlayGameService(TenzaResultHandler callBack) {
    Request(TenzaReceiver::DisconnectPlayGameService, std::move(callBack),
            [](IPlugInBride& b) { b.DisconnectPlayGameService(); });
}
void TenzaSDK::LoadAchievements(TenzaResultHandler callBack) {
    Request(TenzaReceiver::LoadAchievements, std::move(callBack),
            [](IPlugInBride& b) { b.LoadAchievements(); });
}
void TenzaSDK::DisplayGameCenterLeaderboard(const std::string& leaderboardID, TimeScopeType scope,
                                            TenzaResultHandler callBack) {
    Request(TenzaReceiver::DisplayGameCenterLeaderboard, std::move(callBack),
            [&](IPlugInBride& b) { b.DisplayGameCenterLeaderboard(leaderboardID, scope); });
}
void TenzaSDK::SubmitGameCenterLeaderboardScore(const std::string& leaderboardID, int64_t score,
                                                TenzaResultHandler callBack) {
    // The score stays 64 bits wide all the way to the bridge, as it does in
    // SubmitLeaderboardScore.
    Request(TenzaReceiver::SubmitGameCenterLeaderboardScore, std::move(callBack),
            [&](IPlugInBride& b) { b.SubmitGameCenterLeaderboardScore(leaderboardID, score); });
}
void TenzaSDK::DisplayGameCenterAchievements(TenzaResultHandler callBack) {
    Request(TenzaReceiver::DisplayGameCenterAchievements, std::move(callBack),
            [](IPlugInBride& b) { b.DisplayGameCenterAchievements(); });
}
void TenzaSDK::SetGameCenterAchievementPercentage(const std::string& achievementID, float percent,
                                                  TenzaResultHandler callBack) {
    Request(TenzaReceiver::SetGameCenterAchievementPercentage, std::move(callBack),
            [&](IPlugInBride& b) { b.SetGameCenterAchievementPercentage(achievementID, percent); });
}
void TenzaSDK::ResetGameCenterAchievements(TenzaResultHandler callBack) {
    Request(TenzaReceiver::ResetGameCenterAchievements, std::move(callBack),
            [](IPlugInBride& b) { b.ResetGameCenterAchievements(); });
}

// ---- operations without an answer ----

void TenzaSDK::WriteGameLog(const std::string& content, const std::string& primaryCode,
                            const std::string& seconaryCode) {
    // No request is begun for this group, so the caller learns nothing about the outcome. The call
    // can still be the first to build the bridge.
    Bridge().WriteGameLog(content, primaryCode, seconaryCode);
}
void TenzaSDK::DisplayLeaderboard(const std::string& leaderboardId) {
    Bridge().DisplayLeaderboard(leaderboardId);
}
void TenzaSDK::DisplayAchievements() {
    Bridge().DisplayAchievements();
}
void TenzaSDK::UnlockAchievement(const std::string& achievementId) {
    Bridge().UnlockAchievement(achievementId);
}
void TenzaSDK::IncrementAchievement(const std::string& achievementId, int32_t numSteps) {
    Bridge().IncrementAchievement(achievementId, numSteps);
}
void TenzaSDK::SubmitLeaderboardScore(const std::string& leaderboardId, int64_t score) {
    Bridge().SubmitLeaderboardScore(leaderboardId, score);
}

// ---- synchronous operations ----

TenzaJSONNode TenzaSDK::GetPolicyUrl(const std::string& languageCode) {
    std::string text = Bridge().GetPolicyUrl(languageCode);
    // The last argument turns parser exceptions off: text that is not JSON gives a discarded
    // value, which is tested next.
    TenzaJSONNode tree = TenzaJSONNode::parse(text, nullptr, false);
    // Valid JSON that is no object, such as [] or null, is refused too, so the caller can always
    // look up keys in the result. The text is redacted before it is logged.
    if (tree.is_discarded() || !tree.is_object()) {
        engine::Log::Error("TenzaSDK.GetPolicyUrl: the answer {0} is no JSON object; no policy addresses",
                           platform::RedactJsonForLog(text));
        return TenzaJSONNode::object();
    }
    return tree;
}

LoginProviderType TenzaSDK::GetLastLoginProvider() {
    // The bridge reports the provider as text, "NULL" on the desktop bridge, and the conversion to
    // the enum happens here.
    return TenzaConstExtension::ParseLoginProviderType(Bridge().GetLastLoginProvider());
}

bool TenzaSDK::IsConnectedPlayGameService() {
    return Bridge().IsConnectedPlayGameService();
}

GetPlayGameServiceType TenzaSDK::GetPlayGameService() {
    // The bridge gives a plain integer, -1 on the desktop bridge, which is turned into the enum
    // here.
    return TenzaConstExtension::ParseGetPlayGameServiceType(Bridge().GetPlayGameService());
}

// This getter and the three after it go through TenzaDevice, so both classes report the same
// value.
std::string TenzaSDK::GetUUID() {
    return TenzaDevice::GetUUID();
}
std::string TenzaSDK::GetADID() {
    return TenzaDevice::GetADID();
}
std::string TenzaSDK::GetCountryCode() {
    return TenzaDevice::GetCountryCode();
}
std::string TenzaSDK::GetLanguageCode() {
    return TenzaDevice::GetLanguageCode();
}

// These getters keep no copy: each call asks the bridge again, and the first one builds the bridge
// if no operation has done so.
std::string TenzaDevice::GetSDKVersion() {
    return Bridge().GetSDKVersion();
}
std::string TenzaDevice::GetOSType() {
    return Bridge().GetOSType();
}
std::string TenzaDevice::GetOSVersion() {
    return Bridge().GetOSVersion();
}
std::string TenzaDevice::GetUUID() {
    return Bridge().GetUUID();
}
std::string TenzaDevice::GetADID() {
    return Bridge().GetADID();
}
std::string TenzaDevice::GetCountryCode() {
    return Bridge().GetCountryCode();
}
std::string TenzaDevice::GetLanguageCode() {
    return Bridge().GetLanguageCode();
}
std::string TenzaDevice::GetTimezone() {
    return Bridge().GetTimezone();
}
std::string TenzaDevice::GetLocalTime() {
    return Bridge().GetLocalTime();
}
std::string TenzaDevice::GetClientIP() {
    return Bridge().GetClientIP();
}
std::string TenzaDevice::GetDeviceToken() {
    return Bridge().GetDeviceToken();
}
std::string TenzaDevice::GetModelName() {
    return Bridge().GetModelName();
}
std::string TenzaDevice::GetAppVersion() {
    return Bridge().GetAppVersion();
}

}  // namespace com::zorbel::tenza::plugin
