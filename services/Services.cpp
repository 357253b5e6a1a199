#include "services/Services.h"

#include <memory>
#include <utility>

#include "app/StartupServices.h"
#include "engine/Engine.h"
#include "engine/Social.h"
#include "platform/AdNetwork.h"
#include "platform/GamesService.h"
#include "platform/Recorders.h"
#include "platform/WebRequest.h"
#include "services/GameServiceCommon.h"
#include "services/GameServiceManager.h"
#include "services/InternetChecker.h"
#include "services/LogController.h"
#include "services/LoginManager.h"
#include "services/RewardedVideoController.h"
#include "services/ServiceTestScreens.h"
#include "services/TenzaManager.h"

namespace BattleGame {

namespace {

// The platform connection is a scene object that each engine run makes anew: the seam reaches
// whichever one lives now instead of holding one that an engine shutdown destroys.
class PlatformConnection final : public IPlatformConnection {
public:
    void Initialize(std::function<void(const PlatformAnswer&)> onInitialized, LoginKind login, TermsParam terms,
                    std::function<void()> onEveryLogin, std::function<void(const std::string&)> onNotOpen,
                    bool persistLoginEnabled) override {
        Tenza().Initialize(std::move(onInitialized), login, std::move(terms), std::move(onEveryLogin),
                           std::move(onNotOpen), persistLoginEnabled);
    }
    void Authenticate(std::function<void(const PlatformAnswer&)> onAuthenticated, bool neededAlert) override {
        Tenza().Authenticate(std::move(onAuthenticated), neededAlert);
    }
    void ShowBanner(std::function<void()> onFinish) override { Tenza().ShowBanner(std::move(onFinish)); }
    std::string ServicePolicyUrl() override { return Tenza().ServicePolicyUrl(); }
    std::string PrivacyPolicyUrl() override { return Tenza().PrivacyPolicyUrl(); }
    bool IsLogin() override { return Tenza().IsLogin(); }
    bool IsInitialized() const override { return Tenza().IsInitialized(); }
    bool IsInvalidStatus() const override { return Tenza().IsInvalidStatus(); }
    void SetIsInvalidStatus(bool value) override { Tenza().SetIsInvalidStatus(value); }
    void Initialize(std::function<void(const PlatformAnswer&)> onInitialized) override {
        Tenza().Initialize(std::move(onInitialized));
    }
    void Logout(std::function<void(const PlatformAnswer&)> onLogout) override {
        Tenza().Logout(std::move(onLogout));
    }

private:
    static IPlatformConnection& Tenza() { return *TenzaManager::Instance(); }
};

// The start-up's ad client is the installed ad network.
class AdClient final : public IAdClient {
public:
    void SetAppPauseOnBackground(bool pause) override {
        platform::AdNetwork::Installed()->SetAppPauseOnBackground(pause);
    }
    void Initialize(const std::string& applicationId) override {
        platform::AdNetwork::Installed()->Initialize(applicationId);
    }
};

// The start-up's attribution client is the installed recorder; the settings it does not take
// (log-level suppression) stay with the scene.
class AttributionClient final : public IAttributionClient {
public:
    void Start(const AttributionConfig& config) override {
        platform::AttributionStart start;
        start.appToken = config.appToken;
        start.environment = config.environment;
        start.logLevel = config.logLevel;
        start.sendInBackground = config.sendInBackground;
        start.eventBufferingEnabled = config.eventBufferingEnabled;
        start.launchDeferredDeeplink = config.launchDeferredDeeplink;
        platform::Attribution::Installed()->Start(start);
    }
};

struct Installed {
    PlatformConnection platform;
    AdClient adClient;
    AttributionClient attribution;
    std::unique_ptr<InternetChecker> network;
};

std::unique_ptr<Installed>& State() {
    static std::unique_ptr<Installed> state;
    return state;
}

void ReleaseStandIns() {
    GameServiceManager::Instance().Shutdown();
    // Each replaced stand-in is destroyed here, which joins its worker thread.
    platform::AdNetwork::Install(nullptr);
    platform::WebClient::Install(nullptr);
    LogController::DisposeSubscriptions();
}

// Engine runs are opened and closed inside the desktop runners: this takes the services out
// before each shutdown destroys the objects and queues their threads talk to.
class ShutdownHook final : public engine::EngineSystem {
public:
    void OnShutdown() override { UninstallServices(); }
};

ShutdownHook& Hook() {
    static ShutdownHook hook;
    return hook;
}

}  // namespace

void InstallServices() {
    RegisterTenzaTypes();
    RegisterGameServiceTypes();
    RegisterRewardedVideoTypes();
    RegisterAnalyticsTypes();
    RegisterServiceTestTypes();
    auto& state = State();
    if (!state) state = std::make_unique<Installed>();
    if (!state->network) state->network = std::make_unique<InternetChecker>();

    StartupServices& services = GetStartupServices();
    services.loginManager = &LoginManager::Instance();
    services.gameServiceManager = &GameServiceManager::Instance();
    services.platform = &state->platform;
    services.network = state->network.get();
    services.adClient = &state->adClient;
    services.attribution = &state->attribution;
    engine::Engine::AddSystem(&Hook());
}

void UninstallServices() {
    engine::Engine::RemoveSystem(&Hook());
    StartupServices& services = GetStartupServices();
    services.loginManager = nullptr;
    services.gameServiceManager = nullptr;
    services.platform = nullptr;
    services.network = nullptr;
    services.rewardedVideo = nullptr;
    services.adClient = nullptr;
    services.attribution = nullptr;
    // After the seams: nothing reaches the checker once it is gone.
    if (auto& state = State()) state->network.reset();
    ReleaseStandIns();
}

}  // namespace BattleGame
