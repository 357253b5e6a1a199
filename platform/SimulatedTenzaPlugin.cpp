/*
 * Plays the Java side of a login and push plugin inside the process: calls arrive by method name
 * with typed arguments and act on a small in-memory state. Run finds the method in a fixed table,
 * checks its signature and runs it under the state lock. A handler either returns its value
 * directly or queues a text for a named receiver with Core::Send. One worker thread delivers
 * queued answers when they fall due and fires local pushes. The chosen scenario decides which
 * calls fail and how answers are delayed or cut. Content windows open after the lock is released
 * and answer when they close.
 */
#include "platform/SimulatedTenzaPlugin.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/MessageQueue.h"
#include "platform/DeviceInfo.h"
#include "platform/TenzaAnswers.h"

namespace platform {

namespace answers = tenza_answers;
using Clock = std::chrono::steady_clock;
using answers::Json;

namespace {

// The plugin's own result codes (the same numbers the game's SDK layer names).
constexpr int32_t kNoError = 1;
// Server code: the added partner already has a game account (load it or overwrite it).
constexpr int32_t kPartnerHasAccount = 90130;
constexpr int32_t kConfigFailed = 100101;
constexpr int32_t kNetworkError = 100105;
constexpr int32_t kParameterError = 100108;
constexpr int32_t kNotInitialized = 100109;
constexpr int32_t kNoLogin = 100110;
constexpr int32_t kAuthFailed = 100201;
constexpr int32_t kAuthCancel = 100202;
constexpr int32_t kNoAutoLogin = 100204;
constexpr int32_t kAuthNotAvailable = 100205;
constexpr int32_t kPushRegistrationFailed = 100501;
constexpr int32_t kPushNoPushInfo = 100503;
constexpr int32_t kPushNotExist = 100505;
constexpr int32_t kGamesServiceCancel = 100601;
constexpr int32_t kGamesServiceFail = 100602;

// Games-service states, as the plugin reports them.
constexpr int32_t kGamesServiceNotUsing = 0;
constexpr int32_t kGamesServiceUsing = 1;

// Sent by initialize and checkMaintenance under the service_closed scenario; otherwise their
// message is empty.
constexpr const char* kClosedMessage = "The service is closed for maintenance.";

// Partner code -> provider name, as the plugin reports the last login provider.
const std::map<std::string, std::string>& ProviderNames() {
    // This is also the list of accepted partner codes: KnownPartner asks this map, and LogIn and
    // LoginAnswer look codes up with at, which throws for one that is missing.
    static const std::map<std::string, std::string> names = {
        {"PTN000", "ZORBEL_CBT"},
        {"PTN001", "ZORBEL"},
        {"PTN002", "FACEBOOK"},
        {"PTN003", "NAVER"},
        {"PTN004", "GOOGLE"},
        {"PTN005", "TWITTER"},
        {"PTN006", "KAKAO"},
        {"PTN007", "GUEST"},
        {"PTN008", "ZORBEL_GLOBAL"},
        {"PTN009", "APPLEGAMECENTER"},
        {"PTN010", "GOOGLE_PLAY_GAME_SERVICES"},
        {"PTN011", "LINE"},
        {"PTN012", "ZORBEL_JP"},
    };
    return names;
}
constexpr const char* kGuestPartnerCode = "PTN007";

// Both directions, name to scenario and back, read this table. A new scenario needs its row here,
// or a settings file cannot choose it and ScenarioName shows it as success.
constexpr std::pair<TenzaPluginScenario, std::string_view> kScenarioNames[] = {
    {TenzaPluginScenario::Success, "success"},
    {TenzaPluginScenario::NoNetwork, "no_network"},
    {TenzaPluginScenario::AuthFailed, "auth_failed"},
    {TenzaPluginScenario::AuthCancelled, "auth_cancelled"},
    {TenzaPluginScenario::NoStoredLogin, "no_stored_login"},
    {TenzaPluginScenario::GamesServiceNotUsed, "games_service_not_used"},
    {TenzaPluginScenario::ServiceClosed, "service_closed"},
    {TenzaPluginScenario::MalformedAnswer, "malformed_answer"},
    {TenzaPluginScenario::DelayedAnswer, "delayed_answer"},
    {TenzaPluginScenario::PartnerHasAccount, "partner_has_account"},
};

// Checks the shape without decoding: the length is a multiple of four and at most two = signs
// stand at the end. "QQ==" passes; "QQ=A" fails because a symbol follows padding, and "A===" fails
// with three = signs. Empty text passes, so a caller that needs data must test for that itself, as
// uploadBinary does.
bool IsBase64(const std::string& text) {
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    for (char c : text) {
        bool symbol = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '+' || c == '/';
        if (c == '=')
            ++padding;
        else if (!symbol || padding > 0)
            return false;
    }
    return padding <= 2;
}

using JavaResult = std::variant<std::monostate, std::optional<std::string>, bool, int32_t>;

}  // namespace

std::string_view ScenarioName(TenzaPluginScenario scenario) {
    for (auto& [s, name] : kScenarioNames)
        if (s == scenario) return name;
    return "success";
}

std::optional<TenzaPluginScenario> ParseScenarioName(std::string_view name) {
    for (auto& [s, n] : kScenarioNames)
        if (n == name) return s;
    return std::nullopt;
}

// Starts from the default settings and replaces each one only when its own value is usable, so a
// bad latency does not lose a good scenario. A missing file gives the defaults without a warning,
// while an unreadable file or one that is not a JSON object is logged first.
TenzaPluginSettings LoadTenzaPluginSettings(const std::filesystem::path& file) {
    TenzaPluginSettings settings;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return settings;
    std::string error;
    auto text = engine::ReadFile(file, &error);
    if (!text) {
        engine::Log::Warning("TenzaPlugin settings {0} could not be read ({1}); using the defaults",
                             file.string(), error);
        return settings;
    }
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Warning("TenzaPlugin settings {0} is not a JSON object; using the defaults",
                             file.string());
        return settings;
    }
    if (j.contains("scenario")) {
        auto scenario =
            j["scenario"].is_string() ? ParseScenarioName(j["scenario"].get<std::string>()) : std::nullopt;
        if (scenario)
            settings.scenario = *scenario;
        else
            engine::Log::Warning("TenzaPlugin settings {0}: unknown scenario {1}; using success",
                                 file.string(), engine::ForLog(j["scenario"].dump()));
    }
    auto readMs = [&](const char* key, std::chrono::milliseconds& out) {
        if (!j.contains(key)) return;
        const auto& v = j[key];
        // The integer test must stand before get, which would throw on a text. 250 gives 250 ms,
        // both 0 and 600000 are accepted, and -1, 600001 and 250.0 keep the former value with a
        // warning.
        if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 600000)
            out = std::chrono::milliseconds(v.get<int64_t>());
        else
            engine::Log::Warning(
                "TenzaPlugin settings {0}: {1} must be a whole number of milliseconds from 0 to "
                "600000; keeping {2}",
                file.string(), key, static_cast<int64_t>(out.count()));
    };
    readMs("latency_ms", settings.latency);
    readMs("delayed_answer_ms", settings.delayedAnswerDelay);
    return settings;
}

