#pragma once
// The ad network's client as the phone offers it: initialised once with the application id, with
// one shared rewarded-video object that loads a video for an ad unit, shows it, and tells what
// happens through seven events. A real client may raise them on any thread.
//
// The stand-in plays a video without showing anything (a window would draw it over the game);
// what the network does comes from the settings file "ad_network.json" of the data directory or
// the setters:
//   {"scenario": "fill" | "no_fill" | "fail_then_fill" | "skip" | "leave_app", "load_ms": 500,
//    "video_ms": 3000, "reward_type": "coins", "reward_amount": 10, "events_on": "worker" | "main"}
// "worker" raises the events on the client's own thread; "main" hands them to the main thread
// through the engine's named-message queue.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reactive.h"

namespace platform {

// A request without options.
struct AdRequest {};

struct Reward {
    std::string Type;
    double Amount = 0;
};

// An event that may be raised on any thread and subscribed to on any other. Once a subscription's
// Dispose has returned, its listener is not running and will not run again: a raise holds the
// event's lock while its listeners run. So a listener must not wait for a thread that subscribes or
// unsubscribes on this event, nor take a lock held around such a call.
template <class... Args>
class AdEvent {
public:
    using Listener = std::function<void(Args...)>;

    engine::Subscription Subscribe(Listener fn) {
        std::lock_guard lock(core_->mutex);
        const int id = ++core_->nextId;
        core_->listeners.emplace_back(id, std::move(fn));
        std::weak_ptr<Core> weak = core_;
        return engine::Subscription([weak, id] {
            if (auto c = weak.lock()) {
                std::lock_guard lock(c->mutex);
                std::erase_if(c->listeners, [id](auto& p) { return p.first == id; });
            }
        });
    }
    size_t listenerCount() const {
        std::lock_guard lock(core_->mutex);
        return core_->listeners.size();
    }
    // For the client: the listeners in the order they subscribed, each unless removed meanwhile.
    void Raise(Args... args) const {
        auto core = core_;
        std::lock_guard lock(core->mutex);
        const auto listeners = core->listeners;
        for (const auto& [id, fn] : listeners) {
            const bool present = std::any_of(core->listeners.begin(), core->listeners.end(),
                                             [id = id](auto& p) { return p.first == id; });
            if (present && fn) fn(args...);
        }
    }

private:
    struct Core {
        std::recursive_mutex mutex;  // a listener may subscribe or unsubscribe on its own thread
        int nextId = 0;
        std::vector<std::pair<int, Listener>> listeners;
    };
    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

class IRewardBasedVideoAd {
public:
    virtual ~IRewardBasedVideoAd() = default;
    // Main thread. The answer is one of OnAdLoaded and OnAdFailedToLoad.
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Main thread. Shows the loaded video: OnAdOpening, OnAdStarted, OnAdRewarded once watched to
    // the end, OnAdClosed. Without a loaded video nothing happens.
    virtual void Show() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;  // the network's message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdStarted;
    AdEvent<const Reward&> OnAdRewarded;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual void Initialize(const std::string& applicationId) = 0;
    // Pause the application while a full-screen ad shows (honoured on iOS only).
    virtual void SetAppPauseOnBackground(bool pause) = 0;
    // The shared rewarded-video object.
    virtual std::shared_ptr<IRewardBasedVideoAd> RewardBasedVideo() = 0;
};

enum class AdScenario {
    Fill,          // every load fills
    NoFill,        // every load fails: no ad to show
    FailThenFill,  // the first load fails, later ones fill
    Skip,          // videos are skipped halfway: closed without a reward
    LeaveApp,      // the player taps the video, leaving the application, and watches it to the end
};
enum class AdEventThread { Worker, Main };

// "fill", "no_fill", "fail_then_fill", "skip", "leave_app"; "worker", "main".
std::string_view AdScenarioName(AdScenario scenario);
std::optional<AdScenario> ParseAdScenario(std::string_view name);

struct AdNetworkSettings {
    AdScenario scenario = AdScenario::Fill;
    std::chrono::milliseconds load{500};
    std::chrono::milliseconds video{3000};
    std::string rewardType = "coins";
    double rewardAmount = 10;
    AdEventThread eventsOn = AdEventThread::Worker;
};

inline constexpr const char* kAdNetworkSettingsFile = "ad_network.json";

// A missing file gives the defaults; a damaged file or a bad value is logged and leaves the default.
AdNetworkSettings LoadAdNetworkSettings(const std::filesystem::path& file);

class SimulatedRewardBasedVideoAd final : public IRewardBasedVideoAd {
public:
    // The scene object that receives the events handed to the main thread.
    static constexpr const char* kReceiverObject = "AdNetworkCallbackObject";

    explicit SimulatedRewardBasedVideoAd(AdNetworkSettings settings = {});
    // Drops the events not raised yet and joins the client's thread.
    ~SimulatedRewardBasedVideoAd() override;
    SimulatedRewardBasedVideoAd(const SimulatedRewardBasedVideoAd&) = delete;
    SimulatedRewardBasedVideoAd& operator=(const SimulatedRewardBasedVideoAd&) = delete;

    void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
    bool IsLoaded() const override;
    void Show() override;

    // A video is showing (from Show until its OnAdClosed has been raised or handed on).
    bool IsShowing() const;
    // The time left of the showing video; zero when none shows.
    std::chrono::milliseconds VideoRemaining() const;
    // The player closes the showing video now: OnAdClosed, and no reward unless it was earned.
    void CloseVideo();

    // Take effect for loads and shows started from now on.
    void SetScenario(AdScenario scenario);
    void SetLoadTime(std::chrono::milliseconds load);
    void SetVideoTime(std::chrono::milliseconds video);
    void SetReward(std::string type, double amount);
    void SetEventThread(AdEventThread thread);
    AdNetworkSettings settings() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::thread worker_;
};

class AdVideoOverlay;

// Shows its video in a window build through an AdVideoOverlay.
class SimulatedAdNetwork final : public IAdNetwork {
public:
    explicit SimulatedAdNetwork(AdNetworkSettings settings = {});
    ~SimulatedAdNetwork() override;
    void Initialize(const std::string& applicationId) override;
    void SetAppPauseOnBackground(bool pause) override;
    std::shared_ptr<IRewardBasedVideoAd> RewardBasedVideo() override { return video_; }
    const std::shared_ptr<SimulatedRewardBasedVideoAd>& video() const { return video_; }

private:
    std::shared_ptr<SimulatedRewardBasedVideoAd> video_;
    std::unique_ptr<AdVideoOverlay> overlay_;
};

class AdNetwork {
public:
    // The installed network; by default a simulated one set up from the data directory's settings.
    static std::shared_ptr<IAdNetwork> Installed();
    // Replaces it (tests, a real client); null goes back to a fresh default on next use.
    static void Install(std::shared_ptr<IAdNetwork> network);
};

// The receiver of events handed to the main thread, on the object kReceiverObject (made when the
// first video is loaded with events on "main").
class AdNetworkCallbackObject : public engine::Behaviour {
public:
    void OnAdEvent(const std::string& text);
};

void RegisterAdNetworkTypes();

}  // namespace platform
