#pragma once
// The game's single connection to the maker's platform: SDK initialisation with the client
// configuration, the policy addresses, authentication (consent, terms, login through the platform
// strategy with one offered retry), log-out, login-gated achievements and leaderboards, and the
// notice banner. A failure sets a sticky invalid-status latch that stops all further platform work
// until the next log-out.
//
// Main thread only; SDK answers arrive through the callback receiver.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ComponentSingleton.h"
#include "app/StartupServices.h"
#include "services/TenzaManagerImpl.h"
#include "services/TenzaSupport.h"

namespace BattleGame {

class TenzaManager : public Generic::ComponentSingleton<TenzaManager>, public IPlatformConnection {
public:
    using TenzaManagerImpl = BattleGame::TenzaManagerImpl;

    class TermsParam {
    public:
        using IsNeededToShowDel = std::function<bool()>;
        using ShowTermsDel = std::function<void()>;
        using IsDoneDel = std::function<bool()>;
        using IsNightPushEnabledDel = std::function<bool()>;

        TermsParam(IsNeededToShowDel isNeededToShow, ShowTermsDel showTerms, IsDoneDel isDone,
                   IsNightPushEnabledDel isNightPushEnabled)
            : isNeededToShowFunc(std::move(isNeededToShow)),
              showTermsFunc(std::move(showTerms)),
              isDoneFunc(std::move(isDone)),
              isNightPushEnabledFunc(std::move(isNightPushEnabled)) {}

        // The night-push delegate is optional.
        bool IsValid() const { return isNeededToShowFunc && showTermsFunc && isDoneFunc; }

        IsNeededToShowDel isNeededToShowFunc;
        ShowTermsDel showTermsFunc;
        IsDoneDel isDoneFunc;
        IsNightPushEnabledDel isNightPushEnabledFunc;
    };

    TenzaManager();
    ~TenzaManager() override;

    void Initialize(TenzaResultAction onInitialized, ELogin login, std::shared_ptr<TermsParam> termsParam,
                    std::function<void()> onEveryLogin, std::function<void(const std::string&)> onNotOpen,
                    bool persistLoginEnabled);
    void Initialize(TenzaResultAction onInitialized);
    void Authenticate(TenzaResultAction onAuthenticated, bool neededAlert);
    void Logout(TenzaResultAction onLogout);
    void ShowAchievement(TenzaResultAction onFinish);
    void ShowLeaderboard(const std::string& leaderboardID, TenzaResultAction onFinish);
    void UnlockAchievement(const std::string& achievementID, TenzaResultAction onFinish);
    void PostScoreToLeaderboard(int64_t score, const std::string& leaderboardID, TenzaResultAction onFinish);
    void DoActionWithLogin(TenzaResultAction actionWithResult, bool neededAlert);
    void ShowBanner(TenzaResultAction onFinish);
    void OnGameServiceLogout() {}

    bool IsLogin() override { return isLogin_; }
    bool IsInitialized() const override { return isInitialized_; }
    bool IsOpen() const { return isOpen_; }
    bool PersistLoginEnabled() const { return persistLoginEnabled_; }
    bool IsInvalidStatus() const override;
    void SetIsInvalidStatus(bool value) override;
    int GameAccountNumber() const { return impl_ ? impl_->AccountNumber : 0; }
    tenza::LoginProviderType LoginProvider() const;

    // The strategy made with the component (Android); tests put another in its place.
    TenzaManagerImpl* Impl() const { return impl_.get(); }
    void SetImplForTests(std::unique_ptr<TenzaManagerImpl> impl) { impl_ = std::move(impl); }

    // The start-up's view of this manager.
    void Initialize(std::function<void(const PlatformAnswer&)> onInitialized, LoginKind login,
                    IPlatformConnection::TermsParam terms,
                    std::function<void()> onEveryLogin, std::function<void(const std::string&)> onNotOpen,
                    bool persistLoginEnabled) override;
    void Authenticate(std::function<void(const PlatformAnswer&)> onAuthenticated, bool neededAlert) override;
    void Initialize(std::function<void(const PlatformAnswer&)> onInitialized) override;
    void Logout(std::function<void(const PlatformAnswer&)> onLogout) override;
    void ShowBanner(std::function<void()> onFinish) override;
    std::string ServicePolicyUrl() override { return servicePolicyUrl_; }
    std::string PrivacyPolicyUrl() override { return privacyPolicyUrl_; }

    // An answer as the start-up sees it: masked text, both-success test, the logged-in account.
    static PlatformAnswer ToPlatformAnswer(const tenza::TenzaJSONResult& result);

private:
    void Attempt(TenzaResultAction onAuthenticated, bool retryAllowed);
    engine::Routine TermsRoutine(std::shared_ptr<TermsParam> terms, TenzaResultAction onAuthenticated,
                                 bool retryAllowed);
    void LoginStep(TenzaResultAction onAuthenticated, bool retryAllowed);
    void OnFirstAnswer(const tenza::TenzaJSONResult& answer, TenzaResultAction onAuthenticated, bool retryAllowed);
    void OnFinalAnswer(const tenza::TenzaJSONResult& answer, const TenzaResultAction& onAuthenticated);
    void RunGated(bool neededAlert, std::function<void(TenzaResultAction)> operation, TenzaResultAction onFinish);
    bool IsUnavailable() const;

    std::unique_ptr<TenzaManagerImpl> impl_;
    ELogin loginType_ = ELogin::None;
    std::function<void()> onEveryLogin_;
    std::shared_ptr<TermsParam> termsParam_;
    std::function<void(const std::string&)> onNotOpen_;
    bool isInvalidStatus_ = false;
    bool isLogin_ = false;
    std::string servicePolicyUrl_;
    std::string privacyPolicyUrl_;
    bool isInitialized_ = false;
    bool isOpen_ = false;
    bool persistLoginEnabled_ = false;
    // Answer handlers check it, so an answer arriving after the component is gone is dropped.
    std::shared_ptr<TenzaManager*> self_;
};

// Registers the scene type "BattleGame.TenzaManager".
void RegisterTenzaTypes();

}  // namespace BattleGame
