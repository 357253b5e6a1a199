/*
 * Turns the engine's sign-in into an answer for the caller, with the player's consent weighed
 * before the request and again after it. Login reads the consent or asks for it, Attempt makes the
 * request, and the result goes to OnFirstResult while a retry may still be offered, otherwise to
 * Final. DoAfterLogin puts that flow in front of the achievements screen and score reports. The
 * steps share no fields: the callback and the retry permission travel inside the lambdas, which
 * capture no service object.
 */
#include "services/GameServiceImpl.h"

#include <exception>
#include <utility>

#include "app/StartupServices.h"
#include "engine/Log.h"
#include "engine/Social.h"

namespace BattleGame {

using engine::Log;
using GameService::Common::GameServiceCommon;
using EResult = GameService::Common::EResult;

namespace {

// Overrides three members with empty bodies; LoginEnabled and the popup calls keep the behaviour
// of the base class.
class NoLoginManager final : public ILoginManager {
public:
    void Initialize(std::function<void()>, std::function<void()>, std::function<void()>) override {}
    void OnRefused() override {}
    void OnContinued() override {}
};

}  // namespace

ILoginManager& GameServiceImpl::Consent() {
    if (ILoginManager* manager = GetStartupServices().loginManager) return *manager;
    static NoLoginManager none;
    return none;
}

bool GameServiceImpl::IsLogin() const {
    auto user = engine::Social::localUser();
    return user && user->authenticated();
}

std::optional<std::string> GameServiceImpl::GetName() const {
    if (!IsLogin()) return std::nullopt;
    // The user needs no null test here, because IsLogin has just returned true only for a user
    // that exists.
    return engine::Social::localUser()->userName();
}

std::shared_ptr<const engine::Texture2D> GameServiceImpl::GetImage() const {
    if (!IsLogin()) return nullptr;
    return engine::Social::localUser()->image();
}

void GameServiceImpl::Login(LoginCallback onLogin, bool neededAlert) {
    if (!GetStartupServices().loginManager)
        Log::Warning("GameService: no login manager is set; login consent taken as given");
    ILoginManager& consent = Consent();
    if (consent.LoginEnabled()) {
        Attempt(std::move(onLogin), true);
        return;
    }
    if (!neededAlert) {
        GameServiceCommon::SafeInvoke(onLogin, EResult::LoginDisabled, std::string());
        return;
    }
    // The popup may answer before it returns; a popup that cannot open must still answer.
    auto answered = std::make_shared<bool>(false);
    // Both handlers and the code below hold the same flag through a shared pointer, since an
    // answer may come during this call or long after Login has returned. Agreement goes on with
    // retryAllowed false, so a player who has just seen this popup is not offered the retry popup
    // as well.
    const bool opened = consent.ShowLoginNeeded(
        [onLogin, answered] {
            *answered = true;
            Attempt(onLogin, false);
        },
        [onLogin, answered] {
            *answered = true;
            GameServiceCommon::SafeInvoke(onLogin, EResult::LoginDisabled, std::string());
        });
    // Testing the flag as well keeps the callback from running twice when a handler has already
    // answered but the call returned false.
    if (!opened && !*answered) {
        Log::Warning("GameService: the login consent popup could not open; login disabled");
        GameServiceCommon::SafeInvoke(onLogin, EResult::LoginDisabled, std::string());
    }
}

bool GameServiceImpl::Authenticate(std::function<void(bool)> onResult) {
    try {
        engine::Social::localUser()->Authenticate(std::move(onResult));
        return true;
    } catch (const std::exception& e) {
        Log::Warning("GameService Login request failed : {0}", engine::ForLog(e.what()));
    } catch (...) {
        Log::Warning("GameService Login request failed : unknown error");
    }
    return false;
}

void GameServiceImpl::Attempt(LoginCallback onLogin, bool retryAllowed) {
    auto user = engine::Social::localUser();
    if (user->authenticated()) {
        // An existing sign-in is answered directly, without passing through Final and its second
        // look at the consent.
        GameServiceCommon::SafeInvoke(onLogin, EResult::Success, user->id());
        return;
    }
    Log::Info("Try to login to gameservice.");
    const bool asked = Authenticate([onLogin, retryAllowed](bool result) {
        if (retryAllowed)
            OnFirstResult(onLogin, result);
        else
            Final(onLogin, result);
    });
    // A request that cannot even be made must not leave the caller waiting.
    if (!asked) GameServiceCommon::SafeInvoke(onLogin, EResult::Fail, std::string());
}

// A failure offers the retry popup. Agreeing sends one more request whose result goes straight to
// Final, so a second failure is not offered another retry; declining goes to Final with false.
void GameServiceImpl::OnFirstResult(LoginCallback onLogin, bool result) {
    if (!result) {
        auto answered = std::make_shared<bool>(false);
        const bool opened = Consent().ShowLoginRetry(
            [onLogin, answered] {
                *answered = true;
                if (!Authenticate([onLogin](bool again) { Final(onLogin, again); }))
                    GameServiceCommon::SafeInvoke(onLogin, EResult::Fail, std::string());
            },
            [onLogin, answered] {
                *answered = true;
                Final(onLogin, false);
            });
        // With the popup open, its handlers own the answer. If it did not open and nothing
        // answered, the code falls through to Final with result still false.
        if (opened || *answered) return;
    }
    Final(onLogin, result);
}

void GameServiceImpl::Final(const LoginCallback& onLogin, bool result) {
    ILoginManager& consent = Consent();
    if (result) {
        Log::Info("GameService Login Success!!");
    } else {
        Log::Info("GameService Login Fail!!");
        // The failure popup is requested before the caller is answered, and also when there is no
        // callback.
        consent.ShowLoginFailed();
    }
    if (!onLogin) return;
    // The consent is read again because it may have changed while the request was out. A result of
    // true with consent now off gives LoginDisabled and an empty id, not Success.
    if (consent.LoginEnabled())
        onLogin(result ? EResult::Success : EResult::Fail, engine::Social::localUser()->id());
    else
        onLogin(EResult::LoginDisabled, std::string());
}

void GameServiceImpl::DoAfterLogin(ResultCallback loginAction, bool neededAlert) {
    const bool login = IsLogin();
    Log::Info("Login : {0}", login);
    if (login) {
        GameServiceCommon::SafeInvoke(loginAction, EResult::Success);
        return;
    }
    Login([loginAction](EResult result, const std::string&) { GameServiceCommon::SafeInvoke(loginAction, result); },
          neededAlert);
}

void GameServiceImpl::ShowAchievement(std::function<void()> onLogin) {
    DoAfterLogin(
        [onLogin](EResult result) {
            GameServiceCommon::SafeInvoke(onLogin);
            if (result == EResult::Success) engine::Social::ShowAchievementsUI();
        },
        true);
}

void GameServiceImpl::PostScoreToLeaderBoard(int64_t score, const std::string& leaderboardID,
                                             ResultCallback onFinish) {
    Log::Info("Report Score: {0} to {1}", score, engine::ForLog(leaderboardID));
    // The score and the id are captured by value because the login may answer after this call has
    // returned. The gate is told not to ask for consent, so a player without it gets LoginDisabled
    // in onFinish and no popup.
    DoAfterLogin(
        [score, leaderboardID, onFinish](EResult result) {
            if (result != EResult::Success) {
                GameServiceCommon::SafeInvoke(onFinish, result);
                return;
            }
            engine::Social::ReportScore(score, leaderboardID, [onFinish](bool ok) {
                if (ok)
                    Log::Info("Reported score to leaderboard successfully");
                else
                    Log::Info("Failed to report score");
                GameServiceCommon::SafeInvoke(onFinish, ok ? EResult::Success : EResult::Fail);
            });
        },
        false);
}

}  // namespace BattleGame
