// The simulated ad network: the rewarded video's scenarios and events, the threads they arrive on,
// early closes, unsubscribing while an event runs, teardown, and its settings file.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "StandInTestSupport.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/gui/Gui.h"
#include "platform/AdNetwork.h"
#include "platform/AdVideoOverlay.h"

namespace {

using namespace std::chrono_literals;
using platform::AdEventThread;
using platform::AdScenario;
using platform::SimulatedRewardBasedVideoAd;

// Every event of one video, in arrival order, with the thread it arrived on.
class EventLog {
public:
    // The listeners capture this, so the log must stay at one address while subscribed. Tests
    // declare it after the ad, which makes it unsubscribe before the ad is destroyed.
    explicit EventLog(platform::IRewardBasedVideoAd& ad) {
        subs_ = {
            ad.OnAdLoaded.Subscribe([this] { Note("loaded"); }),
            ad.OnAdFailedToLoad.Subscribe([this](const std::string& m) { Note("failed_to_load:" + m); }),
            ad.OnAdOpening.Subscribe([this] { Note("opening"); }),
            ad.OnAdStarted.Subscribe([this] { Note("started"); }),
            ad.OnAdRewarded.Subscribe([this](const platform::Reward& r) {
                Note("rewarded:" + r.Type + ":" + std::to_string(static_cast<int>(r.Amount)));
            }),
            ad.OnAdClosed.Subscribe([this] { Note("closed"); }),
            ad.OnAdLeavingApplication.Subscribe([this] { Note("leaving_application"); }),
        };
    }
    // Dispose waits for a listener that is still running, so no Note can touch the mutex or the
    // vectors once this body has finished.
    ~EventLog() {
        for (auto& s : subs_) s.Dispose();
    }
    // Returns a copy made under the lock, so a test can compare it while the client's thread goes
    // on adding events.
    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    bool Has(const std::string& name) const {
        std::lock_guard lock(mutex_);
        return std::find(names_.begin(), names_.end(), name) != names_.end();
    }
    // Waits for `name` (generous bound), then lets any stray later event arrive.
    bool WaitFor(const std::string& name) const {
        // Searches the whole log, so an event noted earlier satisfies the wait at once. Call Clear
        // first when waiting for a second event of the same name.
        return standin::WaitUntil([&] { return Has(name); });
    }
    // Empties both vectors under one lock, so entry i of each still describes the same event. The
    // subscriptions stay, and later events are recorded as before.
    void Clear() {
        std::lock_guard lock(mutex_);
        names_.clear();
        threads_.clear();
    }

private:
    // Runs inside the listener, so the id it stores is that of the thread raising the event. The
    // lock is needed because that may be the client's thread while the test thread reads.
    void Note(std::string name) {
        std::lock_guard lock(mutex_);
        names_.push_back(std::move(name));
        threads_.push_back(std::this_thread::get_id());
    }
    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::thread::id> threads_;
    std::vector<engine::Subscription> subs_;
};

// Times are short so that a whole load and show takes milliseconds. Tests that need the video to
// be still running pass 60s instead.
platform::AdNetworkSettings Quick(AdScenario scenario, std::chrono::milliseconds video = 30ms) {
    platform::AdNetworkSettings s;
    s.scenario = scenario;
    s.load = 5ms;
    s.video = video;
    return s;
}

using Names = std::vector<std::string>;

// One row of the table. An empty showEvents also tells the test that IsLoaded must be false after
// the loads and that Show must only log a message.
struct ScenarioCase {
    const char* name;
    AdScenario scenario;
    int loads;         // loads made before the show
    Names loadEvents;  // what those loads answered
    Names showEvents;  // what the show raised; empty: nothing was loaded to show
};

class AdScenarioTest : public ::testing::TestWithParam<ScenarioCase> {};

// Makes the row's loads one after the other, checks their answers, then shows the video and checks
// that show's events apart from the loads.
TEST_P(AdScenarioTest, RaisesTheEventsInOrderOnTheClientThread) {
    const ScenarioCase& c = GetParam();
    SimulatedRewardBasedVideoAd ad(Quick(c.scenario));
    EventLog log(ad);
    for (int i = 0; i < c.loads; ++i) {
        // Waits for the log to grow past its size before this load, because a load made while
        // another is pending is ignored. For NoFill the size goes from 0 to 1, then from 1 to 2.
        const size_t before = log.names().size();
        ad.LoadAd({}, "unit-1");
        ASSERT_TRUE(standin::WaitUntil([&] { return log.names().size() > before; }));
    }
    EXPECT_EQ(log.names(), c.loadEvents);
    EXPECT_EQ(ad.IsLoaded(), !c.showEvents.empty());
    log.Clear();

    engine::LogCapture capture;
    ad.Show();
    if (c.showEvents.empty()) {
        EXPECT_TRUE(capture.Contains("no rewarded video is loaded"));
        EXPECT_FALSE(ad.IsShowing());
        return;
    }
    EXPECT_FALSE(ad.IsLoaded());  // a shown video is used up
    // Show must set this state before it returns, since nothing is waited for in between.
    EXPECT_TRUE(ad.IsShowing());
    // "closed" ends every show sequence in the table, so once it is logged the full list can be
    // compared.
    ASSERT_TRUE(log.WaitFor("closed"));
    EXPECT_EQ(log.names(), c.showEvents);
    EXPECT_FALSE(ad.IsShowing());
    // Quick leaves eventsOn at its default, which delivers on the client's own thread, so no id
    // may equal that of the test thread.
    for (auto id : log.threads()) EXPECT_NE(id, std::this_thread::get_id());
}

// Each row's name becomes the suffix of its test name, so gtest needs it to be unique and free of
// spaces and punctuation. NoFill and FailThenFill load twice to tell a lasting failure from one
// that clears on the second try.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, AdScenarioTest,
    ::testing::Values(
        ScenarioCase{
            "Fill", AdScenario::Fill, 1, {"loaded"}, {"opening", "started", "rewarded:coins:10", "closed"}},
        ScenarioCase{
            "NoFill", AdScenario::NoFill, 2, {"failed_to_load:No fill", "failed_to_load:No fill"}, {}},
        ScenarioCase{"FailThenFill",
                     AdScenario::FailThenFill,
                     2,
                     {"failed_to_load:Network error", "loaded"},
                     {"opening", "started", "rewarded:coins:10", "closed"}},
        ScenarioCase{"Skip", AdScenario::Skip, 1, {"loaded"}, {"opening", "started", "closed"}},
        ScenarioCase{"LeaveApp",
                     AdScenario::LeaveApp,
                     1,
                     {"loaded"},
                     {"opening", "started", "leaving_application", "rewarded:coins:10", "closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdNetworkVideo, LoadsAreOneAtATimeAndNeedAnAdUnit) {
    SimulatedRewardBasedVideoAd ad(Quick(AdScenario::Fill));
    EventLog log(ad);
    engine::LogCapture capture;
    // A missing ad unit is answered through the failure event, like any other failed load, and
    // leaves the client free to load again.
    ad.LoadAd({}, "");
    ASSERT_TRUE(log.WaitFor("failed_to_load:Invalid request: no ad unit id"));
    ad.LoadAd({}, "unit-1");
    ad.LoadAd({}, "unit-1");  // still loading
    ASSERT_TRUE(log.WaitFor("loaded"));
    ad.LoadAd({}, "unit-1");  // loaded
    // A load takes 5 ms here, so 30 ms is ample for a wrongly accepted load to add a second
    // "loaded" to the list.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(log.names(), (Names{"failed_to_load:Invalid request: no ad unit id", "loaded"}));
    // One ignored load came while loading and one after the video was loaded. The request without
    // an ad unit is not counted, as it got an event instead.
    EXPECT_EQ(capture.Count("the load is ignored"), 2);
}

// The video lasts 60 s, so the close must come from CloseVideo and not from playing to the end.
TEST(AdNetworkVideo, ClosedEarlyGivesNoReward) {
    SimulatedRewardBasedVideoAd ad(Quick(AdScenario::Fill, 60s));
    ad.SetReward("gems", 3);
    EventLog log(ad);
    ad.LoadAd({}, "unit-1");
    ASSERT_TRUE(log.WaitFor("loaded"));
    ad.Show();
    ASSERT_TRUE(log.WaitFor("started"));
    // The lower bound leaves 10 s for a slow machine between the start of the video and this
    // check.
    EXPECT_GT(ad.VideoRemaining(), 50s);
    EXPECT_LE(ad.VideoRemaining(), 60s);
    ad.CloseVideo();
    ASSERT_TRUE(log.WaitFor("closed"));
    EXPECT_EQ(log.names(), (Names{"loaded", "opening", "started", "closed"}));
    EXPECT_FALSE(ad.IsShowing());
    EXPECT_EQ(ad.VideoRemaining(), 0ms);
    ad.CloseVideo();  // nothing shows: nothing happens

    // The next video, watched to the end, carries the reward set meanwhile.
    log.Clear();
    // Replaces the 60 s given at construction, so the next video can reach its end, where the
    // reward is given.
    ad.SetVideoTime(5ms);
    ad.LoadAd({}, "unit-1");
    ASSERT_TRUE(log.WaitFor("loaded"));
    ad.Show();
    ASSERT_TRUE(log.WaitFor("closed"));
    EXPECT_TRUE(log.Has("rewarded:gems:3"));
}

// The flag inside shows that the listener has been entered, and leaving that it is about to
// return. Dispose is called between the two, during the 50 ms sleep, so leaving can only be true
// afterwards if Dispose waited.
TEST(AdNetworkVideo, UnsubscribingWaitsForARunningListener) {
    SimulatedRewardBasedVideoAd ad(Quick(AdScenario::Fill));
    std::atomic<bool> inside{false}, leaving{false};
    std::atomic<int> calls{0};
    // The listener refers to locals of this test by reference, which is why a Dispose that
    // returned early would matter to real callers too.
    engine::Subscription sub = ad.OnAdLoaded.Subscribe([&] {
        ++calls;
        inside = true;
        std::this_thread::sleep_for(50ms);
        leaving = true;
    });
    ad.LoadAd({}, "unit-1");
    ASSERT_TRUE(standin::WaitUntil([&] { return inside.load(); }));
    sub.Dispose();
    EXPECT_TRUE(leaving);  // the listener had finished before Dispose returned
    EXPECT_EQ(ad.OnAdLoaded.listenerCount(), 0u);

    // A second load's answer finds no listener.
    ad.Show();
    // The loaded video has to be shown and finished first, because a load is ignored while one is
    // loaded or showing is not yet over.
    ASSERT_TRUE(standin::WaitUntil([&] { return !ad.IsShowing(); }));
    ad.LoadAd({}, "unit-1");
    ASSERT_TRUE(standin::WaitUntil([&] { return ad.IsLoaded(); }));
    // IsLoaded can turn true before the event is raised, so a stray call gets a little time to
    // arrive.
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(calls, 1);
}

TEST(AdNetworkVideo, DestroyedWithEventsPendingRaisesNoMore) {
    // Declared outside the block so that it outlives the ad and can be read after the destructor
    // has run.
    std::atomic<int> calls{0};
    {
        SimulatedRewardBasedVideoAd ad(Quick(AdScenario::Fill, 60s));
        EventLog log(ad);
        ad.OnAdRewarded.Subscribe([&](const platform::Reward&) { ++calls; });
        ad.OnAdClosed.Subscribe([&] { ++calls; });
        ad.LoadAd({}, "unit-1");
        ASSERT_TRUE(log.WaitFor("loaded"));
        ad.Show();
        ASSERT_TRUE(log.WaitFor("started"));
    }  // joins the client's thread; the reward and close never come
    EXPECT_EQ(calls, 0);
}

// With events on "main" they wait in the named-message queue for the next frame.
class AdNetworkMainThreadTest : public ::testing::Test {
protected:
    // Events sent to the main thread are delivered by engine frames, so these tests need a running
    // engine, unlike the ones above.
    void SetUp() override {
        engine::EngineConfig config;
        config.resourcesRoot = std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "engine";
        config.dataDir = dir_.path();
        engine::Engine::Init(config);
    }
    // The engine stops before the resource root is cleared, so tests that run later do not inherit
    // this fixture's folder.
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Resources::SetRoot({});
    }
    // Steps frames until `done` (generous bound).
    static bool StepUntil(const std::function<bool()>& done) {
        // Steps one frame before each check, since queued events only reach their listeners during
        // a frame. It returns false if the condition is still unmet when the wait runs out.
        return standin::WaitUntil([&] {
            engine::Engine::Step(1.0f / 60.0f);
            return done();
        });
    }
    // A fixture member is destroyed after TearDown, so this object outlives the engine that uses
    // its path.
    standin::TempDataDir dir_;
};

TEST_F(AdNetworkMainThreadTest, EventsArriveOnTheMainThreadInOrder) {
    platform::AdNetworkSettings settings = Quick(AdScenario::LeaveApp);
    settings.eventsOn = AdEventThread::Main;
    settings.rewardType = "stamina";
    settings.rewardAmount = 5;
    SimulatedRewardBasedVideoAd ad(settings);
    EventLog log(ad);
    ad.LoadAd({}, "unit-1");
    // The loaded state changes without any frame being stepped. Only the event has to wait for
    // one, so the log is still empty below.
    ASSERT_TRUE(standin::WaitUntil([&] { return ad.IsLoaded(); }));
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(log.names().empty());  // not before a frame
    ASSERT_TRUE(StepUntil([&] { return log.Has("loaded"); }));
    ad.Show();
    ASSERT_TRUE(StepUntil([&] { return log.Has("closed"); }));
    EXPECT_EQ(log.names(),
              (Names{"loaded", "opening", "started", "leaving_application", "rewarded:stamina:5", "closed"}));
    // The test thread is the one calling Step, so every listener must have run on it.
    for (auto id : log.threads()) EXPECT_EQ(id, std::this_thread::get_id());
}

// The first video is held by pointer so that it can be destroyed while its event is queued. The
// second subscribes before any frame runs, so an event delivered to the wrong object would show in
// its log.
TEST_F(AdNetworkMainThreadTest, EventsOfAVideoDestroyedMeanwhileReachNobody) {
    platform::AdNetworkSettings settings = Quick(AdScenario::Fill);
    settings.eventsOn = AdEventThread::Main;
    auto first = std::make_unique<SimulatedRewardBasedVideoAd>(settings);
    first->LoadAd({}, "unit-1");
    ASSERT_TRUE(standin::WaitUntil([&] { return first->IsLoaded(); }));
    first.reset();  // its "loaded" waits in the queue

    SimulatedRewardBasedVideoAd second(settings);
    EventLog log(second);
    engine::LogCapture capture;
    engine::Engine::StepFrames(2);
    EXPECT_TRUE(log.names().empty());
    EXPECT_FALSE(capture.Contains("AdNetwork"));
}

TEST(AdVideoOverlay, CountsDownWholeSecondsWhileAVideoShows) {
    // Part seconds round up, so 1001 ms reads as 2 s and the text reaches 0 only when no time is
    // left. Negative values count as 0.
    const std::pair<int, const char*> texts[] = {{0, "Reward in 0 s"},
                                                 {1, "Reward in 1 s"},
                                                 {1000, "Reward in 1 s"},
                                                 {1001, "Reward in 2 s"},
                                                 {-5, "Reward in 0 s"}};
    for (auto [ms, text] : texts)
        EXPECT_EQ(platform::AdVideoOverlay::CountdownText(std::chrono::milliseconds(ms)), text);

    // Headless passes before, during and after a show leave the video to play out on its own.
    auto ad = std::make_shared<SimulatedRewardBasedVideoAd>(Quick(AdScenario::Fill, 40ms));
    EventLog log(*ad);
    {
        // The overlay shares ownership of the ad and sits in its own block, so it is gone before
        // the GUI context is destroyed at the end.
        platform::AdVideoOverlay overlay(ad);
        engine::gui::RunFrame(1.0f / 60.0f, 800, 600);
        ad->LoadAd({}, "unit-1");
        ASSERT_TRUE(log.WaitFor("loaded"));
        ad->Show();
        // No input is given in this frame, so the overlay must not close the video. An early close
        // would lose the reward checked below.
        engine::gui::RunFrame(1.0f / 60.0f, 800, 600);
        ASSERT_TRUE(log.WaitFor("closed"));
        engine::gui::RunFrame(1.0f / 60.0f, 800, 600);
    }
    EXPECT_TRUE(log.Has("rewarded:coins:10"));
    engine::gui::detail::DestroyContext();
}

// ---- settings ----

struct SettingsCase {
    // One settings file and the values expected from it. Times are plain milliseconds, turned into
    // chrono durations in the test.
    const char* name;
    const char* contents;  // null: no file
    AdScenario scenario;
    int loadMs;
    int videoMs;
    const char* rewardType;
    double rewardAmount;
    AdEventThread eventsOn;
    bool warns;
};

class AdSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(AdSettingsTest, ReadsOrFallsBack) {
    const SettingsCase& c = GetParam();
    standin::TempDataDir dir;
    // With null contents nothing is written, and the loader is given a path to a file that does
    // not exist.
    if (c.contents) dir.Write(platform::kAdNetworkSettingsFile, c.contents);
    engine::LogCapture log;
    const auto s = platform::LoadAdNetworkSettings(dir.path() / platform::kAdNetworkSettingsFile);
    EXPECT_EQ(s.scenario, c.scenario);
    EXPECT_EQ(s.load, std::chrono::milliseconds(c.loadMs));
    EXPECT_EQ(s.video, std::chrono::milliseconds(c.videoMs));
    EXPECT_EQ(s.rewardType, c.rewardType);
    EXPECT_EQ(s.rewardAmount, c.rewardAmount);
    EXPECT_EQ(s.eventsOn, c.eventsOn);
    // Compares for equality, so a row with warns false also fails if a message is logged. A
    // missing file must therefore be silent.
    EXPECT_EQ(log.Contains("Ad network settings"), c.warns);
}

// Each value is judged by itself: in the last row load_ms 700000 is refused and stays 500, while
// "skip" and 100 are taken. Zero is a valid load time but -5 is not. A file that cannot be parsed
// leaves every default and warns.
INSTANTIATE_TEST_SUITE_P(
    Files, AdSettingsTest,
    ::testing::Values(
        SettingsCase{"Missing", nullptr, AdScenario::Fill, 500, 3000, "coins", 10, AdEventThread::Worker,
                     false},
        SettingsCase{"Valid",
                     R"({"scenario":"fail_then_fill","load_ms":0,"video_ms":200,"reward_type":"gems",)"
                     R"("reward_amount":2.5,"events_on":"main"})",
                     AdScenario::FailThenFill, 0, 200, "gems", 2.5, AdEventThread::Main, false},
        SettingsCase{"Damaged", R"({"scenario":)", AdScenario::Fill, 500, 3000, "coins", 10,
                     AdEventThread::Worker, true},
        SettingsCase{"BadValuesKeepTheirDefaults",
                     R"({"scenario":"always","load_ms":-5,"video_ms":"long","reward_type":1,)"
                     R"("reward_amount":-1,"events_on":"ui"})",
                     AdScenario::Fill, 500, 3000, "coins", 10, AdEventThread::Worker, true},
        SettingsCase{"GoodValuesBesideABadOne", R"({"scenario":"skip","load_ms":700000,"video_ms":100})",
                     AdScenario::Skip, 500, 100, "coins", 10, AdEventThread::Worker, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdNetworkInstalled, DefaultFollowsTheDataDirectory) {
    standin::TempDataDir dir;
    dir.Write(platform::kAdNetworkSettingsFile, R"({"scenario":"no_fill","load_ms":0})");
    // Null clears whatever network was installed, so the next Installed() builds the default one.
    // The settings file is written first because that default takes its scenario from it.
    platform::AdNetwork::Install(nullptr);
    auto network = platform::AdNetwork::Installed();
    // The cast gives access to settings(), and a null result would mean that the default is not
    // the simulated video.
    auto* video = dynamic_cast<SimulatedRewardBasedVideoAd*>(network->RewardBasedVideo().get());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->settings().scenario, AdScenario::NoFill);
    EXPECT_EQ(network->RewardBasedVideo(), platform::AdNetwork::Installed()->RewardBasedVideo());  // shared
    // Drops the network built from this test's no_fill file, so that later tests do not get it.
    platform::AdNetwork::Install(nullptr);
}

}  // namespace
