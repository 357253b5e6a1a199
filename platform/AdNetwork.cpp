/*
 * Simulates a rewarded video network on a clock. Loading or showing a video queues events with due
 * times, and a worker thread per video takes each one when it is due, updates the video's state
 * and then announces it. An event is raised either straight from the worker or, by setting, posted
 * as JSON text to a receiver object, which looks the video up by id in a shared registry. A show
 * needs a finished load and uses it up. The process-wide network is built from a settings file
 * when it is first asked for, unless another was installed before.
 */
#include "platform/AdNetwork.h"

#include <atomic>
#include <condition_variable>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/MessageQueue.h"
#include "engine/TypeRegistry.h"
#include "platform/AdVideoOverlay.h"
#include "platform/SettingsFile.h"

namespace platform {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

constexpr std::pair<AdScenario, std::string_view> kScenarioNames[] = {
    {AdScenario::Fill, "fill"},
    {AdScenario::NoFill, "no_fill"},
    {AdScenario::FailThenFill, "fail_then_fill"},
    {AdScenario::Skip, "skip"},
    {AdScenario::LeaveApp, "leave_app"},
};
constexpr const char* kWhat = "Ad network settings";
// Ten minutes, the upper bound for both load_ms and video_ms.
constexpr int64_t kMaxMs = 600000;

// The events by the names they carry to the main thread.
enum class AdEventKind { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeavingApplication };
constexpr std::pair<AdEventKind, std::string_view> kEventNames[] = {
    {AdEventKind::Loaded, "loaded"},
    {AdEventKind::FailedToLoad, "failed_to_load"},
    {AdEventKind::Opening, "opening"},
    {AdEventKind::Started, "started"},
    {AdEventKind::Rewarded, "rewarded"},
    {AdEventKind::Closed, "closed"},
    {AdEventKind::LeavingApplication, "leaving_application"},
};
std::string_view EventName(AdEventKind kind) {
    for (auto& [k, name] : kEventNames)
        if (k == kind) return name;
    return "";
}
// A name outside the table gives no value, which the receiver treats as an unreadable event.
std::optional<AdEventKind> ParseEventName(std::string_view name) {
    for (auto& [k, n] : kEventNames)
        if (n == name) return k;
    return std::nullopt;
}

struct AdEventData {
    AdEventKind kind;
    std::string message;  // failed to load
    Reward reward;        // rewarded
};

// The worker calls this without the video's mutex; the receiver calls it while holding the
// registry mutex.
void RaiseOn(IRewardBasedVideoAd& ad, const AdEventData& e) {
    switch (e.kind) {
        case AdEventKind::Loaded:
            return ad.OnAdLoaded.Raise();
        case AdEventKind::FailedToLoad:
            return ad.OnAdFailedToLoad.Raise(e.message);
        case AdEventKind::Opening:
            return ad.OnAdOpening.Raise();
        case AdEventKind::Started:
            return ad.OnAdStarted.Raise();
        case AdEventKind::Rewarded:
            return ad.OnAdRewarded.Raise(e.reward);
        case AdEventKind::Closed:
            return ad.OnAdClosed.Raise();
        case AdEventKind::LeavingApplication:
            return ad.OnAdLeavingApplication.Raise();
    }
}

// The live simulated videos by id, so an event handed to the main thread after its video was
// destroyed, or meant for another one, reaches nobody.
// Never destroyed: an installed video may be destroyed with the other statics at exit.
std::recursive_mutex& RegistryMutex() {
    // Recursive because OnAdEvent raises events while holding it: a listener that creates another
    // video there locks it again on the same thread.
    static auto* m = new std::recursive_mutex();
    return *m;
}
std::map<uint64_t, SimulatedRewardBasedVideoAd*>& Registry() {
    static auto* r = new std::map<uint64_t, SimulatedRewardBasedVideoAd*>();
    return *r;
}
// Incremented before use, so the first video gets id 1.
std::atomic<uint64_t> nextVideoId{0};

void EnsureReceiver() {
    RegisterAdNetworkTypes();
    bool found = false;
    engine::GameObject::ForEach(
        [&](engine::GameObject* go) {
            // Reassigned for each object visited, so the walk has to stop at the match or a later
            // object would reset it.
            found = go->name() == SimulatedRewardBasedVideoAd::kReceiverObject &&
                    go->GetComponent<AdNetworkCallbackObject>() != nullptr;
            return !found;
        },
        false);
    if (found) return;
    engine::GameObject* go = engine::GameObject::Create(SimulatedRewardBasedVideoAd::kReceiverObject);
    go->AddComponent<AdNetworkCallbackObject>();
    engine::DontDestroyOnLoad(go);
}

}  // namespace

