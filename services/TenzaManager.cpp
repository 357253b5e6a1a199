/*
 * Runs the platform connection as a chain of callbacks: Initialize starts the SDK, Authenticate
 * passes consent and terms and then logs in through impl_, and gated operations first run
 * whichever of these steps is still missing. The steps share isInitialized_, isLogin_ and the
 * invalid-status latch, which makes initialisation, login attempts and gated operations fail early
 * while it is set. Handlers that touch the manager hold a weak pointer to self_ and drop the
 * answer once it has expired, so a caller's callback may then never run. The PlatformAnswer
 * overloads wrap the same methods for the start-up.
 */
#include "services/TenzaManager.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/TypeRegistry.h"
#include "sdk/TenzaSDK.h"

namespace BattleGame {

using tenza::TenzaJSONResult;
using tenza::TenzaSDK;

namespace {

// Calling an empty std::function throws, so this check is what makes the result callbacks
// optional.
void Pass(const TenzaResultAction& action, const TenzaJSONResult& result) {
    if (action) action(result);
}

// Read anew at each use, because the seam is cleared when the services are uninstalled. Callers
// treat null as having no consent step and no popups.
ILoginManager* Consent() { return GetStartupServices().loginManager; }

// Answers exactly once, whether the popup answers through a continuation or could not open.
struct OnceFlag {
    bool done = false;
    // The flag is held by shared_ptr, so all copies of a popup's handlers see the same one. If a
    // popup reports accept and then decline, the first Take returns true and the second false, and
    // only the accept has an effect.
    bool Take() {
        if (done) return false;
        done = true;
        return true;
    }
};

// A node that is no object, a missing key and a value that is no string all end in the warning and
// empty text, so a bad policy answer does not fail the initialisation.
std::string TextOrEmpty(const tenza::TenzaJSONNode& node, const char* key, const char* what) {
    if (node.is_object()) {
        auto it = node.find(key);
        if (it != node.end() && it->is_string()) return it->get<std::string>();
    }
    engine::Log::Warning("Tenza : {0} without \"{1}\"", what, key);
    return "";
}

// Compares as long long so that a large code is not narrowed first: 4294967297 cut to 32 bits
// would read as 1 and match the wrong code.
bool HasResultCode(const TenzaJSONResult& result, int code) {
    const auto& node = result["ResultCode"];
    return node.is_number_integer() && node.get<long long>() == code;
}

}  // namespace

// Handlers take only weak copies of self_, so destroying the manager expires them all. They test
// expiry and never need the stored pointer itself.
TenzaManager::TenzaManager()
    : impl_(std::make_unique<TenzaAndroidImpl>()), self_(std::make_shared<TenzaManager*>(this)) {}

TenzaManager::~TenzaManager() = default;

bool TenzaManager::IsInvalidStatus() const {
    if (isInvalidStatus_) engine::Log::Warning("Warn: Tenza Manager is in invalid state...");
    return isInvalidStatus_;
}

void TenzaManager::SetIsInvalidStatus(bool value) {
    engine::Log::Info("Set IsInvalidStatus : {0}", value);
    isInvalidStatus_ = value;
    // Many paths set the latch, so the call stack in the log shows which one did.
    engine::Log::Info(engine::CallStack());
}

tenza::LoginProviderType TenzaManager::LoginProvider() const {
    switch (loginType_) {
        case ELogin::Guest:
            return tenza::LoginProviderType::GUEST;
        case ELogin::GameService:
            return impl_ ? impl_->GameServiceLoginProvider() : tenza::LoginProviderType::NONE;
        default:
            return tenza::LoginProviderType::NONE;
    }
}

bool TenzaManager::IsUnavailable() const {
    // Without a network check the device counts as reachable.
    INetworkCheck* network = GetStartupServices().network;
    return network && network->IsUnavailable();
}

// The account number is read from the SDK's game status at the moment of conversion, not from the
// answer passed in.
PlatformAnswer TenzaManager::ToPlatformAnswer(const TenzaJSONResult& result) {
    PlatformAnswer answer;
    answer.json = result.ToLogText();
    answer.bothSuccess = TenzaSupport::IsBothSuccess(result);
    answer.gameAccountNo = std::to_string(TenzaGameStatus::GetInstance().GameAccountNo());
    return answer;
}

// ---- initialisation ----

void TenzaManager::Initialize(TenzaResultAction onInitialized, ELogin login, std::shared_ptr<TermsParam> termsParam,
                              std::function<void()> onEveryLogin, std::function<void(const std::string&)> onNotOpen,
                              bool persistLoginEnabled) {
    engine::Log::Info("TenzaManager Initialize");
    // These values are kept beyond this call: a gated operation may run the one-argument
    // Initialize later, and each authentication uses the terms and the every-login callback again.
    loginType_ = login;
    onEveryLogin_ = std::move(onEveryLogin);
    termsParam_ = std::move(termsParam);
    onNotOpen_ = std::move(onNotOpen);
    persistLoginEnabled_ = persistLoginEnabled;
    Initialize(std::move(onInitialized));
}

void TenzaManager::Initialize(TenzaResultAction onInitialized) {
    // The configuration carries the client secret: it goes to the SDK only, never to a log.
    const std::string configText = impl_->MakeClientConfig().dump();
    // Cleared before the checks, so a refused or failed attempt leaves no addresses or flags from
    // an earlier run.
    servicePolicyUrl_.clear();
    privacyPolicyUrl_.clear();
    isInitialized_ = false;
    isOpen_ = false;

    if (IsInvalidStatus()) {
        Pass(onInitialized, TenzaSupport::JSONRESULT_FAIL());
        return;
    }
    if (IsUnavailable()) {
        engine::Log::Info("Tenza : InternetChecking Fail, Pass Initialization");
        SetIsInvalidStatus(true);
        Pass(onInitialized, TenzaSupport::JSONRESULT_FAIL());
        return;
    }

    std::weak_ptr<TenzaManager*> alive = self_;
    try {
        TenzaSDK::Initialize(configText, [this, alive, onInitialized](const TenzaJSONResult& answer) {
            if (alive.expired()) return;
            if (!HasResultCode(answer, tenza::TenzaError::NO_ERROR)) {
                SetIsInvalidStatus(true);
                engine::Log::Warning("TenzaSDK Initialization Fail!");
                Pass(onInitialized, answer);
                return;
            }
            const auto& open = answer["is_open"];
            // Only an explicit false closes the service; an answer where is_open is no boolean
            // counts as open.
            if (open.is_boolean() && !open.get<bool>()) {
                const auto& messageNode = answer["message"];
                const std::string message = messageNode.is_string() ? messageNode.get<std::string>() : "";
                engine::Log::Warning("Tenza : service not open : {0}", message);
                // The latch is set before either callback runs, so an initialisation or login
                // attempt started from one of them is refused. The message goes to onNotOpen_, and
                // the caller is answered as well.
                SetIsInvalidStatus(true);
                if (onNotOpen_) onNotOpen_(message);
                // The SDK's own answer carries NO_ERROR here and would read as a success, so a
                // failure result takes its place.
                Pass(onInitialized, TenzaSupport::JSONRESULT_FAIL());
                return;
            }
            engine::Log::Info("TenzaSDK.Initialize : {0}", answer.ToLogText());
            tenza::TenzaJSONNode policy = TenzaSDK::GetPolicyUrl(tenza::TenzaDevice::GetLanguageCode());
            privacyPolicyUrl_ = TextOrEmpty(policy, tenza::TenzaConstKey::kPrivacyPolicy, "policy answer");
            servicePolicyUrl_ = TextOrEmpty(policy, tenza::TenzaConstKey::kServicePolicy, "policy answer");
            isOpen_ = true;
            impl_->Initialize(loginType_);
            // Set after the strategy is ready and before the caller is told, because the caller
            // may authenticate straight from its callback, as DoActionWithLogin does.
            isInitialized_ = true;
            engine::Log::Info("TenzaSDK Initialization Success!");
            Pass(onInitialized, answer);
        });
    } catch (const std::exception& e) {
        // A throw takes the same way out as a failed answer: latch set, caller told.
        engine::Log::Error("TenzaSDK.Initialize failed : {0}", e.what());
        SetIsInvalidStatus(true);
        Pass(onInitialized, TenzaSupport::JSONRESULT_FAIL());
    }
}

// ---- authentication ----

void TenzaManager::Authenticate(TenzaResultAction onAuthenticated, bool neededAlert) {
    // The old login state is dropped first, so IsLogin is false until a final answer restores it,
    // even when consent is refused.
    isLogin_ = false;
    engine::Log::Info("TenzaManager Authenticate");
    ILoginManager* consent = Consent();
    // Without a login manager there is nobody to ask, and the login goes ahead as if consent were
    // given.
    if (!consent || consent->LoginEnabled()) {
        Attempt(std::move(onAuthenticated), true);
        return;
    }
    if (!neededAlert) {
        Pass(onAuthenticated, TenzaSupport::JSONRESULT_LOGINDISABLED());
        return;
    }
    auto once = std::make_shared<OnceFlag>();
    std::weak_ptr<TenzaManager*> alive = self_;
    const bool opened = consent->ShowLoginNeeded(
        [this, alive, once, onAuthenticated] {
            // The popup has just switched consent on: no second retry offer.
            if (!alive.expired() && once->Take()) Attempt(onAuthenticated, false);
        },
        [once, onAuthenticated] {
            // Uses nothing of the manager, so it needs no expiry check and still answers the
            // caller after the manager is gone.
            if (once->Take()) Pass(onAuthenticated, TenzaSupport::JSONRESULT_LOGINDISABLED());
        });
    // A popup that could not open calls neither handler, so the caller is answered here. Take
    // guards against a handler that has already answered.
    if (!opened && once->Take()) Pass(onAuthenticated, TenzaSupport::JSONRESULT_LOGINDISABLED());
}

void TenzaManager::Attempt(TenzaResultAction onAuthenticated, bool retryAllowed) {
    // This check comes before the network check, the terms and the login, so a latched manager
    // asks the player nothing.
    if (IsInvalidStatus()) {
        Pass(onAuthenticated, TenzaSupport::JSONRESULT_FAIL());
        return;
    }
    if (IsUnavailable()) {
        // Losing the network latches too: later attempts fail even when the connection is back,
        // until the latch is cleared.
        SetIsInvalidStatus(true);
        engine::Log::Info("Tenza : InternetChecking Fail, Pass Authentication");
        Pass(onAuthenticated, TenzaSupport::JSONRESULT_FAIL());
        return;
    }
    // The local copy keeps the delegates alive during the wait, even if another Initialize
    // replaces termsParam_. IsValid must come before the call, since an empty delegate would
    // throw.
    std::shared_ptr<TermsParam> terms = termsParam_;
    if (terms && terms->IsValid() && terms->isNeededToShowFunc()) {
        // LoginStep is reached only through the routine here, so a refused start must be answered
        // on the spot or the caller would wait for ever.
        if (!StartRoutine(TermsRoutine(terms, onAuthenticated, retryAllowed))) {
            engine::Log::Error("TenzaManager : the terms wait cannot run on an inactive object");
            OnFinalAnswer(TenzaSupport::JSONRESULT_FAIL(), onAuthenticated);
        }
        return;
    }
    LoginStep(std::move(onAuthenticated), retryAllowed);
}

// The parameters are taken by value because they must live in the coroutine across frames;
// references to the caller's locals would dangle after the first wait.
engine::Routine TenzaManager::TermsRoutine(std::shared_ptr<TermsParam> terms, TenzaResultAction onAuthenticated,
                                           bool retryAllowed) {
    terms->showTermsFunc();
    // Waits at least one frame: if isDoneFunc is true at once, the login still starts on the next
    // frame and not inside Attempt.
    do {
        co_await engine::WaitNextFrame{};
    } while (!terms->isDoneFunc());
    LoginStep(onAuthenticated, retryAllowed);
}

void TenzaManager::LoginStep(TenzaResultAction onAuthenticated, bool retryAllowed) {
    std::weak_ptr<TenzaManager*> alive = self_;
    try {
        impl_->LoginWithGameService(
            [this, alive, onAuthenticated, retryAllowed](const TenzaJSONResult& answer) {
                if (!alive.expired()) OnFirstAnswer(answer, onAuthenticated, retryAllowed);
            },
            persistLoginEnabled_);
    } catch (const std::exception& e) {
        engine::Log::Error("TenzaManager login failed : {0}", e.what());
        // An exception skips OnFirstAnswer, so no retry is offered for it.
        OnFinalAnswer(TenzaSupport::JSONRESULT_FAIL(), onAuthenticated);
    }
}

// Decides whether a first answer is final. With a retry allowed and a failed answer, the popup
// leads to one of three ends: accept logs in again, decline ends as login disabled, and a popup
// that did not open leaves the first answer standing. The second login reports straight to
// OnFinalAnswer, so one Authenticate makes at most two login calls.
void TenzaManager::OnFirstAnswer(const TenzaJSONResult& answer, TenzaResultAction onAuthenticated,
                                 bool retryAllowed) {
    ILoginManager* consent = Consent();
    if (!retryAllowed || TenzaSupport::IsBothSuccess(answer) || !consent) {
        OnFinalAnswer(answer, onAuthenticated);
        return;
    }
    auto once = std::make_shared<OnceFlag>();
    std::weak_ptr<TenzaManager*> alive = self_;
    const bool opened = consent->ShowLoginRetry(
        [this, alive, once, onAuthenticated] {
            if (alive.expired() || !once->Take()) return;
            try {
                impl_->LoginWithGameService(
                    [this, alive, onAuthenticated](const TenzaJSONResult& second) {
                        if (!alive.expired()) OnFinalAnswer(second, onAuthenticated);
                    },
                    persistLoginEnabled_);
            } catch (const std::exception& e) {
                engine::Log::Error("TenzaManager login failed : {0}", e.what());
                OnFinalAnswer(TenzaSupport::JSONRESULT_FAIL(), onAuthenticated);
            }
        },
        [this, alive, once, onAuthenticated] {
            if (!alive.expired() && once->Take())
                OnFinalAnswer(TenzaSupport::JSONRESULT_LOGINDISABLED(), onAuthenticated);
        });
    if (!opened && once->Take()) OnFinalAnswer(answer, onAuthenticated);
}

// Login attempts that got past the checks in Attempt end here. The order is fixed: login state,
// then the every-login callback or the failure notice, then the caller, and push settings last.
void TenzaManager::OnFinalAnswer(const TenzaJSONResult& answer, const TenzaResultAction& onAuthenticated) {
    isLogin_ = TenzaSupport::IsBothSuccess(answer);
    if (isLogin_) {
        if (onEveryLogin_) onEveryLogin_();
    } else {
        // A failed or cancelled provider login may be tried again; anything else stops platform work.
        if (!HasResultCode(answer, tenza::TenzaError::SDK_3RDPARTY_AUTH_FAILED) &&
            !HasResultCode(answer, tenza::TenzaError::SDK_3RDPARTY_AUTH_CANCEL))
            SetIsInvalidStatus(true);
        if (ILoginManager* consent = Consent()) consent->ShowLoginFailed();
    }
    // Copied before the caller's callback, which may log out or authenticate again and so change
    // isLogin_.
    const bool succeeded = isLogin_;
    Pass(onAuthenticated, answer);
    if (!succeeded) return;
    std::shared_ptr<TermsParam> terms = termsParam_;
    // Without valid terms or without the optional delegate, night push stays off.
    const bool nightPush =
        terms && terms->IsValid() && terms->isNightPushEnabledFunc ? terms->isNightPushEnabledFunc() : false;
    try {
        TenzaSDK::SetPushNotification(true, true, nightPush, true, [](const TenzaJSONResult&) {});
    } catch (const std::exception& e) {
        // The caller already has its answer, so a push failure is only logged and the login
        // stands.
        engine::Log::Error("TenzaSDK.SetPushNotification failed : {0}", e.what());
    }
}

// ---- log-out ----

void TenzaManager::Logout(TenzaResultAction onLogout) {
    engine::Log::Info("TenzaManager Logout");
    // Cleared before the request instead of on its answer, so platform work is allowed again
    // whatever the log-out returns.
    SetIsInvalidStatus(false);
    std::weak_ptr<TenzaManager*> alive = self_;
    impl_->Logout([this, alive, onLogout](const TenzaJSONResult& answer) {
        if (alive.expired()) return;
        engine::Log::Info("TenzaManager Logout Result : {0}", answer.ToLogText());
        // Dropped whatever the answer says. isInitialized_ stays as it is, so the next gated
        // operation on an initialised manager goes straight to Authenticate.
        isLogin_ = false;
        Pass(onLogout, answer);
    });
}

// ---- login gate ----

void TenzaManager::DoActionWithLogin(TenzaResultAction actionWithResult, bool neededAlert) {
    // Takes the shortest way that the state allows: latched fails, logged in succeeds at once,
    // initialised authenticates, and otherwise it initialises and then authenticates. The action
    // is called without an empty check, so it must be set; RunGated passes a lambda of its own.
    if (IsInvalidStatus()) {
        actionWithResult(TenzaSupport::JSONRESULT_FAIL());
        return;
    }
    if (isLogin_) {
        actionWithResult(TenzaSupport::JSONRESULT_SUCCESS());
        return;
    }
    if (isInitialized_) {
        Authenticate(std::move(actionWithResult), neededAlert);
        return;
    }
    std::weak_ptr<TenzaManager*> alive = self_;
    Initialize([this, alive, actionWithResult, neededAlert](const TenzaJSONResult& answer) {
        if (alive.expired()) return;
        if (!HasResultCode(answer, tenza::TenzaError::NO_ERROR) || !isInitialized_) {
            // An answer without an error from a manager that is not initialised would read as a
            // success, so it is replaced by a failure; real errors pass through unchanged.
            actionWithResult(HasResultCode(answer, tenza::TenzaError::NO_ERROR) ? TenzaSupport::JSONRESULT_FAIL() : answer);
            return;
        }
        Authenticate(actionWithResult, neededAlert);
    });
}

// Runs the operation only behind a successful gate. For example, ShowAchievement on a fresh
// manager goes through Initialize, then Authenticate, and only then calls the strategy with
// onFinish.
void TenzaManager::RunGated(bool neededAlert, std::function<void(TenzaResultAction)> operation,
                            TenzaResultAction onFinish) {
    std::weak_ptr<TenzaManager*> alive = self_;
    DoActionWithLogin(
        [this, alive, operation, onFinish](const TenzaJSONResult& gate) {
            if (alive.expired()) return;
            if (TenzaSupport::IsBothSuccess(gate)) {
                operation(onFinish);
                return;
            }
            // With the latch set, the next gated call fails at once instead of starting another
            // login.
            SetIsInvalidStatus(true);
            Pass(onFinish, gate);
        },
        neededAlert);
}

void TenzaManager::ShowAchievement(TenzaResultAction onFinish) {
    // The raw this is sound here because RunGated checks that the manager is alive just before it
    // runs the operation. With true, missing consent may open the popup; unlocking and score
    // posting pass false and are answered without it.
    RunGated(true, [this](TenzaResultAction done) { impl_->ShowAchievement(std::move(done)); }, std::move(onFinish));
}
void TenzaManager::ShowLeaderboard(const std::string& leaderboardID, TenzaResultAction onFinish) {
    RunGated(
        true, [this, leaderboardID](TenzaResultAction done) { impl_->ShowLeaderboard(leaderboardID, std::move(done)); },
        std::move(onFinish));
}
void TenzaManager::UnlockAchievement(const std::string& achievementID, TenzaResultAction onFinish) {
    RunGated(
        false,
        [this, achievementID](TenzaResultAction done) { impl_->UnlockAchievement(achievementID, std::move(done)); },
        std::move(onFinish));
}
void TenzaManager::PostScoreToLeaderboard(int64_t score, const std::string& leaderboardID,
                                          TenzaResultAction onFinish) {
    // The score and the name are copied into the operation, which may run long after this call
    // returns if a login has to come first.
    RunGated(
        false,
        [this, score, leaderboardID](TenzaResultAction done) {
            impl_->PostScoreToLeaderboard(score, leaderboardID, std::move(done));
        },
        std::move(onFinish));
}

// Does not go through the login gate, so it works without a login and while the latch is set. The
// handler captures only onFinish and can answer after the manager is gone.
void TenzaManager::ShowBanner(TenzaResultAction onFinish) {
    TenzaSDK::ShowBanner(tenza::TenzaResultHandler([onFinish](const TenzaJSONResult& answer) {
        engine::Log::Info("ShowBanner Result: {0}", answer.ToLogText());
        Pass(onFinish, answer);
    }));
}

// ---- the start-up's view ----

void TenzaManager::Initialize(std::function<void(const PlatformAnswer&)> onInitialized, LoginKind,
                              IPlatformConnection::TermsParam terms, std::function<void()> onEveryLogin,
                              std::function<void(const std::string&)> onNotOpen, bool persistLoginEnabled) {
    // Empty delegates from the start-up are accepted: IsValid is then false, and Attempt goes to
    // the login without showing terms.
    auto param = std::make_shared<TermsParam>(std::move(terms.isNeededToShow), std::move(terms.showTerms),
                                              std::move(terms.isDone), std::move(terms.isNightPushEnabled));
    Initialize(
        [onInitialized](const TenzaJSONResult& answer) {
            if (onInitialized) onInitialized(ToPlatformAnswer(answer));
        },
        ELogin::GameService, std::move(param), std::move(onEveryLogin), std::move(onNotOpen), persistLoginEnabled);
}

void TenzaManager::Authenticate(std::function<void(const PlatformAnswer&)> onAuthenticated, bool neededAlert) {
    // Naming the TenzaResultAction type selects the overload that does the work, not this wrapper.
    Authenticate(TenzaResultAction([onAuthenticated](const TenzaJSONResult& answer) {
                     if (onAuthenticated) onAuthenticated(ToPlatformAnswer(answer));
                 }),
                 neededAlert);
}

void TenzaManager::Initialize(std::function<void(const PlatformAnswer&)> onInitialized) {
    Initialize(TenzaResultAction([onInitialized](const TenzaJSONResult& answer) {
        if (onInitialized) onInitialized(ToPlatformAnswer(answer));
    }));
}

void TenzaManager::Logout(std::function<void(const PlatformAnswer&)> onLogout) {
    Logout(TenzaResultAction([onLogout](const TenzaJSONResult& answer) {
        if (onLogout) onLogout(ToPlatformAnswer(answer));
    }));
}

void TenzaManager::ShowBanner(std::function<void()> onFinish) {
    // The start-up learns only that the banner call has answered; the result itself goes to the
    // log.
    ShowBanner(TenzaResultAction([onFinish](const TenzaJSONResult&) {
        if (onFinish) onFinish();
    }));
}

void RegisterTenzaTypes() { engine::TypeRegistry::Component<TenzaManager>("BattleGame.TenzaManager"); }

}  // namespace BattleGame