// ---- state ----

struct SimulatedTenzaPlugin::Core : std::enable_shared_from_this<SimulatedTenzaPlugin::Core> {
    struct Answer {
        Clock::time_point due;
        std::string method;
        std::string text;
    };
    // Stays in localPushes until the worker fires it or a cancel removes it. An id occurs once
    // there, because setting it again replaces the entry.
    struct LocalPush {
        std::string id;
        std::string title;
        Clock::time_point due;
    };

    // Guards the fields below once the worker runs. Core's own functions expect the caller to hold
    // it and do not lock it themselves.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    TenzaPluginSettings settings;
    AnswerSink sink;
    std::shared_ptr<IPluginScreens> screens;
    // Sorted by due, because Send never gives a new answer an earlier time than the last one; the
    // worker therefore needs to look only at the front.
    std::deque<Answer> answers;
    Clock::time_point lastDue{};

    bool initialized = false;
    // While this is true, loginPartner holds a code known to ProviderNames. LogOut leaves
    // loginPartner as it was, so that field means something only after this one has been checked.
    bool loggedIn = false;
    int32_t gameAccountNo = 0;
    std::string loginPartner;                      // partner code of the current login
    std::optional<std::string> storedLogin;        // partner code of the login kept for automatic login
    std::optional<std::string> lastLoginProvider;  // provider name
    int32_t gamesServiceState = -1;                // not known before the first accepted login
    bool gamesServiceConnected = false;
    std::vector<LocalPush> localPushes;  // in the order they were set
    // Once set it stays set; from then on deep links are queued for delivery instead of being
    // kept.
    bool deepLinksSubscribed = false;
    std::optional<Json> waitingDeepLink;
    std::optional<std::string> pendingPartner;  // partner code of an add waiting for load or overwrite

    bool Is(TenzaPluginScenario s) const { return settings.scenario == s; }
    // Only the answers of initialize and checkMaintenance report the closure; the other calls go
    // on working under service_closed.
    bool maintenance() const { return Is(TenzaPluginScenario::ServiceClosed); }

    // Brings the state in line with a scenario just chosen. The changes are made once and are not
    // undone on leaving the scenario: after no_stored_login, for example, the stored login stays
    // gone until a login or loadPartner stores a new one.
    void ApplyScenarioState() {
        // A waiting partner belongs to the scenario that caused it. If it were kept, loadPartner
        // would go on insisting on that partner's account number under another scenario.
        if (!Is(TenzaPluginScenario::PartnerHasAccount)) pendingPartner.reset();
        if (Is(TenzaPluginScenario::NoStoredLogin)) storedLogin.reset();
        if (Is(TenzaPluginScenario::GamesServiceNotUsed)) {
            gamesServiceState = kGamesServiceNotUsing;
            gamesServiceConnected = false;
        }
    }

    // Queues an answer; answers leave in the order they were made, whatever the latency did since.
    void Send(const std::string& method, std::string text) {
        auto delay = settings.latency;
        if (Is(TenzaPluginScenario::DelayedAnswer)) delay += settings.delayedAnswerDelay;
        // Half of a JSON object has lost its closing brace and no longer parses: 20 characters
        // become 10. The empty text of a plain window stays empty.
        if (Is(TenzaPluginScenario::MalformedAnswer) && !text.empty()) text.resize(text.size() / 2);
        // Never earlier than the previous answer. If one was queued at 0 ms with a latency of 500
        // ms and the latency then drops to 0, an answer made at 100 ms would be due at 100; it is
        // raised to 500 and so cannot overtake the first.
        Clock::time_point due = std::max(Clock::now() + delay, lastDue);
        lastDue = due;
        answers.push_back({due, method, std::move(text)});
        wake.notify_all();
    }
    void Send(const std::string& method, const Json& answer) { Send(method, answers::Text(answer)); }

    static Json Success() {
        return answers::WithResponse(answers::Envelope(kNoError, ""), answers::ServerBody(1, "success"));
    }