std::string_view AdScenarioName(AdScenario scenario) {
    for (auto& [s, name] : kScenarioNames)
        if (s == scenario) return name;
    return "fill";
}

std::optional<AdScenario> ParseAdScenario(std::string_view name) {
    for (auto& [s, n] : kScenarioNames)
        if (n == name) return s;
    return std::nullopt;
}

// Each key is handled on its own, so a bad value costs only its own field; with no readable file
// the defaults are returned as they are.
AdNetworkSettings LoadAdNetworkSettings(const std::filesystem::path& file) {
    AdNetworkSettings settings;
    auto j = settings_file::Read(file, kWhat);
    if (!j) return settings;
    if (auto it = j->find("scenario"); it != j->end()) {
        // The type is asked first, since get<std::string>() throws on any other JSON type.
        auto scenario = it->is_string() ? ParseAdScenario(it->get<std::string>()) : std::nullopt;
        if (scenario)
            settings.scenario = *scenario;
        else
            engine::Log::Warning("{0} {1}: unknown scenario {2}; using fill", kWhat, file.string(),
                                 settings_file::ValueForLog(*it));
    }
    // The locals start from the defaults, so a key that is not read leaves its default in place.
    int64_t load = settings.load.count();
    int64_t video = settings.video.count();
    settings_file::ReadInteger(*j, "load_ms", 0, kMaxMs, load, file, kWhat);
    settings_file::ReadInteger(*j, "video_ms", 0, kMaxMs, video, file, kWhat);
    settings.load = std::chrono::milliseconds(load);
    settings.video = std::chrono::milliseconds(video);
    settings_file::ReadText(*j, "reward_type", settings.rewardType, file, kWhat);
    if (auto it = j->find("reward_amount"); it != j->end()) {
        // Both ends are allowed: 0 and 1000000000 are taken, while -1 or the text "5" keeps the
        // default and logs a warning.
        if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 1e9)
            settings.rewardAmount = it->get<double>();
        else
            engine::Log::Warning(
                "{0} {1}: reward_amount must be a number from 0 to 1000000000, not {2}; keeping {3}", kWhat,
                file.string(), settings_file::ValueForLog(*it), settings.rewardAmount);
    }
    if (auto it = j->find("events_on"); it != j->end()) {
        const std::string v = it->is_string() ? it->get<std::string>() : "";
        if (v == "worker" || v == "main")
            settings.eventsOn = v == "main" ? AdEventThread::Main : AdEventThread::Worker;
        else
            engine::Log::Warning("{0} {1}: events_on must be \"worker\" or \"main\", not {2}; using worker",
                                 kWhat, file.string(), settings_file::ValueForLog(*it));
    }
    return settings;
}

// ---- the simulated video ----

struct SimulatedRewardBasedVideoAd::Core {
    struct Item {
        AdEventData event;
        int show = 0;  // the show it belongs to; 0: a load
        // Fixed when the event is queued, so a later SetEventThread affects only events added
        // after it.
        AdEventThread thread = AdEventThread::Worker;
    };

    // Guards the fields below once the worker runs; listeners are called without it.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    AdNetworkSettings settings;
    uint64_t id = 0;
    // True from LoadAd until the load's result is applied; "loaded" then holds from a successful
    // result until Show.
    bool loading = false;
    bool loaded = false;
    // Lets FailThenFill fail a single load; SetScenario clears it.
    bool failedOnce = false;
    int show = 0;  // the showing video's number; 0: none shows
    // Only grows, so no two shows of a video share a number and an old show's events can be told
    // from a new one's.
    int shows = 0;
    Clock::time_point videoEnd{};
    std::multimap<Clock::time_point, Item> items;  // equal times keep the order they were added

    // The caller holds the mutex. The notify makes the worker look at the queue again: asleep
    // until a load due in 2 s, it would otherwise miss an event due now.
    void Add(Clock::duration after, AdEventData event, int showNumber) {
        // The steady clock never runs backwards, so events added one after another with the same
        // delay stay in that order.
        items.emplace(Clock::now() + after, Item{std::move(event), showNumber, settings.eventsOn});
        wake.notify_all();
    }
    // What an event changes before it is raised, so a listener sees the state it announces.
    void Apply(const Item& item) {
        switch (item.event.kind) {
            case AdEventKind::Loaded:
                loading = false;
                loaded = true;
                break;
            case AdEventKind::FailedToLoad:
                loading = false;
                break;
            case AdEventKind::Closed:
                // A new video can be loaded and shown before the last one's close. If show 1
                // closes while show is 2, the newer show must stay marked as showing.
                if (show == item.show) show = 0;
                break;
            default:
                break;
        }
    }
};

