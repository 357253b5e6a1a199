/*
 * Keeps the stored yes or no to automatic login, asks for it again through popups, and chains
 * login and logout over two accounts. A popup request parks its two continuations in OpenAlert;
 * the button handlers meet in Answer, which stores the choice and runs the matching one. LoginAll
 * goes through the games service and then the platform, LogoutAll the other way round, each
 * passing one run-once finish callback down its chain. Initialize has to supply the popup actions
 * first, because a request without one opens nothing.
 */
#include "services/LoginManager.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Prefs.h"

namespace BattleGame {

namespace {

// Wraps `fn` so that it runs at most once however many answers arrive.
std::function<void()> Once(std::function<void()> fn) {
    // Shared by every copy of the returned callable, since copying a std::function copies its
    // target: the first copy to run empties the slot for all of them. An empty `fn` makes the
    // calls do nothing, so a caller may pass no callback.
    auto pending = std::make_shared<std::function<void()>>(std::move(fn));
    return [pending] {
        if (!*pending) return;
        // Emptied before the call, so an answer that arrives while `run` is executing already
        // finds nothing left to do.
        auto run = std::exchange(*pending, nullptr);
        run();
    };
}

bool HasGameService(IGameServiceManager* games) { return games && games->HasGameService(); }

// The platform half of LoginAll. A user action: a latch left by an offline start or a declined
// retry must not block it, and an SDK that never initialised gets another go first.
void LoginPlatform(const std::function<void()>& finish) {
    IPlatformConnection* platform = GetStartupServices().platform;
    if (!platform) {
        finish();
        return;
    }
    if (platform->IsInvalidStatus()) platform->SetIsInvalidStatus(false);
    auto authenticate = [finish](IPlatformConnection& p) {
        p.Authenticate([finish](const PlatformAnswer&) { finish(); }, false);
    };
    if (platform->IsInitialized()) {
        authenticate(*platform);
        return;
    }
    platform->Initialize([finish, authenticate](const PlatformAnswer&) {
        // Looked up again rather than captured, because the answer may come after the services
        // entry has changed or become null. If initialisation failed, the chain ends here without
        // an authentication.
        IPlatformConnection* p = GetStartupServices().platform;
        if (p && p->IsInitialized())
            authenticate(*p);
        else
            finish();
    });
}

}  // namespace

LoginManager& LoginManager::Instance() {
    static std::unique_ptr<LoginManager> instance = Alloc();
    return *instance;
}

std::unique_ptr<LoginManager> LoginManager::Alloc() { return std::make_unique<PGSLoginManager>(); }

void LoginManager::Initialize(std::function<void()> showLoginRetryAction,
                              std::function<void()> showLoginNeededAction,
                              std::function<void()> showLoginFailedAction) {
    _showLoginRetryAction = std::move(showLoginRetryAction);
    _showLoginNeededAction = std::move(showLoginNeededAction);
    _showLoginFailedAction = std::move(showLoginFailedAction);
}

bool LoginManager::LoginEnabled() {
    const std::string key = LoginEnabledKey();
    if (key.empty()) return true;
    return engine::Prefs::GetInt(key, 1) == 1;
}

// With an empty key nothing is stored and no event is raised. Otherwise listeners are told on each
// call, even when the value equals the stored one.
void LoginManager::SetLoginEnabled(bool value) {
    const std::string key = LoginEnabledKey();
    if (key.empty()) return;
    engine::Log::Info("Set LoginEnabled : {0}", value);
    if (std::string stack = engine::CallStack(); !stack.empty()) engine::Log::Info(stack);
    engine::Prefs::SetInt(key, value ? 1 : 0);
    LoginStateChanged.Invoke(value);
}

bool LoginManager::IsLogin() {
    const StartupServices& services = GetStartupServices();
    // One account is enough: a login that worked at the games service but failed at the platform
    // can still answer true here.
    if (services.platform && services.platform->IsLogin()) return true;
    if (HasGameService(services.gameServiceManager)) return services.gameServiceManager->IsLogin();
    return false;
}

bool LoginManager::OpenAlert(const std::function<void()>& action, std::function<void()> onContinue,
                             std::function<void()> onRefused) {
    if (!action) return false;
    // Stored before the popup opens: a popup that answers at once must find them.
    _showingAlert = true;
    _onContinued = std::move(onContinue);
    _onRefused = std::move(onRefused);
    action();
    return true;
}

// Unlike ShowLoginRetry, this opens even after a stored refusal, so accepting here is a way back
// to consent.
bool LoginManager::ShowLoginNeeded(std::function<void()> onContinue, std::function<void()> onRefused) {
    if (LoginEnabledKey().empty()) return false;
    if (_showingAlert) {
        engine::Log::Error("ShowLoginNeeded : Can't call this function during alerting.");
        return false;
    }
    return OpenAlert(_showLoginNeededAction, std::move(onContinue), std::move(onRefused));
}

bool LoginManager::ShowLoginRetry(std::function<void()> onContinue, std::function<void()> onRefused) {
    const std::string key = LoginEnabledKey();
    engine::Log::Info("LoginEnabledKey : {0}", key);
    // A refusal writes 0, LoginEnabled then reads false, and later retry popups stay closed until
    // something stores 1 again.
    if (key.empty() || !LoginEnabled()) return false;
    if (_showingAlert) {
        engine::Log::Error("ShowLoginRetry : Can't call this function during alerting.");
        return false;
    }
    return OpenAlert(_showLoginRetryAction, std::move(onContinue), std::move(onRefused));
}

void LoginManager::OnContinued() { Answer(true); }

void LoginManager::OnRefused() { Answer(false); }

void LoginManager::Answer(bool accepted) {
    if (_showingAlert) {
        // Stored before the continuation runs, so one that reads LoginEnabled sees the new answer.
        // Without an open alert, a stray or repeated button press leaves the preference alone.
        SetLoginEnabled(accepted);
        // Taken out first: the continuation may clear the alert while it runs. The alert stays
        // marked until it returns, so it cannot open another one at once.
        std::function<void()> continuation = accepted ? std::move(_onContinued) : std::move(_onRefused);
        if (continuation) continuation();
    }
    ClearAlertCondition();
}

void LoginManager::ClearAlertCondition() {
    _showingAlert = false;
    _onRefused = nullptr;
    _onContinued = nullptr;
}

void LoginManager::LoginAll(std::function<void()> onFinish) {
    auto finish = Once(std::move(onFinish));
    // Consent is stored before any login is tried, and it stays given when the login fails or no
    // games service exists.
    SetLoginEnabled(true);
    IGameServiceManager* games = GetStartupServices().gameServiceManager;
    if (!HasGameService(games)) {
        engine::Log::Warning("LoginAll : no games service, nothing is logged in");
        finish();
        return;
    }
    games->Login(
        [finish](bool success) {
            // Refused or failed at the games service: the platform is not tried.
            if (success)
                LoginPlatform(finish);
            else
                finish();
        },
        false);
}

void LoginManager::LogoutAll(std::function<void()> onFinish) {
    auto finish = Once(std::move(onFinish));
    SetLoginEnabled(false);
    if (!HasGameService(GetStartupServices().gameServiceManager))
        engine::Log::Warning("LogoutAll : no games service, only the platform is logged out");
    // Fetches the games service only when the platform's logout has answered, and skips a missing
    // one, so `finish` is still reached.
    auto logoutGames = [finish] {
        IGameServiceManager* games = GetStartupServices().gameServiceManager;
        if (HasGameService(games)) games->Logout();
        finish();
    };
    IPlatformConnection* platform = GetStartupServices().platform;
    if (!platform) {
        logoutGames();
        return;
    }
    platform->Logout([logoutGames](const PlatformAnswer&) { logoutGames(); });
}

}  // namespace BattleGame