    // The checks every call makes before it does anything; on a failure the failure is answered.
    bool Admit(const std::string& method, bool needsNetwork, bool needsLogin) {
        // The order decides which failure is told when several apply: a missing initialize comes
        // before a missing network, and that before a missing login. On false the failure is
        // already queued, so the caller must return without sending anything more, or one call
        // would be answered twice.
        if (!initialized) return Fail(method, kNotInitialized, "The SDK is not initialized.");
        if (needsNetwork && Is(TenzaPluginScenario::NoNetwork))
            return Fail(method, kNetworkError, "The network is not reachable.");
        if (needsLogin && !loggedIn) return Fail(method, kNoLogin, "No game account is logged in.");
        return true;
    }
    bool Fail(const std::string& method, int32_t code, const std::string& description) {
        Send(method, answers::Failure(code, description));
        return false;
    }
    // As Fail, but gives the empty result of a void method, so a handler can return it directly.
    JavaResult Refuse(const std::string& method, int32_t code, const std::string& description) {
        Fail(method, code, description);
        return {};
    }
    // A login through an external account: the scenario may refuse it.
    bool AdmitAuthentication(const std::string& method) {
        // login, changePartner, persistLogin and addPartner come here after their other checks, so
        // an unknown partner code is reported as such even under auth_failed.
        if (Is(TenzaPluginScenario::AuthFailed)) return Fail(method, kAuthFailed, "Authentication failed.");
        if (Is(TenzaPluginScenario::AuthCancelled))
            return Fail(method, kAuthCancel, "The player cancelled the login.");
        return true;
    }

    // Reads gameAccountNo from the state, so for a new login LogIn must have run first. The code
    // PTN007 has the name GUEST and gives the user id sim-guest-user with user type UST002; the
    // other codes give UST001.
    Json LoginAnswer(const std::string& partnerCode) const {
        const std::string& name = ProviderNames().at(partnerCode);
        std::string lower = name;
        // The lambda takes unsigned char because tolower is undefined for negative char values.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        answers::Account account{"SIM" + std::to_string(gameAccountNo), gameAccountNo,
                                 partnerCode == kGuestPartnerCode ? "UST002" : "UST001", false};
        answers::ThirdPartyUser user{"sim-" + lower + "-user", "player@example.com", "Simulated Player"};
        return answers::Login(answers::Envelope(kNoError, ""), account, "success", user);
    }
    // Each login gets the same fixed account number whichever partner is used, drops a partner
    // still waiting, and stores the code for persistLogin. partnerCode must be a known one, since
    // at throws otherwise, and must not refer to the text inside pendingPartner, which is reset
    // before the last use of the code.
    void LogIn(const std::string& partnerCode) {
        loggedIn = true;
        loginPartner = partnerCode;
        pendingPartner.reset();
        gameAccountNo = kGameAccountNo;
        storedLogin = partnerCode;
        lastLoginProvider = ProviderNames().at(partnerCode);
        // The player's choice about the games service is known once a login has been accepted.
        gamesServiceState =
            Is(TenzaPluginScenario::GamesServiceNotUsed) ? kGamesServiceNotUsing : kGamesServiceUsing;
    }
    // lastLoginProvider is left alone, so it can still be asked for after a logout; disconnect
    // clears it separately. Dropping storedLogin makes persistLogin answer kNoAutoLogin until a
    // new login is accepted.
    void LogOut() {
        loggedIn = false;
        gameAccountNo = 0;
        storedLogin.reset();
        pendingPartner.reset();
    }
};

SimulatedTenzaPlugin::SimulatedTenzaPlugin(TenzaPluginSettings settings) : core_(std::make_shared<Core>()) {
    core_->settings = settings;
    // A fresh plugin starts with a stored guest login, so persistLogin works without a login
    // before it. This must come before ApplyScenarioState, which removes it again under
    // no_stored_login.
    core_->storedLogin = kGuestPartnerCode;
    core_->ApplyScenarioState();
    Core* core = core_.get();
    // Each pass of the loop fires due pushes, delivers due answers and then waits for the earliest
    // remaining time. The lines above need no lock because the state is complete before the thread
    // starts. The raw pointer stays valid because the destructor joins the thread before core_ is
    // released.
    worker_ = std::thread([core] {
        std::unique_lock lock(core->mutex);
        while (!core->stopping) {
            auto now = Clock::now();
            for (auto it = core->localPushes.begin(); it != core->localPushes.end();) {
                if (it->due <= now) {
                    engine::Log::Info("TenzaPlugin: local push \"{0}\" fired: {1}", it->id, it->title);
                    it = core->localPushes.erase(it);
                } else {
                    ++it;
                }
            }
            // now is the time taken at the start of the pass; an answer that falls due during a
            // delivery is picked up by the next pass, since waiting for a past time returns at
            // once. stopping is read again because it may be set while the lock is open.
            while (!core->answers.empty() && core->answers.front().due <= now && !core->stopping) {
                Core::Answer answer = std::move(core->answers.front());
                core->answers.pop_front();
                // A copy, so SetAnswerSink can replace the sink while this call is running. The
                // replaced sink may still be busy with this answer after SetAnswerSink has
                // returned.
                AnswerSink sink = core->sink;
                // A receiver may call the plugin again from inside the sink, which takes this same
                // mutex; delivering with it locked would deadlock.
                lock.unlock();
                if (sink)
                    sink(answer.method, answer.text);
                else
                    engine::MessageQueue::Post(kReceiverObject, answer.method, answer.text);
                lock.lock();
            }
            // Worked out after the deliveries and under the lock, so calls made meanwhile count.
            // With an answer due in 300 ms and a push due in 200 ms the worker sleeps 200 ms.
            std::optional<Clock::time_point> next;
            if (!core->answers.empty()) next = core->answers.front().due;
            for (const auto& push : core->localPushes)
                if (!next || push.due < *next) next = push.due;
            // stopping may have been set while the lock was open, and its notification is then
            // already past; waiting now could block the destructor for good.
            if (core->stopping) break;
            if (next)
                core->wake.wait_until(lock, *next);
            else
                core->wake.wait(lock);
        }
    });
}

// Answers and pushes still waiting are dropped. The last owner must not let go from inside the
// answer sink, since the worker would then have to join itself.
SimulatedTenzaPlugin::~SimulatedTenzaPlugin() {
    {
        std::lock_guard lock(core_->mutex);
        // Set under the lock, so the change cannot slip in between the worker's check of stopping
        // and its wait.
        core_->stopping = true;
    }
    core_->wake.notify_all();
    worker_.join();
}