SimulatedRewardBasedVideoAd::SimulatedRewardBasedVideoAd(AdNetworkSettings settings)
    : core_(std::make_shared<Core>()) {
    core_->settings = std::move(settings);
    core_->id = ++nextVideoId;
    {
        // Registered before the worker starts, so even its first posted event can find the video.
        std::lock_guard lock(RegistryMutex());
        Registry()[core_->id] = this;
    }
    // A plain pointer is enough: the destructor joins the worker before core_ is released.
    Core* core = core_.get();
    worker_ = std::thread([this, core] {
        std::unique_lock lock(core->mutex);
        while (!core->stopping) {
            if (core->items.empty()) {
                // Back to the top after any wait, since a wake-up may mean a stop, a new earlier
                // event or nothing at all.
                core->wake.wait(lock);
                continue;
            }
            auto first = core->items.begin();
            if (first->first > Clock::now()) {
                // A copy: the entry may be erased while this waits.
                const Clock::time_point due = first->first;
                core->wake.wait_until(lock, due);
                continue;
            }
            // Taken out and applied under the same lock, so other threads never see the event gone
            // from the queue but its state change still to come.
            Core::Item item = std::move(first->second);
            core->items.erase(first);
            core->Apply(item);
            const uint64_t id = core->id;
            // Listeners may call LoadAd, Show or IsLoaded on this video. Those lock the same
            // non-recursive mutex, so raising with it held would deadlock.
            lock.unlock();
            if (item.thread == AdEventThread::Main) {
                // Carries the id rather than a pointer, because the video may be gone by the time
                // the message is handled.
                json message = {{"ad", id}, {"event", EventName(item.event.kind)}};
                if (item.event.kind == AdEventKind::FailedToLoad) message["message"] = item.event.message;
                if (item.event.kind == AdEventKind::Rewarded) {
                    message["type"] = item.event.reward.Type;
                    message["amount"] = item.event.reward.Amount;
                }
                engine::MessageQueue::Post(kReceiverObject, "OnAdEvent", message.dump());
            } else {
                RaiseOn(*this, item.event);
            }
            lock.lock();
        }
    });
}

SimulatedRewardBasedVideoAd::~SimulatedRewardBasedVideoAd() {
    {
        // Leaves the registry first, so posted events no longer find the video. This waits for a
        // receiver on another thread that is raising one, and the lock is released before the
        // join, as a listener on the worker may need it.
        std::lock_guard lock(RegistryMutex());
        Registry().erase(core_->id);
    }
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
        // Events not yet taken are dropped; one already taken is still announced before the worker
        // sees the stop.
        core_->items.clear();
    }
    core_->wake.notify_all();
    // Waits for a listener still running on the worker. The video must therefore not be destroyed
    // from such a listener, as a thread cannot join itself.
    worker_.join();
}

void SimulatedRewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    std::unique_lock lock(core_->mutex);
    Core& c = *core_;
    // One video at a time: a loaded one blocks further loads until Show uses it up.
    if (c.loading || c.loaded) {
        engine::Log::Warning("AdNetwork: a rewarded video is {0} already; the load is ignored",
                             c.loading ? "loading" : "loaded");
        return;
    }
    if (c.settings.eventsOn == AdEventThread::Main) {
        // Released while engine objects are searched and created, so the worker is not held up
        // meanwhile.
        lock.unlock();
        EnsureReceiver();
        lock.lock();
    }
    c.loading = true;
    // The result is decided here and only delivered after the load time; changing the scenario
    // meanwhile does not alter it.
    AdEventData e{AdEventKind::Loaded, "", {}};
    // Tested before the scenario, so a load without an id does not use up FailThenFill's one
    // failure.
    if (adUnitId.empty()) {
        e = {AdEventKind::FailedToLoad, "Invalid request: no ad unit id", {}};
    } else if (c.settings.scenario == AdScenario::NoFill) {
        e = {AdEventKind::FailedToLoad, "No fill", {}};
    } else if (c.settings.scenario == AdScenario::FailThenFill && !c.failedOnce) {
        // With fail_then_fill the first load ends in "Network error" and the next one falls
        // through to Loaded.
        c.failedOnce = true;
        e = {AdEventKind::FailedToLoad, "Network error", {}};
    }
    c.Add(c.settings.load, std::move(e), 0);
}

