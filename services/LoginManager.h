#pragma once
// The player's consent to automatic login (a stored preference), the two popups that ask for it
// again (login needed, retry) with at most one of them on screen, and the combined login state,
// log-in and log-out of the platform account and the games-service account.
//
// The popups are drawn by the root object: it hands over the actions that open them and wires
// their buttons back to OnContinued and OnRefused. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "app/StartupServices.h"
#include "engine/Reactive.h"

namespace BattleGame {

class LoginManager : public ILoginManager {
public:
    using LoginStateChangedEvent = engine::Event<bool>;

    // The one instance of the run, made by Alloc on first use.
    static LoginManager& Instance();
    static std::unique_ptr<LoginManager> Alloc();

    // The preference key of the consent flag; empty: consent always given, never stored, no popup.
    virtual std::string LoginEnabledKey() const = 0;

    void Initialize(std::function<void()> showLoginRetryAction, std::function<void()> showLoginNeededAction,
                    std::function<void()> showLoginFailedAction) override;

    // Absent preference reads as consent given.
    bool LoginEnabled() override;
    void SetLoginEnabled(bool value);

    bool IsLogin() override;

    // True: the popup is open and exactly one continuation runs later (maybe before this returns,
    // when the popup answers at once). False: nothing opened and nothing will run.
    bool ShowLoginNeeded(std::function<void()> onContinue, std::function<void()> onRefused) override;
    bool ShowLoginRetry(std::function<void()> onContinue, std::function<void()> onRefused) override;
    // Shows nothing.
    bool ShowLoginFailed() override { return false; }

    void OnContinued() override;
    void OnRefused() override;
    void ClearAlertCondition();

    void LoginAll(std::function<void()> onFinish) override;
    void LogoutAll(std::function<void()> onFinish) override;

    // Raised after the consent flag is written.
    LoginStateChangedEvent LoginStateChanged;

private:
    bool OpenAlert(const std::function<void()>& action, std::function<void()> onContinue,
                   std::function<void()> onRefused);
    void Answer(bool accepted);

    std::function<void()> _showLoginRetryAction;
    std::function<void()> _showLoginNeededAction;
    // Kept but never run: a final failure shows nothing.
    std::function<void()> _showLoginFailedAction;
    std::function<void()> _onContinued;
    std::function<void()> _onRefused;
    bool _showingAlert = false;
};

// The games-service consent: the only one the game makes.
class PGSLoginManager final : public LoginManager {
public:
    static constexpr const char* KEY_PREF_LOGINENABLED = "PGSLoginState_LoginEnabled";
    std::string LoginEnabledKey() const override { return KEY_PREF_LOGINENABLED; }
};

class GameCenterLoginManager final : public LoginManager {
public:
    std::string LoginEnabledKey() const override { return ""; }
};

class LoginManagerMock final : public LoginManager {
public:
    std::string LoginEnabledKey() const override { return ""; }
};

}  // namespace BattleGame
