#pragma once
// The entry operations the start-up calls in subsystems that live elsewhere (battle displays,
// tutorial, login, games service, platform connection, rewarded video, ads, attribution). Each is
// an interface that its subsystem implements and sets here; an unset one is skipped, and with no
// platform connection the sign-in goes on offline.
#include <functional>
#include <string>

#include "engine/Reactive.h"
#include "engine/physics/Physics.h"
#include "platform/AdNetwork.h"

namespace engine {
class Button;
}

namespace BattleGame {

class IBattleDisplays {
public:
    virtual ~IBattleDisplays() = default;
    virtual void HideAllInGameUI() = 0;
    virtual void ShowAllInGameUI() = 0;
};

class ITutorial {
public:
    virtual ~ITutorial() = default;
    // Starts the tutorial unless it has been read (always with forcePlay).
    virtual void Play(bool forcePlay) = 0;
};

class ILoginManager {
public:
    virtual ~ILoginManager() = default;
    // The three actions ask the player when a login needs an answer.
    virtual void Initialize(std::function<void()> showLoginRetryAction, std::function<void()> showLoginNeededAction,
                            std::function<void()> showLoginFailedAction) = 0;
    virtual void OnRefused() = 0;
    virtual void OnContinued() = 0;
    // The player's consent to automatic login. By default: consent given, no popup can open.
    virtual bool LoginEnabled() { return true; }
    // True: the popup is open and exactly one of the two continuations runs later.
    virtual bool ShowLoginNeeded(std::function<void()> /*onContinue*/, std::function<void()> /*onRefused*/) {
        return false;
    }
    virtual bool ShowLoginRetry(std::function<void()> /*onContinue*/, std::function<void()> /*onRefused*/) {
        return false;
    }
    virtual bool ShowLoginFailed() { return false; }
    // Either account is logged in. Silent: the login button reads it every physics step.
    virtual bool IsLogin() { return false; }
    // The player's own log-in and log-out of both accounts; `onFinish` (may be empty) runs once.
    virtual void LoginAll(std::function<void()> onFinish) {
        if (onFinish) onFinish();
    }
    virtual void LogoutAll(std::function<void()> onFinish) {
        if (onFinish) onFinish();
    }
};

class IGameServiceManager {
public:
    virtual ~IGameServiceManager() = default;
    // Sets up the games-service front with no cloud save.
    virtual void InitializeWithoutCloudSave() = 0;
    // Signed in to the games service.
    virtual bool IsLogin() { return false; }
    // `progress` in percent, 100 unlocks; fire and forget.
    virtual void UnlockAchievement(const std::string& /*id*/, float /*progress*/) {}
    // Opens the achievements screen after the login gate; `onDone` runs once either way.
    virtual void ShowAchievement(std::function<void()> onDone) {
        if (onDone) onDone();
    }
    // A games service has been made.
    virtual bool HasGameService() { return false; }
    // Signs in to the games service; answers once, true exactly on success.
    virtual void Login(std::function<void(bool success)> onLogin, bool /*neededAlert*/) {
        if (onLogin) onLogin(false);
    }
    virtual void Logout() {}
};

// One platform answer: its JSON text (logged masked), the both-success test and the account.
struct PlatformAnswer {
    std::string json;
    bool bothSuccess = false;
    std::string gameAccountNo;
};

class IPlatformConnection {
public:
    virtual ~IPlatformConnection() = default;
    enum class LoginKind { GameService };
    struct TermsParam {
        std::function<bool()> isNeededToShow;
        std::function<void()> showTerms;
        std::function<bool()> isDone;
        std::function<bool()> isNightPushEnabled;
    };
    // Each answer comes back once, on the main thread, through its handler.
    virtual void Initialize(std::function<void(const PlatformAnswer&)> onInitialized, LoginKind login,
                            TermsParam terms, std::function<void()> onEveryLogin,
                            std::function<void(const std::string&)> onNotOpen, bool persistLoginEnabled) = 0;
    virtual void Authenticate(std::function<void(const PlatformAnswer&)> onAuthenticated, bool neededAlert) = 0;
    virtual void ShowBanner(std::function<void()> onFinish) = 0;
    virtual std::string ServicePolicyUrl() = 0;
    virtual std::string PrivacyPolicyUrl() = 0;
    // Authenticated at the platform.
    virtual bool IsLogin() { return false; }
    // The SDK accepted the initialisation.
    virtual bool IsInitialized() const { return false; }
    // The sticky latch that stops platform work after a failure.
    virtual bool IsInvalidStatus() const { return false; }
    virtual void SetIsInvalidStatus(bool /*value*/) {}
    // Initialises the SDK again with what the first Initialize was given.
    virtual void Initialize(std::function<void(const PlatformAnswer&)> onInitialized) {
        if (onInitialized) onInitialized(PlatformAnswer{});
    }
    virtual void Logout(std::function<void(const PlatformAnswer&)> onLogout) {
        if (onLogout) onLogout(PlatformAnswer{});
    }
};

class INetworkCheck {
public:
    virtual ~INetworkCheck() = default;
    // True when the device has no network at all.
    virtual bool IsUnavailable() = 0;
};

class IRewardedVideoController {
public:
    virtual ~IRewardedVideoController() = default;
    virtual void SetEnabled(bool enabled) = 0;
    // Loads a video unless one is loaded already.
    virtual void RequestRewardBasedVideo() {}
    // False when no video is loaded.
    virtual bool ShowRewardBasedVideo() { return false; }
    // A panel's ad button: shown while a video is ready, a tap shows the video; null unbinds.
    virtual void SetShowRewardBasedVideoButton(engine::Button* /*button*/) {}