bool SimulatedRewardBasedVideoAd::IsLoaded() const {
    std::lock_guard lock(core_->mutex);
    return core_->loaded;
}

void SimulatedRewardBasedVideoAd::Show() {
    std::unique_lock lock(core_->mutex);
    Core& c = *core_;
    if (!c.loaded) {
        engine::Log::Warning("AdNetwork: no rewarded video is loaded; the show is ignored");
        return;
    }
    if (c.settings.eventsOn == AdEventThread::Main) {
        lock.unlock();
        EnsureReceiver();
        lock.lock();
    }
    // Used up at once, so the next video can be loaded while this one plays.
    c.loaded = false;
    // The first show is number 1, which leaves 0 free to mean that none shows.
    c.show = ++c.shows;
    const auto video = c.settings.video;
    const bool skipped = c.settings.scenario == AdScenario::Skip;
    // A skipped video ends halfway: with a video time of 30000 ms it closes after 15000.
    c.videoEnd = Clock::now() + (skipped ? video / 2 : video);
    // The show's whole course is queued now; CloseVideo later shortens it by replacing the end.
    c.Add({}, {AdEventKind::Opening, "", {}}, c.show);
    c.Add({}, {AdEventKind::Started, "", {}}, c.show);
    if (c.settings.scenario == AdScenario::LeaveApp)
        c.Add({}, {AdEventKind::LeavingApplication, "", {}}, c.show);
    if (skipped) {
        // No reward is queued for a skipped video.
        c.Add(video / 2, {AdEventKind::Closed, "", {}}, c.show);
    } else {
        // Added before the close, so the reward is announced first although both come at the
        // video's end.
        c.Add(video, {AdEventKind::Rewarded, "", {c.settings.rewardType, c.settings.rewardAmount}}, c.show);
        c.Add(video, {AdEventKind::Closed, "", {}}, c.show);
    }
}

bool SimulatedRewardBasedVideoAd::IsShowing() const {
    std::lock_guard lock(core_->mutex);
    // True from Show, even before Opening is raised, and already false when the listeners hear
    // Closed.
    return core_->show != 0;
}

std::chrono::milliseconds SimulatedRewardBasedVideoAd::VideoRemaining() const {
    std::lock_guard lock(core_->mutex);
    if (core_->show == 0) return {};
    const auto left = core_->videoEnd - Clock::now();
    // Rounded up, so 0.2 ms left reads as 1 and zero means the time is up. Zero can still be seen
    // while the video shows, until the worker applies the close.
    return left > Clock::duration::zero() ? std::chrono::ceil<std::chrono::milliseconds>(left)
                                          : std::chrono::milliseconds(0);
}

// Ends the video early. Closed 5 s into a 30 s video, the reward and close due at 30 s are removed
// and a close due now takes their place. A reward the worker has already taken still reaches the
// listeners.
void SimulatedRewardBasedVideoAd::CloseVideo() {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    if (c.show == 0) return;
    bool closing = false;
    // The reward and the close still to come are dropped; the opening and start stay in order.
    std::erase_if(c.items, [&](const auto& entry) {
        const Core::Item& item = entry.second;
        // Loads, numbered 0, and events of other shows are left alone.
        if (item.show != c.show) return false;
        if (item.event.kind == AdEventKind::Rewarded) return true;
        if (item.event.kind == AdEventKind::Closed) closing = true;
        return item.event.kind == AdEventKind::Closed;
    });
    if (!closing) return;  // its close is being raised already
    // Makes VideoRemaining report zero from here on.
    c.videoEnd = Clock::now();
    c.Add({}, {AdEventKind::Closed, "", {}}, c.show);
}