void SimulatedTenzaPlugin::SetScenario(TenzaPluginScenario scenario) {
    std::lock_guard lock(core_->mutex);
    core_->settings.scenario = scenario;
    core_->ApplyScenarioState();
}

void SimulatedTenzaPlugin::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(core_->mutex);
    core_->settings.latency = std::max(latency, std::chrono::milliseconds(0));
}

void SimulatedTenzaPlugin::SetDelayedAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(core_->mutex);
    core_->settings.delayedAnswerDelay = std::max(delay, std::chrono::milliseconds(0));
}

bool SimulatedTenzaPlugin::SetScenarioByName(std::string_view name) {
    // Nothing is locked in this function because settings() and SetScenario each take the lock
    // themselves and would block if it were already held.
    auto scenario = ParseScenarioName(name);
    if (!scenario) {
        engine::Log::Warning("TenzaPlugin: unknown scenario {0}; keeping {1}", engine::ForLog(name),
                             std::string(ScenarioName(settings().scenario)));
        return false;
    }
    SetScenario(*scenario);
    return true;
}

TenzaPluginSettings SimulatedTenzaPlugin::settings() const {
    std::lock_guard lock(core_->mutex);
    return core_->settings;
}

// Applies to windows asked for from now on; one already on its way keeps the object it got. Null
// falls back to HeadlessPluginScreens.
void SimulatedTenzaPlugin::SetScreens(std::shared_ptr<IPluginScreens> screens) {
    std::lock_guard lock(core_->mutex);
    core_->screens = std::move(screens);
}

void SimulatedTenzaPlugin::SetAnswerSink(AnswerSink sink) {
    std::lock_guard lock(core_->mutex);
    core_->sink = std::move(sink);
}

// Before registerDeepLinkHandler is called, one link is kept and a second replaces the first.
// Afterwards links go through Send and share its order, delay and scenario effects. Neither case
// depends on initialize.
void SimulatedTenzaPlugin::OpenDeepLink(int32_t targetGameAccountNo, const std::string& path) {
    std::lock_guard lock(core_->mutex);
    Json link = answers::DeepLink(targetGameAccountNo, path);
    if (core_->deepLinksSubscribed)
        core_->Send("ReceivedCallBackDeepLink", link);
    else
        core_->waitingDeepLink = std::move(link);
}

// ---- the method table ----