    // All raised on the main thread. The placement id, just before a video shows.
    engine::Event<const std::string&> onShowEvent;
    // The placement id, the frame after the video started.
    engine::Event<const std::string&> onStartedEventSafe;
    // The reward earned, the frame after it arrived.
    engine::Event<const platform::Reward&> onRewardedEventSafe;
};

class IAdClient {
public:
    virtual ~IAdClient() = default;
    // Pause the application while a full-screen ad shows (honoured on iOS only).
    virtual void SetAppPauseOnBackground(bool pause) = 0;
    virtual void Initialize(const std::string& applicationId) = 0;
};

struct AttributionConfig {
    std::string appToken;
    std::string environment;  // "production"
    bool allowSuppressLogLevel = false;
    int logLevel = 0;
    bool sendInBackground = false;
    bool eventBufferingEnabled = false;
    bool launchDeferredDeeplink = true;
};

class IAttributionClient {
public:
    virtual ~IAttributionClient() = default;
    virtual void Start(const AttributionConfig& config) = 0;
};

// The stage's touch camera: paused while a unit is dragged; a tap on a 3D object is its pick event.
class ICameraControl {
public:
    virtual ~ICameraControl() = default;
    virtual void PauseCamera() = 0;
    virtual void ResumeCamera() = 0;
    // A tap on a 3D object, with its ray hit (raised on the main thread).
    engine::Event<const engine::RaycastHit&> onPickItem;
};

// Not owned: keep each implementation alive while it is set.
struct StartupServices {
    IBattleDisplays* battleDisplays = nullptr;
    ITutorial* tutorial = nullptr;
    ILoginManager* loginManager = nullptr;
    IGameServiceManager* gameServiceManager = nullptr;
    IPlatformConnection* platform = nullptr;
    INetworkCheck* network = nullptr;
    IRewardedVideoController* rewardedVideo = nullptr;
    IAdClient* adClient = nullptr;
    IAttributionClient* attribution = nullptr;
    ICameraControl* camera = nullptr;
};

inline StartupServices& GetStartupServices() {
    static StartupServices services;
    return services;
}
// Replaces them all; `{}` clears them.
inline void SetStartupServices(const StartupServices& services) {
    GetStartupServices() = services;
}

}  // namespace BattleGame