void SimulatedRewardBasedVideoAd::SetScenario(AdScenario scenario) {
    std::lock_guard lock(core_->mutex);
    core_->settings.scenario = scenario;
    // Choosing FailThenFill again makes the next load with an ad unit id fail once more.
    core_->failedOnce = false;
}
void SimulatedRewardBasedVideoAd::SetLoadTime(std::chrono::milliseconds load) {
    std::lock_guard lock(core_->mutex);
    // A negative time becomes 0. A load already under way keeps its due time.
    core_->settings.load = std::max(load, std::chrono::milliseconds(0));
}
void SimulatedRewardBasedVideoAd::SetVideoTime(std::chrono::milliseconds video) {
    std::lock_guard lock(core_->mutex);
    // Applies from the next Show; the running video's events and end are already fixed.
    core_->settings.video = std::max(video, std::chrono::milliseconds(0));
}
void SimulatedRewardBasedVideoAd::SetReward(std::string type, double amount) {
    std::lock_guard lock(core_->mutex);
    // A show under way keeps the reward that was queued with it.
    core_->settings.rewardType = std::move(type);
    core_->settings.rewardAmount = amount;
}
void SimulatedRewardBasedVideoAd::SetEventThread(AdEventThread thread) {
    std::lock_guard lock(core_->mutex);
    core_->settings.eventsOn = thread;
}
AdNetworkSettings SimulatedRewardBasedVideoAd::settings() const {
    std::lock_guard lock(core_->mutex);
    // A copy made under the lock, so the caller can read it while other threads change the
    // settings.
    return core_->settings;
}

// ---- the main-thread receiver ----

void AdNetworkCallbackObject::OnAdEvent(const std::string& text) {
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so ends in
    // the warning below.
    json message = json::parse(text, nullptr, false);
    auto kind = message.is_object() && message["event"].is_string()
                    ? ParseEventName(message["event"].get<std::string>())
                    : std::nullopt;
    // The id is looked at only once a kind was found, which proves the message is an object;
    // indexing a number or text by key would throw. An id of -1 is refused as not unsigned.
    if (!kind || !message["ad"].is_number_unsigned()) {
        engine::Log::Warning("AdNetwork: unreadable event {0} dropped", engine::ForLog(text));
        return;
    }
    AdEventData e{*kind, message.value("message", std::string()), {}};
    if (*kind == AdEventKind::Rewarded)
        e.reward = {message.value("type", std::string()), message.value("amount", 0.0)};
    // Held while the event is raised, so another thread's destructor has to wait and the video
    // stays alive until the listeners return.
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(message["ad"].get<uint64_t>());
    if (it != Registry().end()) RaiseOn(*it->second, e);
}

void RegisterAdNetworkTypes() {
    // EnsureReceiver comes here on every call, possibly from several threads; the type is
    // registered a single time.
    static std::once_flag once;
    std::call_once(once, [] {
        // The method name must match the one the worker posts to, or main-thread events would not
        // arrive.
        engine::TypeRegistry::Component<AdNetworkCallbackObject>("platform.AdNetworkCallbackObject")
            .Method("OnAdEvent", &AdNetworkCallbackObject::OnAdEvent);
    });
}

// ---- the network ----

SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkSettings settings)
    : video_(std::make_shared<SimulatedRewardBasedVideoAd>(std::move(settings))),
      overlay_(std::make_unique<AdVideoOverlay>(video_)) {}

// Defined here, where AdVideoOverlay is a complete type, as deleting it through its unique_ptr
// requires.
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::Initialize(const std::string&) {
    const AdNetworkSettings s = video_->settings();
    engine::Log::Info("AdNetwork: initialized (simulated, scenario {0}, events on {1})",
                      AdScenarioName(s.scenario), s.eventsOn == AdEventThread::Main ? "main" : "worker");
}

// Does nothing: the simulation runs on regardless of this setting.
void SimulatedAdNetwork::SetAppPauseOnBackground(bool) {}

namespace {
std::mutex& InstalledMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<IAdNetwork>& InstalledSlot() {
    static std::shared_ptr<IAdNetwork> n;
    return n;
}
}  // namespace

// The lock covers the creation too, so two first callers get the same network. The returned
// pointer keeps that network alive even if another is installed meanwhile.
std::shared_ptr<IAdNetwork> AdNetwork::Installed() {
    std::lock_guard lock(InstalledMutex());
    auto& n = InstalledSlot();
    if (!n)
        n = std::make_shared<SimulatedAdNetwork>(
            LoadAdNetworkSettings(engine::Application::PersistentDataPath() / kAdNetworkSettingsFile));
    return n;
}

// Installing null empties the slot, and the next Installed() builds a simulated network from the
// settings file again.
void AdNetwork::Install(std::shared_ptr<IAdNetwork> network) {
    // Declared outside the locked block so that it outlives the lock.
    std::shared_ptr<IAdNetwork> old;
    {
        std::lock_guard lock(InstalledMutex());
        old = std::exchange(InstalledSlot(), std::move(network));
    }
    // Destroyed outside the lock: joining its thread may wait for a listener.
}

}  // namespace platform
