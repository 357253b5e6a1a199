#pragma once
// A local stand-in for the maker's native SDK plugin, the Java class
// "com.zorbel.tenza.plugin.TenzaPlugin". It offers the plugin's static methods through the
// Java-call seam, keeps the plugin's state (initialised, login and account number, last login
// provider, games-service state, local pushes with their timers, maintenance) and answers the way
// the real plugin does: later, from a worker thread, by a named message carrying one JSON text to
// the scene object "TenzaCallbackObject". It knows only that protocol, not the game's SDK layer.
//
// A scenario chooses how the outside world behaves (no network, failing logins, a closed service,
// damaged or late answers); the settings file "tenza_plugin.json" of the data directory or the
// setters below choose it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/JavaCalls.h"

namespace platform {

enum class TenzaPluginScenario {
    Success,              // everything works; a guest login is stored, so the automatic login works
    NoNetwork,            // every call that needs the servers fails with a network error
    AuthFailed,           // logins fail: authentication failed
    AuthCancelled,        // logins fail: the player cancelled
    NoStoredLogin,        // no login is stored, so the automatic login finds none
    GamesServiceNotUsed,  // the player does not use the games service
    ServiceClosed,        // the service is closed for maintenance
    MalformedAnswer,      // answers arrive cut in half (not valid JSON)
    DelayedAnswer,        // answers arrive after an extra delay
    PartnerHasAccount,    // an added partner already has a game account: load or overwrite it
};

// "success", "no_network", "auth_failed", "auth_cancelled", "no_stored_login",
// "games_service_not_used", "service_closed", "malformed_answer", "delayed_answer",
// "partner_has_account".
std::string_view ScenarioName(TenzaPluginScenario scenario);
std::optional<TenzaPluginScenario> ParseScenarioName(std::string_view name);

struct TenzaPluginSettings {
    TenzaPluginScenario scenario = TenzaPluginScenario::Success;
    std::chrono::milliseconds latency{100};              // from a call to its answer
    std::chrono::milliseconds delayedAnswerDelay{3000};  // added by the delayed-answer scenario
};

inline constexpr const char* kTenzaPluginSettingsFile = "tenza_plugin.json";

// Reads {"scenario": "no_network", "latency_ms": 200, "delayed_answer_ms": 3000}. A missing file
// gives the defaults; a damaged file or a bad value is logged and leaves the default in place.
TenzaPluginSettings LoadTenzaPluginSettings(const std::filesystem::path& file);

// The plugin's content windows.
enum class PluginScreen { Notice, Event, CS, FAQ, Banner, PostBox, Coupon };

// Shows a content window; `onClosed` is called on the main thread when the player closes it.
// A desktop window can implement this; without one the headless screens close at once.
class IPluginScreens {
public:
    virtual ~IPluginScreens() = default;
    virtual void Show(PluginScreen screen, std::function<void()> onClosed) = 0;
};

class HeadlessPluginScreens final : public IPluginScreens {
public:
    void Show(PluginScreen, std::function<void()> onClosed) override { onClosed(); }
};

class SimulatedTenzaPlugin final : public IJavaClass {
public:
    static constexpr const char* kClassName = "com.zorbel.tenza.plugin.TenzaPlugin";
    static constexpr const char* kReceiverObject = "TenzaCallbackObject";
    // The game account every login of this device gets.
    static constexpr int32_t kGameAccountNo = 700001;
    // The account an added partner already has in the partner-has-account scenario.
    static constexpr int32_t kPartnerGameAccountNo = 700002;

    // Where answers go: by default to the engine's named-message queue, to kReceiverObject.
    // Called on the worker thread.
    using AnswerSink = std::function<void(const std::string& receiverMethod, const std::string& text)>;

    explicit SimulatedTenzaPlugin(TenzaPluginSettings settings = {});
    ~SimulatedTenzaPlugin() override;
    SimulatedTenzaPlugin(const SimulatedTenzaPlugin&) = delete;
    SimulatedTenzaPlugin& operator=(const SimulatedTenzaPlugin&) = delete;

    // Takes effect for calls made from now on. NoStoredLogin forgets the stored login.
    void SetScenario(TenzaPluginScenario scenario);
    // By its settings-file name; an unknown name is logged and keeps the current scenario.
    bool SetScenarioByName(std::string_view name);
    void SetLatency(std::chrono::milliseconds latency);
    void SetDelayedAnswerDelay(std::chrono::milliseconds delay);
    TenzaPluginSettings settings() const;
    void SetScreens(std::shared_ptr<IPluginScreens> screens);  // null: headless
    void SetAnswerSink(AnswerSink sink);                       // empty: the named-message queue

    // A deep link arriving from outside; it reaches the game once it has subscribed to deep links.
    void OpenDeepLink(int32_t targetGameAccountNo, const std::string& path);

    void CallStatic(const std::string& method, const JavaArgs& args) override;
    std::optional<std::string> CallStaticString(const std::string& method, const JavaArgs& args) override;
    bool CallStaticBool(const std::string& method, const JavaArgs& args) override;
    int32_t CallStaticInt(const std::string& method, const JavaArgs& args) override;

    struct Core;  // state shared with the worker thread and with open content windows

private:
    std::shared_ptr<Core> core_;
    std::thread worker_;
};

// A Java runtime that offers one class: the simulated plugin.
class SimulatedJavaRuntime final : public IJavaRuntime {
public:
    explicit SimulatedJavaRuntime(std::shared_ptr<SimulatedTenzaPlugin> plugin)
        : plugin_(std::move(plugin)) {}
    std::shared_ptr<IJavaClass> OpenClass(const std::string& className) override;
    const std::shared_ptr<SimulatedTenzaPlugin>& plugin() const { return plugin_; }

private:
    std::shared_ptr<SimulatedTenzaPlugin> plugin_;
};

}  // namespace platform