namespace {

using Core = SimulatedTenzaPlugin::Core;

// What a method may leave to do once the state lock is released (opening a content window, whose
// closing may come at once and lock again).
using Later = std::vector<std::function<void()>>;

// Run compares args and result exactly before it calls run, so a handler may read its arguments
// without further checks. The handler works with the state lock held and must leave anything that
// could lock again to Later.
struct Method {
    std::string args;  // one letter per argument: S String, I int, Z boolean, J long
    char result;       // V nothing, S String, Z boolean, I int
    std::function<JavaResult(Core&, const JavaArgs&, Later&)> run;
};

const std::string& S(const JavaArgs& a, size_t i) {
    return std::get<std::string>(a[i]);
}
int32_t I(const JavaArgs& a, size_t i) {
    return std::get<int32_t>(a[i]);
}

std::string Signature(const JavaArgs& args) {
    // The letters must stand in the order of the argument variant's alternatives: text, int,
    // boolean, long. A text followed by an int gives "SI". A change to the order of that type
    // needs the same change here, or valid calls would be refused.
    static constexpr char kLetters[] = {'S', 'I', 'Z', 'J'};
    std::string s;
    for (const auto& a : args) s += kLetters[a.index()];
    return s;
}

// A content window: opened once the lock is released; its answer is made when it closes.
void OpenScreen(Core& core, Later& later, PluginScreen screen, std::string receiver,
                std::function<std::string(Core&)> answerOnClose) {
    // Taken now, under the lock; the step that runs later holds its own share, so SetScreens
    // cannot take the object away in between.
    std::shared_ptr<IPluginScreens> screens = core.screens;
    if (!screens) screens = std::make_shared<HeadlessPluginScreens>();
    // A window closed after the plugin has gone answers nothing.
    std::weak_ptr<Core> weak = core.weak_from_this();
    // answerOnClose runs at the closing, not here, so it sees the state of that moment: the coupon
    // window reports the account number in force when it closes.
    later.push_back(
        [screens, screen, weak, receiver = std::move(receiver), answer = std::move(answerOnClose)] {
            screens->Show(screen, [weak, receiver, answer] {
                // Declared before the lock guard and so destroyed after it: if this is the last
                // owner, the mutex is unlocked before Core goes away.
                auto c = weak.lock();
                if (!c) return;
                std::lock_guard lock(c->mutex);
                if (!c->stopping) c->Send(receiver, answer(*c));
            });
        });
}

// A content window without a result: it answers the empty text when closed.
Method Window(PluginScreen screen, const char* receiver, std::string args = "") {
    // There is no Admit here, so the window opens even before initialize or without a network,
    // unlike in WindowWithResult. receiver is kept as a bare pointer in a table that lives until
    // the program ends, so it has to be a string literal.
    return {std::move(args), 'V', [screen, receiver](Core& c, const JavaArgs&, Later& later) -> JavaResult {
                OpenScreen(c, later, screen, receiver, [](Core&) { return std::string(); });
                return {};
            }};
}

// A content window with a result: an envelope when closed.
Method WindowWithResult(PluginScreen screen, const char* receiver, std::string args = "") {
    return {std::move(args), 'V', [screen, receiver](Core& c, const JavaArgs&, Later& later) -> JavaResult {
                if (!c.Admit(receiver, true, false)) return {};
                OpenScreen(c, later, screen, receiver, [](Core&) {
                    return answers::Text(answers::WindowResult(answers::Envelope(kNoError, "")));
                });
                return {};
            }};
}

// A server call with nothing to tell beyond success.
Method Plain(const char* receiver, std::string args = "", bool needsLogin = false) {
    // The arguments are matched by signature and otherwise ignored; getPushNotification, for
    // instance, answers only success.
    return {std::move(args), 'V', [receiver, needsLogin](Core& c, const JavaArgs&, Later&) -> JavaResult {
                if (c.Admit(receiver, true, needsLogin)) c.Send(receiver, Core::Success());
                return {};
            }};
}

Method Getter(std::function<std::optional<std::string>(Core&)> get) {
    // The value is returned at once, with no receiver, no latency and no check that initialize was
    // called.
    return {"", 'S',
            [get = std::move(get)](Core& c, const JavaArgs&, Later&) -> JavaResult { return get(c); }};
}
Method Fixed(std::string value) {
    return Getter([value = std::move(value)](Core&) { return std::optional<std::string>(value); });
}
Method Nothing(std::string args) {
    // The call is accepted if its signature fits, changes nothing and is never answered, so a
    // caller must not wait for one.
    return {std::move(args), 'V', [](Core&, const JavaArgs&, Later&) -> JavaResult { return {}; }};
}

bool KnownPartner(const std::string& code) {
    return ProviderNames().count(code) != 0;
}

// The logout family: the account must be the logged-in one.
Method LogoutLike(const char* receiver, std::string args, bool forget) {
    return {std::move(args), 'V', [receiver, forget](Core& c, const JavaArgs& a, Later&) -> JavaResult {
                // After a success the account number is 0 and nobody is logged in, so repeating
                // the call is refused with kNoLogin.
                if (!c.Admit(receiver, true, true)) return {};
                if (I(a, 0) != c.gameAccountNo)
                    return c.Refuse(receiver, kParameterError, "Unknown game account.");
                // Only the IS form, logoutType, has a second argument. The code has to be a known
                // one but need not be the partner logged in.
                if (a.size() > 1 && !KnownPartner(S(a, 1)))
                    return c.Refuse(receiver, kAuthNotAvailable, "Unknown partner code.");
                c.LogOut();
                if (forget) c.lastLoginProvider.reset();
                c.Send(receiver, Core::Success());
                return {};
            }};
}

// Logging in with a partner (a new login, or a change of partner while logged in).
Method PartnerLoginLike(const char* receiver, bool needsLogin) {
    return {"S", 'V', [receiver, needsLogin](Core& c, const JavaArgs& a, Later&) -> JavaResult {
                if (!c.Admit(receiver, true, needsLogin)) return {};
                const std::string& code = S(a, 0);
                if (!KnownPartner(code)) return c.Refuse(receiver, kAuthNotAvailable, "Unknown partner code.");
                // A refusal leaves any earlier login as it was, because the state changes only
                // after the last check.
                if (!c.AdmitAuthentication(receiver)) return {};
                c.LogIn(code);
                c.Send(receiver, c.LoginAnswer(code));
                return {};
            }};
}

const std::map<std::string, Method>& Methods() {
    // Built once on first use and only read afterwards, so Run can search it without the state
    // lock. The handlers get Core passed in and capture no plugin state, which lets several
    // plugins share the table.
    static const std::map<std::string, Method> methods = [] {
        std::map<std::string, Method> m;
        m["initialize"] = {"S", 'V', [](Core& c, const JavaArgs& a, Later&) -> JavaResult {
                               const char* receiver = "ReceivedCallBackInitialize";
                               Json config = Json::parse(S(a, 0), nullptr, false);
                               auto text = [&](const char* key) {
                                   return config.is_object() && config.contains(key) &&
                                          config[key].is_string() && !config[key].get<std::string>().empty();
                               };
                               // This handler cannot use Admit, which would refuse it for not
                               // being initialised yet. {"CLIENT_ID":"a"} alone is refused, and so
                               // is an empty SERVICE_CODE. Text that does not parse is no object
                               // and ends here too. The configuration is judged before the
                               // network.
                               if (!text("CLIENT_ID") || !text("SERVICE_CODE"))
                                   return c.Refuse(receiver, kConfigFailed, "Invalid client configuration.");
                               if (c.Is(TenzaPluginScenario::NoNetwork))
                                   return c.Refuse(receiver, kNetworkError, "The network is not reachable.");
                               // Initialising again is harmless: the game may do it after a scene change.
                               c.initialized = true;
                               // A closed service still initialises and answers kNoError; only the
                               // open flag and the message tell of the closure.
                               c.Send(receiver, answers::Initialize(kNoError, "", !c.maintenance(),
                                                                    c.maintenance() ? kClosedMessage : "",
                                                                    answers::ServerBody(1, "success")));
                               return {};
                           }};
        m["registDevice"] = Plain("ReceivedCallBackRegistDevice");
        m["deleteDevice"] = Plain("ReceivedCallBackDeleteDevice");
        m["registTag"] = Plain("ReceivedCallBackRegistTag", "S");
        m["deleteTag"] = Plain("ReceivedCallBackDeleteTag", "S");
        m["setPushNotification"] = Plain("ReceivedCallBackSetPushNotification", "ZZZZ");
        m["updatePushNotification"] = Plain("ReceivedCallBackUpdatePushNotification", "S");
        m["getPushNotification"] = Plain("ReceivedCallBackGetPushNotification", "S");

        m["setLocalPushNotification"] = {
            "SSSIS", 'V', [](Core& c, const JavaArgs& a, Later&) -> JavaResult {
                const char* receiver = "ReceivedCallBackSetLocalPushNotification";
                // Local pushes ask for neither a network nor a login, so they work under
                // no_network too.
                if (!c.Admit(receiver, false, false)) return {};
                const std::string& id = S(a, 0);
                int32_t seconds = I(a, 3);
                if (id.empty() || seconds < 0) {
                    c.Send(receiver,
                           answers::LocalPush(answers::Envelope(kPushRegistrationFailed,
                                                                "The local push could not be registered."),
                                              id));
                    return {};
                }
                // Setting an id again moves it to the end with its new time. With "a" and "b" set,
                // setting "a" again gives the order b, a.
                std::erase_if(c.localPushes, [&](const auto& p) { return p.id == id; });
                c.localPushes.push_back({id, S(a, 1), Clock::now() + std::chrono::seconds(seconds)});
                c.wake.notify_all();
                c.Send(receiver, answers::LocalPush(answers::Envelope(kNoError, ""), id));
                return {};
            }};
        m["cancelLocalPushNotification"] = {
            "S", 'V', [](Core& c, const JavaArgs& a, Later&) -> JavaResult {
                const char* receiver = "ReceivedCallBackCancelLocalPushNotification";
                if (!c.Admit(receiver, false, false)) return {};
                const std::string& id = S(a, 0);
                int32_t code = kNoError;
                std::string description;
                if (id.empty()) {
                    code = kPushNoPushInfo;
                    description = "There is no push id.";
                } else if (std::erase_if(c.localPushes, [&](const auto& p) { return p.id == id; }) == 0) {
                    // A push that has fired is already gone from the list, so cancelling it ends
                    // here as well.
                    code = kPushNotExist;
                    description = "There is no local push with this id.";
                }
                c.Send(receiver, answers::LocalPush(answers::Envelope(code, description), id));
                return {};
            }};
        m["localPushIDList"] = {"", 'V', [](Core& c, const JavaArgs&, Later&) -> JavaResult {
                                    const char* receiver = "ReceivedCallBackLocalPushIDList";
                                    if (!c.Admit(receiver, false, false)) return {};
                                    std::vector<std::string> ids;
                                    for (const auto& p : c.localPushes) ids.push_back(p.id);
                                    c.Send(receiver,
                                           answers::LocalPushIds(answers::Envelope(kNoError, ""),
                                                                 answers::ServerBody(1, "success"), ids));
                                    return {};
                                }};

        m["persistLogin"] = {"", 'V', [](Core& c, const JavaArgs&, Later&) -> JavaResult {
                                 const char* receiver = "ReceivedCallBackPersistLogin";
                                 if (!c.Admit(receiver, true, false)) return {};
                                 if (!c.storedLogin)
                                     return c.Refuse(receiver, kNoAutoLogin, "There is no stored login.");
                                 if (!c.AdmitAuthentication(receiver)) return {};
                                 // A copy, because LogIn writes storedLogin while still using the
                                 // code it was given.
                                 std::string code = *c.storedLogin;
                                 c.LogIn(code);
                                 c.Send(receiver, c.LoginAnswer(code));
                                 return {};
                             }};
        m["login"] = PartnerLoginLike("ReceivedCallBackLogin", false);
        m["logout"] = LogoutLike("ReceivedCallBackLogout", "I", false);
        m["logoutType"] = LogoutLike("ReceivedCallBackLogoutType", "IS", false);
        m["disconnect"] = LogoutLike("ReceivedCallBackDisconnect", "I", true);
        m["getAccountInfo"] = {
            "I", 'V', [](Core& c, const JavaArgs& a, Later&) -> JavaResult {
                const char* receiver = "ReceivedCallBackGetAccountInfo";
                if (!c.Admit(receiver, true, true)) return {};
                if (I(a, 0) != c.gameAccountNo)
                    return c.Refuse(receiver, kParameterError, "Unknown game account.");
                // Built only to take the pin id and user type from it, so both match what a login
                // answer would tell. loginPartner is valid here because Admit has required a
                // login.
                const Json login = c.LoginAnswer(c.loginPartner);
                answers::Account account{login["Response"]["pin_id"].get<std::string>(), c.gameAccountNo,
                                         login["Response"]["user_type"].get<std::string>(), false};
                c.Send(receiver, answers::AccountInfo(answers::Envelope(kNoError, ""), account, "success"));
                return {};
            }};
        m["changePartner"] = PartnerLoginLike("ReceivedCallBackChangePartner", true);
        m["addPartner"] = {"S", 'V', [](Core& c, const JavaArgs& a, Later&) -> JavaResult {
                               const char* receiver = "ReceivedCallBackAddPartner";
                               if (!c.Admit(receiver, true, true)) return {};
                               if (!KnownPartner(S(a, 0)))
                                   return c.Refuse(receiver, kAuthNotAvailable, "Unknown partner code.");
                               if (!c.AdmitAuthentication(receiver)) return {};
                               // The envelope still says kNoError; the partner's existing account
                               // shows in return_code. The partner is remembered so that
                               // overwritePartner, loadPartner or cancelPartner can settle it.
                               if (c.Is(TenzaPluginScenario::PartnerHasAccount)) {
                                   c.pendingPartner = S(a, 0);
                                   Json answer = answers::AddPartner(answers::Envelope(kNoError, ""),
                                                                     SimulatedTenzaPlugin::kPartnerGameAccountNo,
                                                                     "partner has a game account");
                                   answer["Response"]["return_code"] = kPartnerHasAccount;
                                   c.Send(receiver, answer);
                                   return {};
                               }
                               // Nothing is stored for the added partner; the login and its
                               // account number stay as they were.
                               c.Send(receiver, answers::AddPartner(answers::Envelope(kNoError, ""),
                                                                    c.gameAccountNo, "success"));
                               return {};
                           }};
        // The current login takes over the partner's account.
        m["overwritePartner"] = {"", 'V', [](Core& c, const JavaArgs&, Later&) -> JavaResult {
                                     const char* receiver = "ReceivedCallBackOverwritePartner";
                                     if (!c.Admit(receiver, true, true)) return {};
                                     // With no partner waiting the call changes nothing and still
                                     // answers success. Otherwise only the account number moves to
                                     // the partner's; loginPartner and storedLogin stay.
                                     if (c.pendingPartner) {
                                         c.gameAccountNo = SimulatedTenzaPlugin::kPartnerGameAccountNo;
                                         c.pendingPartner.reset();
                                     }
                                     c.Send(receiver, Core::Success());
                                     return {};
                                 }};
        m["cancelPartner"] = {"", 'V', [](Core& c, const JavaArgs&, Later&) -> JavaResult {
                                  const char* receiver = "ReceivedCallBackCancelPartner";
                                  if (!c.Admit(receiver, true, true)) return {};
                                  c.pendingPartner.reset();
                                  c.Send(receiver, Core::Success());
                                  return {};
                              }};
        // Switches to the partner's account.
        m["loadPartner"] = {"I", 'V', [](Core& c, const JavaArgs& a, Later&) -> JavaResult {
                                const char* receiver = "ReceivedCallBackLoadPartner";
                                if (!c.Admit(receiver, true, true)) return {};
                                // With a partner waiting only kPartnerGameAccountNo is accepted;
                                // without one any positive number is.
                                if (I(a, 0) <= 0 ||
                                    (c.pendingPartner && I(a, 0) != SimulatedTenzaPlugin::kPartnerGameAccountNo))
                                    return c.Refuse(receiver, kParameterError, "Unknown game account.");
                                c.gameAccountNo = I(a, 0);
                                if (c.pendingPartner) {
                                    // After addPartner("PTN002") under partner_has_account, the
                                    // current and the stored login both become PTN002, and the
                                    // last provider follows. pendingPartner is reset last because
                                    // its value is read here first.
                                    c.loginPartner = *c.pendingPartner;
                                    c.storedLogin = c.loginPartner;
                                    c.lastLoginProvider = ProviderNames().at(c.loginPartner);
                                    c.pendingPartner.reset();
                                }
                                c.Send(receiver, Core::Success());
                                return {};
                            }};

        m["showCoupon"] = {
            "I", 'V', [](Core& c, const JavaArgs& a, Later& later) -> JavaResult {
                const char* receiver = "ReceivedCallBackShowCoupon";
                if (!c.Admit(receiver, true, true)) return {};
                int32_t nonce = I(a, 0);
                OpenScreen(c, later, PluginScreen::Coupon, receiver, [nonce](Core& core) {
                    return answers::Text(answers::Coupon(answers::Envelope(kNoError, ""), core.gameAccountNo,
                                                         nonce, "ok", true));
                });
                return {};
            }};
        m["showNotice"] = Window(PluginScreen::Notice, "ReceivedCallBackShowNotice");
        m["showNoticeWithResult"] = WindowWithResult(PluginScreen::Notice, "ReceivedCallBackShowNotice");
        m["showEventWithOpenOptions"] = Window(PluginScreen::Event, "ReceivedCallBackShowEvent", "ZZ");
        m["showEventWithOpenOptionsWithResult"] =
            WindowWithResult(PluginScreen::Event, "ReceivedCallBackShowEvent", "ZZ");
        m["showCS"] = Window(PluginScreen::CS, "ReceivedCallBackShowCS");
        m["showCSWithResult"] = WindowWithResult(PluginScreen::CS, "ReceivedCallBackShowCS");
        m["showFAQ"] = Window(PluginScreen::FAQ, "ReceivedCallBackShowFAQ");
        m["showFAQWithResult"] = WindowWithResult(PluginScreen::FAQ, "ReceivedCallBackShowFAQ");
        m["showBanner"] = Window(PluginScreen::Banner, "ReceivedCallBackShowBanner");
        m["showBannerWithResult"] = WindowWithResult(PluginScreen::Banner, "ReceivedCallBackShowBanner");
        m["showPostBox"] = Window(PluginScreen::PostBox, "ReceivedCallBackShowPostBox");
        m["showPostBoxWithResult"] = WindowWithResult(PluginScreen::PostBox, "ReceivedCallBackShowPostBox");

        m["registerDeepLinkHandler"] = {"", 'V', [](Core& c, const JavaArgs&, Later&) -> JavaResult {
                                            // Subscribing does not need initialize. A link that
                                            // came earlier is sent now and then cleared, so that
                                            // registering again does not send it twice.
                                            c.deepLinksSubscribed = true;
                                            if (c.waitingDeepLink) {
                                                c.Send("ReceivedCallBackDeepLink", *c.waitingDeepLink);
                                                c.waitingDeepLink.reset();
                                            }
                                            return {};
                                        }};
        m["checkMaintenance"] = {
            "", 'V', [](Core& c, const JavaArgs&, Later&) -> JavaResult {
                const char* receiver = "ReceivedCallBackCheckMaintenance";
                if (!c.Admit(receiver, true, false)) return {};
                c.Send(receiver,
                       answers::Maintenance(answers::Envelope(kNoError, ""), "success", !c.maintenance(),
                                            c.maintenance() ? kClosedMessage : ""));
                return {};
            }};
        m["getPolicyUrl"] = {"S", 'S', [](Core&, const JavaArgs& a, Later&) -> JavaResult {
                                 const std::string& language = S(a, 0);
                                 return std::optional<std::string>(answers::Text(answers::PolicyUrls(
                                     "https://example.com/policy/service?lang=" + language,
                                     "https://example.com/policy/privacy?lang=" + language)));
                             }};
        m["writeGameLog"] = Nothing("SSS");
        m["uploadBinary"] = {"SS", 'V', [](Core& c, const JavaArgs& a, Later&) -> JavaResult {
                                 const char* receiver = "ReceivedCallBackUploadBinary";
                                 if (!c.Admit(receiver, true, false)) return {};
                                 const std::string& name = S(a, 0);
                                 if (name.empty() || S(a, 1).empty() || !IsBase64(S(a, 1)))
                                     return c.Refuse(receiver, kParameterError,
                                                     "The upload needs a file name and base64 data.");
                                 c.Send(receiver,
                                        answers::Upload(answers::Envelope(kNoError, ""), "success",
                                                        "https://example.com/uploads/" + name, name));
                                 return {};
                             }};

        m["getSDKVersion"] = Fixed("1.0.0-sim");
        m["getAppVersion"] =
            Getter([](Core&) { return std::optional<std::string>(engine::Application::version()); });
        m["getOSType"] = Fixed("Android");
        m["getOSVersion"] = Fixed("13");
        m["getUUID"] = Fixed("5F0C1D2E3B4A59687766554433221100");
        m["getADID"] = Fixed("00000000-0000-4000-8000-000000000001");
        m["getCountryCode"] = Fixed("kr");
        m["getLanguageCode"] = Fixed("ko");
        m["getTimezone"] =
            Getter([](Core&) { return std::optional<std::string>(device_info::TimezoneText()); });
        m["getLocalTime"] =
            Getter([](Core&) { return std::optional<std::string>(device_info::LocalTimeText()); });
        m["getClientIP"] = Fixed("127.0.0.1");
        m["getDeviceToken"] = Fixed("sim-device-token-0001");
        // Java null until a provider was used.
        m["getLastLoginProvider"] = Getter([](Core& c) { return c.lastLoginProvider; });
        m["getModelName"] = Fixed("Simulated Phone");

        m["connectPlayGameService"] = {"", 'V', [](Core& c, const JavaArgs&, Later&) -> JavaResult {
                                           const char* receiver = "ReceivedCallBackConnectPlayGameService";
                                           if (!c.Admit(receiver, true, false)) return {};
                                           if (c.Is(TenzaPluginScenario::GamesServiceNotUsed))
                                               return c.Refuse(receiver, kGamesServiceCancel,
                                                               "The player does not use the games service.");
                                           // Connecting also marks the player as using the
                                           // service, whereas a login sets only the state and
                                           // leaves the connection as it is.
                                           c.gamesServiceConnected = true;
                                           c.gamesServiceState = kGamesServiceUsing;
                                           c.Send(receiver, Core::Success());
                                           return {};
                                       }};
        m["disconnectPlayGameService"] = {"", 'V', [](Core& c, const JavaArgs&, Later&) -> JavaResult {
                                              const char* receiver =
                                                  "ReceivedCallBackDisconnectPlayGameService";
                                              if (!c.Admit(receiver, false, false)) return {};
                                              c.gamesServiceConnected = false;
                                              c.gamesServiceState = kGamesServiceNotUsing;
                                              c.Send(receiver, Core::Success());
                                              return {};
                                          }};
        m["isConnectedPlayGameService"] = {
            "", 'Z', [](Core& c, const JavaArgs&, Later&) -> JavaResult { return c.gamesServiceConnected; }};
        // The value is -1 until a login, a connect, a disconnect or the games_service_not_used
        // scenario sets it.
        m["getPlayGameService"] = {
            "", 'I', [](Core& c, const JavaArgs&, Later&) -> JavaResult { return c.gamesServiceState; }};
        m["displayLeaderboard"] = Nothing("S");
        m["displayAchievements"] = Nothing("");
        m["unlockAchievement"] = Nothing("S");
        m["incrementAchievement"] = Nothing("SI");
        m["submitLeaderboardScore"] = Nothing("SJ");
        m["loadAchievements"] = {"", 'V', [](Core& c, const JavaArgs&, Later&) -> JavaResult {
                                     const char* receiver = "ReceivedCallBackLoadAchievements";
                                     if (!c.Admit(receiver, true, false)) return {};
                                     if (!c.gamesServiceConnected)
                                         return c.Refuse(receiver, kGamesServiceFail,
                                                         "The games service is not connected.");
                                     c.Send(receiver, Core::Success());
                                     return {};
                                 }};
        return m;
    }();
    return methods;
}

JavaResult Run(Core& core, const std::string& name, const JavaArgs& args, char result) {
    const auto& methods = Methods();
    auto it = methods.find(name);
    std::string signature = Signature(args);
    // The result letter is part of the match: login with one text fits its row through CallStatic,
    // but through CallStaticString it asks for S where the row says V and throws JavaCallError.
    // The throw comes before the lock is taken, so the state is untouched.
    if (it == methods.end() || it->second.args != signature || it->second.result != result)
        throw JavaCallError("java.lang.NoSuchMethodError: " + std::string(SimulatedTenzaPlugin::kClassName) +
                            "." + name + "(" + signature + ")" + result);
    Later later;
    JavaResult value;
    {
        std::lock_guard lock(core.mutex);
        value = it->second.run(core, args, later);
    }
    // The lock is released by now, so a window that closes at once can take it in its callback.
    // The steps run on the calling thread, before the call returns.
    for (auto& step : later) step();
    return value;
}

}  // namespace

void SimulatedTenzaPlugin::CallStatic(const std::string& method, const JavaArgs& args) {
    Run(*core_, method, args, 'V');
}

std::optional<std::string> SimulatedTenzaPlugin::CallStaticString(const std::string& method,
                                                                  const JavaArgs& args) {
    // std::get finds the optional text because Run has matched the letter S, and the rows with
    // that letter return one. An empty optional stands for Java null.
    return std::get<std::optional<std::string>>(Run(*core_, method, args, 'S'));
}

bool SimulatedTenzaPlugin::CallStaticBool(const std::string& method, const JavaArgs& args) {
    return std::get<bool>(Run(*core_, method, args, 'Z'));
}

int32_t SimulatedTenzaPlugin::CallStaticInt(const std::string& method, const JavaArgs& args) {
    return std::get<int32_t>(Run(*core_, method, args, 'I'));
}

std::shared_ptr<IJavaClass> SimulatedJavaRuntime::OpenClass(const std::string& className) {
    if (className != SimulatedTenzaPlugin::kClassName)
        throw JavaCallError("java.lang.ClassNotFoundException: " + className);
    // The plugin already held is handed out, not a new one, so a login or a scenario survives
    // opening the class again.
    return plugin_;
}

}  // namespace platform
