/*
 * Sends login, log-out, achievement and leaderboard requests to the static SDK facade and brings
 * the answers back to the caller's action. A login picks its provider from LoginType, asks the SDK
 * and tests the answer; an accepted answer with an account number then fills IsLogin,
 * AccountNumber and the shared TenzaGameStatus, which a log-out clears again. Handlers that touch
 * the strategy hold alive_ weakly and return without answering once it has expired. Initialize has
 * to come before a login, since it sets the LoginType that decides the provider.
 */
#include "services/TenzaManagerImpl.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "sdk/TenzaSDK.h"
#include "services/TenzaManager.h"

namespace BattleGame {

using tenza::TenzaJSONResult;
using tenza::TenzaSDK;

namespace {

// An SDK request made from inside an answer handler: a failing bridge call must not escape it.
template <class F>
void CallSafely(const char* what, F&& call, const TenzaResultAction& onFail) {
    // The call runs before this function returns, so callers may pass lambdas that capture by
    // reference. Exceptions not derived from std::exception still pass through.
    try {
        call();
    } catch (const std::exception& e) {
        engine::Log::Error("{0} failed : {1}", what, e.what());
        // An empty onFail leaves the log line as the only trace, as in the Game Center re-login
        // below.
        if (onFail) onFail(TenzaSupport::JSONRESULT_FAIL());
    }
}

void Pass(const TenzaResultAction& action, const TenzaJSONResult& result) {
    // Calling an empty std::function throws std::bad_function_call, so callers without interest in
    // the answer may pass {}.
    if (action) action(result);
}

}  // namespace

tenza::LoginProviderType TenzaManagerImpl::LoginProvider() const {
    switch (LoginType) {
        case ELogin::Guest:
            return tenza::LoginProviderType::GUEST;
        case ELogin::GameService:
            // Virtual, so the same LoginType gives Google Play Games on Android, Game Center on
            // iOS and NONE in the mock.
            return GameServiceLoginProvider();
        // Reached by None, the value before Initialize, and by Count.
        default:
            return tenza::LoginProviderType::NONE;
    }
}

// Returns either its own argument or the static failure answer. The reference is good only as long
// as the argument lives, so the callers pass it on at once.
const TenzaJSONResult& TenzaManagerImpl::AcceptLogin(const TenzaJSONResult& answer) {
    const auto& response = answer.Response();
    auto account = response.is_object() ? response.find("game_account_no") : response.end();
    // The object test comes first, so the iterator is dereferenced only when the key was found. An
    // account number of 42 is accepted, while the string "42" counts as missing.
    if (!response.is_object() || account == response.end() || !account->is_number_integer()) {
        engine::Log::Warning("Tenza Login : accepted answer without a game account number");
        // Leaves the login fields and the shared record untouched and replaces the SDK's
        // successful answer by a failure for the caller.
        return TenzaSupport::JSONRESULT_FAIL();
    }
    IsLogin = true;
    AccountNumber = account->get<int>();
    TenzaGameStatus::UpdateGameAccountNo(AccountNumber);
    TenzaGameStatus::SelectLoginProvider(LoginProvider());
    engine::Log::Info("Tenza Login Success : {0}", answer.ToLogText());
    return answer;
}

void TenzaManagerImpl::ProviderLogin(TenzaResultAction onLogin) {
    // The action is captured by value because the answer may come after this function has
    // returned.
    TenzaSDK::Login(LoginProvider(), [this, alive = std::weak_ptr<char>(alive_), onLogin](const TenzaJSONResult& answer) {
        if (alive.expired()) return;
        if (TenzaSupport::IsBothSuccess(answer)) {
            // The caller can still receive a failure here, when AcceptLogin finds no account
            // number.
            Pass(onLogin, AcceptLogin(answer));
            return;
        }
        engine::Log::Info("Tenza Login Fail");
        Pass(onLogin, answer);
    });
}

void TenzaManagerImpl::Login(TenzaResultAction onLogin, bool persistLoginEnabled) {
    // Cleared before the request, so the strategy counts as logged out until AcceptLogin marks the
    // new login.
    IsLogin = false;
    if (!persistLoginEnabled) {
        // Runs on the caller's stack: an exception from the SDK call reaches the caller here, not
        // onLogin.
        ProviderLogin(std::move(onLogin));
        return;
    }
    TenzaSDK::PersistLogin([this, alive = std::weak_ptr<char>(alive_), onLogin](const TenzaJSONResult& answer) {
        if (alive.expired()) return;
        engine::Log::Info("Tenza Login Result : {0}", answer.ToLogText());
        if (TenzaSupport::IsBothSuccess(answer)) {
            Pass(onLogin, AcceptLogin(answer));
            return;
        }
        const auto& code = answer["ResultCode"];
        // The type test guards the conversion, as the code may be absent or not a number. Only
        // 100204, no stored login, leads on to the provider login; another failing code, such as
        // 9999999, goes to the caller without a second attempt.
        if (code.is_number_integer() && code.get<long long>() == TenzaSupport::NO_PERSISTLOGIN_INFO) {
            CallSafely("Tenza Login", [&] { ProviderLogin(onLogin); }, onLogin);
            return;
        }
        Pass(onLogin, answer);
    });
}

void TenzaManagerImpl::Logout(TenzaResultAction onLogout) {
    if (!IsLogin) {
        // With no login to end, the SDK is not asked and the action is answered before this
        // function returns.
        Pass(onLogout, TenzaSupport::JSONRESULT_SUCCESS());
        return;
    }
    TenzaSDK::Logout(AccountNumber, [this, alive = std::weak_ptr<char>(alive_), onLogout](const TenzaJSONResult& answer) {
        if (alive.expired()) return;
        engine::Log::Info("Tenza Logout : {0}", answer.ToLogText());
        // The answer is not tested: a failed log-out clears the login too. Clearing comes before
        // Pass, so an action that starts a new login from here does not have its result wiped
        // afterwards.
        AccountNumber = 0;
        IsLogin = false;
        TenzaGameStatus::GetInstance().reset();
        Pass(onLogout, answer);
    });
}

tenza::TenzaJSONNode TenzaManagerImpl::MakeClientConfig() {
    using K = tenza::TenzaConstKey;
    tenza::TenzaJSONNode config = tenza::TenzaJSONNode::object();
    config[K::kCLIENT_ID] = TenzaClientSetting::CLIENT_ID();
    config[K::kCLIENT_SECRET] = TenzaClientSetting::CLIENT_SECRET();
    config[K::kSERVICE_CODE] = TenzaClientSetting::SERVICE_CODE();
    config[K::kSERVER_MODE] = TenzaClientSetting::SERVER_MODE;
    // A region saved in the preferences wins over the default "GLOBAL".
    config[K::kTENZA_REGION] = engine::Prefs::GetString(K::kTENZA_REGION, TenzaClientSetting::TENZA_DEFAULT_REGION);
    // The strategy adds its store type last; the mock adds nothing. The finished object also
    // carries the client secret, so it must not be logged whole.
    FillStoreConfiguration(config);
    return config;
}

// ---- Android ----

void TenzaAndroidImpl::LoginWithGameService(TenzaResultAction onLogin, bool persistLoginEnabled) {
    // Chains two requests, the platform login and then the games service connection. Each path
    // through them ends in one Pass or in the failure answer of CallSafely.
    Login(
        [onLogin](const TenzaJSONResult& answer) {
            if (!TenzaSupport::IsBothSuccess(answer)) {
                Pass(onLogin, answer);
                return;
            }
            // The platform login stands, but without the games service it counts as failed.
            CallSafely(
                "ConnectPlayGameService",
                [&] {
                    if (TenzaSDK::GetPlayGameService() != tenza::GetPlayGameServiceType::Using) {
                        Pass(onLogin, TenzaSupport::JSONRESULT_FAIL());
                        return;
                    }
                    // The caller receives the connection's answer in place of the login's; the
                    // account number stays available in AccountNumber.
                    TenzaSDK::ConnectPlayGameService([onLogin](const TenzaJSONResult& connected) {
                        engine::Log::Info("ConnectPlayGameService Result : {0}", connected.ToLogText());
                        Pass(onLogin, connected);
                    });
                },
                onLogin);
        },
        persistLoginEnabled);
}

// Play Games requests have no answer: handing them over counts as success.
void TenzaAndroidImpl::ShowAchievement(TenzaResultAction onFinish) {
    TenzaSDK::DisplayAchievements();
    Pass(onFinish, TenzaSupport::JSONRESULT_SUCCESS());
}
void TenzaAndroidImpl::UnlockAchievement(const std::string& achievementID, TenzaResultAction onFinish) {
    TenzaSDK::UnlockAchievement(achievementID);
    Pass(onFinish, TenzaSupport::JSONRESULT_SUCCESS());
}
void TenzaAndroidImpl::ShowLeaderboard(const std::string& leaderboardID, TenzaResultAction onFinish) {
    TenzaSDK::DisplayLeaderboard(leaderboardID);
    Pass(onFinish, TenzaSupport::JSONRESULT_SUCCESS());
}
void TenzaAndroidImpl::PostScoreToLeaderboard(int64_t score, const std::string& leaderboardID,
                                              TenzaResultAction onFinish) {
    TenzaSDK::SubmitLeaderboardScore(leaderboardID, score);
    Pass(onFinish, TenzaSupport::JSONRESULT_SUCCESS());
}
void TenzaAndroidImpl::FillStoreConfiguration(tenza::TenzaJSONNode& config) {
    config[tenza::TenzaConstKey::kSTORE_TYPE] = tenza::TenzaConstKey::kSTORETYPE_GOOGLEPLAY;
}

// ---- Game Center ----

void TenzaIOSImpl::Initialize(ELogin login) {
    // The base stores LoginType first, so a notice that leads to a login already finds the right
    // provider.
    TenzaManagerImpl::Initialize(login);
    TenzaSDK::RegisterGameCenterUserStatusChangeHandler(
        [this, alive = std::weak_ptr<char>(alive_)](const TenzaJSONResult& notice) {
            if (!alive.expired()) OnGameCenterUserStatusChange(notice);
        });
}

void TenzaIOSImpl::OnGameCenterUserStatusChange(const TenzaJSONResult& notice) {
    const auto& flag = notice["is_logout"];
    // Without a boolean it is unknown whether the player left or changed, so the current login is
    // kept.
    if (!flag.is_boolean()) {
        engine::Log::Warning("Tenza GameCenter user change without is_logout, ignored : {0}", notice.ToLogText());
        return;
    }
    // Copied out of the notice, because the log-out answer that needs it may arrive later.
    const bool isLogout = flag.get<bool>();
    engine::Log::Info("Tenza GameCenter user changed : {0}", notice.ToLogText());
    // Through the manager, so its login mark and latch follow the strategy's account.
    TenzaManager::Instance()->Logout([this, alive = std::weak_ptr<char>(alive_), isLogout](const TenzaJSONResult& loggedOut) {
        if (alive.expired()) return;
        engine::Log::Info("Tenza GameCenter logout : {0}", loggedOut.ToLogText());
        // With is_logout true the work ends at the log-out; false means another player is there,
        // who is logged in next.
        if (isLogout) return;
        // Passing false skips the persisted login and asks the provider directly, so a stored
        // login is not restored for the new player.
        CallSafely("Tenza GameCenter login", [&] { Login({}, false); }, {});
    });
}

void TenzaIOSImpl::LoginWithGameService(TenzaResultAction onLogin, bool persistLoginEnabled) {
    // Needs no second connection step as on Android: with LoginType GameService the provider is
    // Game Center itself.
    Login(std::move(onLogin), persistLoginEnabled);
}
void TenzaIOSImpl::ShowAchievement(TenzaResultAction onFinish) {
    // The Game Center requests hand onFinish to the SDK instead of reporting success here, unlike
    // their Android counterparts.
    TenzaSDK::DisplayGameCenterAchievements(std::move(onFinish));
}
void TenzaIOSImpl::UnlockAchievement(const std::string& achievementID, TenzaResultAction onFinish) {
    // Game Center measures progress in percent, so unlocking means reporting 100.
    TenzaSDK::SetGameCenterAchievementPercentage(achievementID, 100.0f, std::move(onFinish));
}
void TenzaIOSImpl::ShowLeaderboard(const std::string& leaderboardID, TenzaResultAction onFinish) {
    TenzaSDK::DisplayGameCenterLeaderboard(leaderboardID, tenza::TimeScopeType::TimeScopeAll, std::move(onFinish));
}
void TenzaIOSImpl::PostScoreToLeaderboard(int64_t score, const std::string& leaderboardID,
                                          TenzaResultAction onFinish) {
    TenzaSDK::SubmitGameCenterLeaderboardScore(leaderboardID, score, std::move(onFinish));
}
void TenzaIOSImpl::FillStoreConfiguration(tenza::TenzaJSONNode& config) {
    config[tenza::TenzaConstKey::kSTORE_TYPE] = tenza::TenzaConstKey::kSTORETYPE_APPSTORE;
}

// ---- mock ----

void TenzaImplMock::LoginWithGameService(TenzaResultAction onLogin, bool) {
    // Answers before returning and leaves IsLogin and AccountNumber alone, so a Logout afterwards
    // takes the path that skips the SDK.
    engine::Log::Info("TenzaImplMock LoginWithGameService : The mock implemention always returns success result.");
    Pass(onLogin, TenzaSupport::JSONRESULT_SUCCESS());
}
void TenzaImplMock::ShowAchievement(TenzaResultAction onFinish) {
    engine::Log::Info("TenzaImplMock ShowAchievement : The mock implemention does nothing.");
    Pass(onFinish, TenzaSupport::JSONRESULT_SUCCESS());
}
void TenzaImplMock::UnlockAchievement(const std::string&, TenzaResultAction onFinish) {
    engine::Log::Info("TenzaImplMock UnlockAchievement : The mock implemention does nothing.");
    Pass(onFinish, TenzaSupport::JSONRESULT_SUCCESS());
}
void TenzaImplMock::ShowLeaderboard(const std::string&, TenzaResultAction onFinish) {
    engine::Log::Info("TenzaImplMock ShowLeaderboard : The mock implemention does nothing.");
    Pass(onFinish, TenzaSupport::JSONRESULT_SUCCESS());
}
void TenzaImplMock::PostScoreToLeaderboard(int64_t, const std::string&, TenzaResultAction onFinish) {
    engine::Log::Info("TenzaImplMock PostScoreToLeaderboard : The mock implemention does nothing.");
    Pass(onFinish, TenzaSupport::JSONRESULT_SUCCESS());
}

}  // namespace BattleGame
