// The rewarded-video controller over a scripted ad client: the request schedule in game time,
// shows with and without a video, the network's notifications raised from another thread reaching
// the game on the main thread, and the bound ad button.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/AdNetwork.h"
#include "platform/StandInTestSupport.h"
#include "services/RewardedVideoController.h"

namespace {

using BattleGame::RewardedVideoController;

// An ad client whose answers the test raises itself, from whatever thread it likes.
class ScriptedVideo final : public platform::IRewardBasedVideoAd {
public:
    // Records the request and does no more: no event follows and IsLoaded keeps its value, so each
    // test decides when an answer arrives, if one arrives at all.
    void LoadAd(const platform::AdRequest&, const std::string& adUnitId) override {
        loads.push_back(adUnitId);
    }
    bool IsLoaded() const override { return loaded; }
    // Showing uses the video up, so a second show needs the test to set loaded again. No opening,
    // started or closed event is raised from here.
    void Show() override {
        ++shows;
        loaded = false;
    }
    // One entry per request, in order: the size is the request count that the fixture's loads()
    // returns, and the elements tell which ad unit was asked for.
    std::vector<std::string> loads;
    int shows = 0;
    bool loaded = false;
};

// Hands out the same video on each call, so the controller and the test work on one object. The
// test keeps the concrete type and can set its fields and raise its events directly.
class ScriptedNetwork final : public platform::IAdNetwork {
public:
    void Initialize(const std::string&) override {}
    void SetAppPauseOnBackground(bool) override {}
    std::shared_ptr<platform::IRewardBasedVideoAd> RewardBasedVideo() override { return video; }
    std::shared_ptr<ScriptedVideo> video = std::make_shared<ScriptedVideo>();
};

// As a real client may: on its own thread, finished before the next frame.
void OnWorker(const std::function<void()>& raise) {
    // The join makes what the callback wrote visible to the main thread, so plain captures need no
    // lock. No frame runs meanwhile either: a change seen between OnWorker and the next Step was
    // made on the worker itself.
    std::thread worker(raise);
    worker.join();
}

// Counts the clicks a scene file bound to a button.
class ClickCounter : public engine::Behaviour {
public:
    int clicks = 0;
};

class RewardedVideoTest : public ::testing::Test {
protected:
    // The scripted network goes in before any controller exists, so a controller finds it when it
    // starts in MakeController.
    void SetUp() override {
        engine::EngineConfig config;
        config.dataDir = dir_.path();
        engine::Engine::Init(config);
        platform::AdNetwork::Install(network_);
    }
    // The time scale and the installed network are set through static functions and would carry
    // over to the next test. GoogleTest runs TearDown after a failed ASSERT too, so they are put
    // back even when a test ends early.
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Time::SetTimeScale(1);
        platform::AdNetwork::Install(nullptr);
    }
    // A started controller, as the scene sets it up.
    RewardedVideoController* MakeController() {
        engine::GameObject* go = engine::GameObject::Create("RewardedVideo");
        auto* controller = go->AddComponent<RewardedVideoController>();
        controller->id = "RewardedVideo";
        controller->adUnitIdForAOS = "unit-1";
        // The id and the ad unit are set before this frame because the controller starts in it.
        // Tests get back a controller that has begun its schedule and listens to the client.
        engine::Engine::Step(kFrame);
        return controller;
    }
    engine::Button* MakeButton(const std::string& name = "AdButton") {
        return engine::GameObject::Create(name)->AddComponent<engine::Button>();
    }
    ScriptedVideo& video() { return *network_->video; }
    size_t loads() { return video().loads.size(); }

    static constexpr float kFrame = 1.0f / 60.0f;
    standin::TempDataDir dir_;
    // GoogleTest builds a new fixture object for each test, so the load and show counts start from
    // zero every time.
    std::shared_ptr<ScriptedNetwork> network_ = std::make_shared<ScriptedNetwork>();
};

TEST_F(RewardedVideoTest, FirstRequestFiresAboutFiveGameSecondsAfterStart) {
    // Capturing begins before MakeController because the activation line is written while the
    // controller starts.
    engine::LogCapture log;
    MakeController();
    EXPECT_TRUE(log.Contains("RewardedVideoController.Activate()"));
    // The two steps bracket the 5 second delay with room for whole frames. With the frame run by
    // MakeController, about 1/60 + 4.9 = 4.92 s have passed here, still short of 5; the next 0.2 s
    // brings it to about 5.12 s.
    engine::Engine::Advance(4.9f);
    EXPECT_EQ(loads(), 0u);
    engine::Engine::Advance(0.2f);
    ASSERT_EQ(loads(), 1u);
    EXPECT_EQ(video().loads[0], "unit-1");
    EXPECT_TRUE(log.Contains("RequestRewardBasedVideo, platform:Android"));
    EXPECT_TRUE(log.Contains("RequestRewardBasedVideo, id:RewardedVideo, adUnitId:unit-1"));
    engine::Engine::Advance(20);
    EXPECT_EQ(loads(), 1u);  // nothing asks for another one
}

TEST_F(RewardedVideoTest, TheScheduleWaitsWhileGameTimeStands) {
    MakeController();
    engine::Time::SetTimeScale(0);
    // Thirty seconds would hold six delays of 5 s, so a schedule that ignored the time scale would
    // have made its request by now. Once the scale is 1 again, the wait that was left runs out
    // within the next 5.1 s.
    engine::Engine::Advance(30);
    EXPECT_EQ(loads(), 0u);
    engine::Time::SetTimeScale(1);
    engine::Engine::Advance(5.1f);
    EXPECT_EQ(loads(), 1u);
}

// Which notifications put the next request 5 seconds later.
struct NoticeCase {
    // Used both in failure messages and as the test's name suffix, so it must be unique within the
    // suite and hold only letters, digits and underscores.
    const char* name;
    std::function<void(platform::IRewardBasedVideoAd&)> raise;
    bool schedulesRequest;
};

// The parameter comes in through WithParamInterface because RewardedVideoTest already derives from
// ::testing::Test; TestWithParam would bring in a second copy of that base.
class RewardedVideoNoticeTest : public RewardedVideoTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(RewardedVideoNoticeTest, OnlyAFailedLoadOrAClosedVideoSchedulesTheNextRequest) {
    const NoticeCase& c = GetParam();
    MakeController();
    // The first scheduled request is let through before any notification, so the counts below
    // start at 1 and a later rise can only come from the notification.
    engine::Engine::Advance(5.1f);
    ASSERT_EQ(loads(), 1u);
    // Twice: a failing network is retried every time, without limit.
    for (size_t round = 1; round <= 2; ++round) {
        OnWorker([&] { c.raise(video()); });
        engine::Engine::Advance(4.9f);
        // Just before the delay ends, only earlier rounds may have added a request. For a
        // scheduling notice the count reads 1 and then 2 in round one, 2 and then 3 in round two;
        // for the others it stays at 1 throughout.
        EXPECT_EQ(loads(), 1u + (c.schedulesRequest ? round - 1 : 0));
        engine::Engine::Advance(0.2f);
        EXPECT_EQ(loads(), 1u + (c.schedulesRequest ? round : 0)) << c.name << " round " << round;
    }
}

// The failed load and the close are the two notices marked true. The other five must leave the
// count alone, the reward among them: it is the close after it that leads to the next request.
INSTANTIATE_TEST_SUITE_P(
    Notices, RewardedVideoNoticeTest,
    ::testing::Values(
        NoticeCase{"FailedToLoad", [](auto& ad) { ad.OnAdFailedToLoad.Raise("No fill"); }, true},
        NoticeCase{"Closed", [](auto& ad) { ad.OnAdClosed.Raise(); }, true},
        NoticeCase{"Loaded", [](auto& ad) { ad.OnAdLoaded.Raise(); }, false},
        NoticeCase{"Opening", [](auto& ad) { ad.OnAdOpening.Raise(); }, false},
        NoticeCase{"Started", [](auto& ad) { ad.OnAdStarted.Raise(); }, false},
        NoticeCase{"Rewarded",
                   [](auto& ad) {
                       ad.OnAdRewarded.Raise(platform::Reward{"coins", 10});
                   },
                   false},
        NoticeCase{"LeavingApplication", [](auto& ad) { ad.OnAdLeavingApplication.Raise(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedVideoTest, RequestWhileLoadedLoadsNothingAndKeepsTheReward) {
    RewardedVideoController* controller = MakeController();
    video().loaded = true;
    // The reward flag is set by hand as a marker: the refused request must leave it, and the
    // accepted one further down must clear it.
    controller->SetHasRewarded(true);
    engine::LogCapture log;
    // The request is called directly, only one frame after the start, so the load counts in this
    // test come from these calls and not from the 5 second schedule.
    controller->RequestRewardBasedVideo();
    EXPECT_EQ(loads(), 0u);
    EXPECT_TRUE(controller->HasRewarded());
    EXPECT_TRUE(log.Contains("RequestRewardBasedVideo, IsLoaded:True"));

    video().loaded = false;
    controller->RequestRewardBasedVideo();
    EXPECT_EQ(loads(), 1u);
    EXPECT_FALSE(controller->HasRewarded());  // a new load starts a new reward
}

TEST_F(RewardedVideoTest, RequestWithoutAdUnitLogsAndLoadsNothing) {
    RewardedVideoController* controller = MakeController();
    // The ad unit is cleared after the controller has started, so the check has to happen at each
    // request and not only at start. The video is not loaded, which leaves the missing unit as the
    // reason nothing is requested.
    controller->adUnitIdForAOS.clear();
    engine::LogCapture log;
    controller->RequestRewardBasedVideo();
    EXPECT_EQ(loads(), 0u);
    EXPECT_TRUE(log.Contains("RequestRewardBasedVideo, adUnitId is null"));
}

TEST_F(RewardedVideoTest, ShowWithNothingLoadedRaisesNothingAndLeavesTheButton) {
    RewardedVideoController* controller = MakeController();
    video().loaded = true;
    engine::Button* button = MakeButton();
    controller->SetShowRewardBasedVideoButton(button);
    ASSERT_TRUE(button->gameObject()->activeSelf());
    // Only the flag changes and no event is raised, so the controller is not told and the button
    // stays visible. That gives the case where a player presses a button whose video is no longer
    // there.
    video().loaded = false;  // gone meanwhile
    int shown = 0;
    controller->onShowEvent.AddListener([&](const std::string&) { ++shown; });
    engine::LogCapture log;

    // The click reaches the controller through the listener added at binding, and the next line
    // calls the same method directly. Each attempt logs the not-ready line, which makes the count
    // of 2 below.
    button->Click();
    EXPECT_FALSE(controller->ShowRewardBasedVideo());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(video().shows, 0);
    EXPECT_TRUE(button->gameObject()->activeSelf());
    EXPECT_EQ(log.Count("Reward based video ad is not ready yet, id:RewardedVideo"), 2);
}

TEST_F(RewardedVideoTest, ClickShowsTheLoadedVideoAfterTheShowEventAndHidesTheButton) {
    RewardedVideoController* controller = MakeController();
    video().loaded = true;
    engine::Button* button = MakeButton();
    controller->SetShowRewardBasedVideoButton(button);
    std::vector<std::string> shownIds;
    // Starts at -1 so that a listener that never ran can be told from one that ran before the
    // first show, which records 0.
    int showsWhenRaised = -1;
    controller->onShowEvent.AddListener([&](const std::string& id) {
        shownIds.push_back(id);
        showsWhenRaised = video().shows;
    });
    // The whole chain runs inside this call: the bound listener, the show event, the client's
    // Show, then the hidden button. No frame is stepped before the checks.
    button->Click();
    EXPECT_EQ(shownIds, std::vector<std::string>{"RewardedVideo"});
    EXPECT_EQ(showsWhenRaised, 0);  // the show event comes first
    EXPECT_EQ(video().shows, 1);
    EXPECT_FALSE(button->gameObject()->activeSelf());
}

// Two starts and two rewards heard on the network's thread between two frames: each reaches the
// game once, in order, on the main thread, in the next frame.
TEST_F(RewardedVideoTest, TwoWorkerThreadRewardsInOneFrameAreBothDelivered) {
    RewardedVideoController* controller = MakeController();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> heard;
    // Starts true and can only fall to false, so it proves nothing if no listener ran; the check
    // on heard covers that.
    bool allOnMain = true;
    controller->onStartedEventSafe.AddListener([&](const std::string& id) {
        heard.push_back("started:" + id);
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
    });
    controller->onRewardedEventSafe.AddListener([&](const platform::Reward& r) {
        heard.push_back("rewarded:" + r.Type + ":" + std::to_string(static_cast<int>(r.Amount)));
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
    });
    // Starts and rewards alternate, and the two rewards differ in type and amount, so a lost,
    // merged or reordered notification changes the expected list.
    OnWorker([&] {
        video().OnAdStarted.Raise();
        video().OnAdRewarded.Raise(platform::Reward{"coins", 10});
        video().OnAdStarted.Raise();
        video().OnAdRewarded.Raise(platform::Reward{"gems", 3});
    });
    // The worker has finished but no frame has run. The listeners must still be waiting while
    // HasRewarded is already true: the flag is set on the raising thread, and the Safe events are
    // held for the frame.
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(controller->HasRewarded());

    // Capturing starts after the raises, so the two lines counted below are written during
    // delivery in the frame and not on the worker.
    engine::LogCapture log;
    engine::Engine::Step(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"started:RewardedVideo", "rewarded:coins:10",
                                               "started:RewardedVideo", "rewarded:gems:3"}));
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(log.Count("Ad onRewardedEventSafe, id:RewardedVideo"), 2);
    // Further frames would repeat the calls if delivered notifications stayed queued.
    engine::Engine::StepFrames(3);
    EXPECT_EQ(heard.size(), 4u);  // once each
}

TEST_F(RewardedVideoTest, RewardsRaisedWhileTheMainThreadRunsFramesAreAllDelivered) {
    RewardedVideoController* controller = MakeController();
    // A plain int is enough because the listener runs on the main thread, inside Step. Only done
    // is shared with the worker, and it is atomic.
    int rewards = 0;
    controller->onRewardedEventSafe.AddListener([&](const platform::Reward&) { ++rewards; });
    constexpr int kRewards = 200;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Raises overlap with frames that are delivering earlier ones, so this covers adding to
        // the queue while it is being emptied.
        for (int i = 0; i < kRewards; ++i) video().OnAdRewarded.Raise(platform::Reward{"coins", 1});
        done = true;
    });
    while (!done) engine::Engine::Step(kFrame);
    worker.join();
    // Rewards raised after the loop's last frame took its batch, but before done was seen, are
    // still queued. The join guarantees that no more will come, and this frame delivers the rest.
    engine::Engine::Step(kFrame);
    EXPECT_EQ(rewards, kRewards);
}

// The button follows the video once bound: a late load shows it, a failed load or a close hides it.
TEST_F(RewardedVideoTest, BoundButtonFollowsTheVideo) {
    RewardedVideoController* controller = MakeController();
    engine::Button* button = MakeButton();
    controller->SetShowRewardBasedVideoButton(button);
    EXPECT_FALSE(button->gameObject()->activeSelf());  // nothing loaded at binding

    // The scripted client does not tie the flag to the event, so both are given, as a real load
    // would have them.
    video().loaded = true;
    OnWorker([&] { video().OnAdLoaded.Raise(); });
    EXPECT_FALSE(button->gameObject()->activeSelf());  // not before the frame
    engine::Engine::Step(kFrame);
    EXPECT_TRUE(button->gameObject()->activeSelf());

    // loaded stays true from here to the end of the test, so the button is hidden by the close or
    // failure notice itself and not by asking IsLoaded.
    OnWorker([&] { video().OnAdClosed.Raise(); });
    engine::Engine::Step(kFrame);
    EXPECT_FALSE(button->gameObject()->activeSelf());

    OnWorker([&] { video().OnAdLoaded.Raise(); });
    engine::Engine::Step(kFrame);
    // Without a visible button at this point, the check after the failed load would pass without
    // proving anything.
    ASSERT_TRUE(button->gameObject()->activeSelf());
    OnWorker([&] { video().OnAdFailedToLoad.Raise("Network error"); });
    engine::Engine::Step(kFrame);
    EXPECT_FALSE(button->gameObject()->activeSelf());
}

TEST_F(RewardedVideoTest, UnbindingKeepsSceneBoundListeners) {
    RewardedVideoController* controller = MakeController();
    video().loaded = true;
    engine::Button* button = MakeButton();
    auto* counter = button->gameObject()->AddComponent<ClickCounter>();
    // A persistent call stands for a binding made in a scene file and is counted apart from
    // listeners added in code. Its target comes back as a plain Component, so the lambda casts it
    // to the type it was registered with.
    button->onClick.AddPersistentCall({counter->lifeToken(), counter, [](engine::Component* c) {
                                           ++static_cast<ClickCounter*>(c)->clicks;
                                       }});

    controller->SetShowRewardBasedVideoButton(button);
    // Binding null releases the button. Only the controller's own listener may go: the listener
    // count falls to 0 while the persistent call stays at 1.
    controller->SetShowRewardBasedVideoButton(nullptr);
    EXPECT_EQ(button->onClick.persistentCallCount(), 1u);
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    // The video is still loaded, so a listener left behind would show up as one show.
    button->Click();
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(video().shows, 0);  // no longer the controller's button

    // Rebinding moves the controller's listener to the new button only.
    engine::Button* other = MakeButton("OtherAdButton");
    controller->SetShowRewardBasedVideoButton(button);
    // The second button replaces the first with no null binding in between, so the controller has
    // to take its listener off the old button itself.
    controller->SetShowRewardBasedVideoButton(other);
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    EXPECT_EQ(button->onClick.persistentCallCount(), 1u);
    other->Click();
    EXPECT_EQ(video().shows, 1);
}

TEST_F(RewardedVideoTest, DestroyedControllerLeavesTheClientAndItsButton) {
    RewardedVideoController* controller = MakeController();
    // Shows that the controller had subscribed, which gives the zero after its destruction a
    // meaning.
    EXPECT_EQ(video().OnAdRewarded.listenerCount(), 1u);
    video().loaded = true;
    engine::Button* button = MakeButton();
    controller->SetShowRewardBasedVideoButton(button);
    engine::DestroyImmediate(controller->gameObject());

    // The counts are unsigned, so a sum of 0 means that each of the seven events has lost its
    // listener. The client outlives the controller, and one left behind would call into a
    // destroyed object.
    EXPECT_EQ(video().OnAdLoaded.listenerCount() + video().OnAdFailedToLoad.listenerCount() +
                  video().OnAdOpening.listenerCount() + video().OnAdStarted.listenerCount() +
                  video().OnAdRewarded.listenerCount() + video().OnAdClosed.listenerCount() +
                  video().OnAdLeavingApplication.listenerCount(),
              0u);
    // The video is loaded, so nothing but the missing listener keeps this click from showing it.
    button->Click();  // reaches no destroyed controller
    EXPECT_EQ(video().shows, 0);
}

TEST_F(RewardedVideoTest, ListenerDestroyingTheControllerStopsTheRest) {
    RewardedVideoController* controller = MakeController();
    int rewards = 0;
    // Destroys the controller from inside its own delivery. The reward is already queued behind
    // the start in the same frame and must be dropped, not delivered for an object that is gone.
    controller->onStartedEventSafe.AddListener(
        [&](const std::string&) { engine::DestroyImmediate(controller->gameObject()); });
    controller->onRewardedEventSafe.AddListener([&](const platform::Reward&) { ++rewards; });
    OnWorker([&] {
        video().OnAdStarted.Raise();
        video().OnAdRewarded.Raise(platform::Reward{"coins", 10});
    });
    engine::Engine::Step(kFrame);
    EXPECT_EQ(rewards, 0);
}

// The whole cycle over the simulated network, its events on its own thread or handed to the
// main thread: load, the button shown by the late load, the video, the reward, the next load.
class RewardedVideoCycleTest : public ::testing::TestWithParam<platform::AdEventThread> {
protected:
    // No network is installed here: the test builds its own from the parameter and installs it
    // before the controller starts.
    void SetUp() override {
        engine::EngineConfig config;
        config.dataDir = dir_.path();
        engine::Engine::Init(config);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        platform::AdNetwork::Install(nullptr);
    }
    // Runs one frame before each look at the condition, so notifications queued by the network are
    // delivered before it is tested. Callers assert on the result because their next steps rely on
    // it.
    static bool StepUntil(const std::function<bool()>& done) {
        return standin::WaitUntil([&] {
            engine::Engine::Step(1.0f / 60.0f);
            return done();
        });
    }
    standin::TempDataDir dir_;
};

TEST_P(RewardedVideoCycleTest, LoadShowRewardAndReload) {
    platform::AdNetworkSettings settings;
    // The simulated network works in real milliseconds while the controller waits in game time, so
    // both waits are kept short: no load time, and a video of 20 ms.
    settings.load = std::chrono::milliseconds(0);
    settings.video = std::chrono::milliseconds(20);
    settings.eventsOn = GetParam();
    auto network = std::make_shared<platform::SimulatedAdNetwork>(settings);
    platform::AdNetwork::Install(network);
    const auto& video = network->video();

    engine::GameObject* go = engine::GameObject::Create("RewardedVideo");
    auto* controller = go->AddComponent<RewardedVideoController>();
    controller->id = "RewardedVideo";
    controller->adUnitIdForAOS = "unit-1";
    // Half a second is 30 frames of 1/60 s, which shortens both the first request and the reload
    // after the close.
    controller->delayTime = 0.5f;
    engine::Button* button = engine::GameObject::Create("AdButton")->AddComponent<engine::Button>();
    std::vector<std::string> heard;
    controller->onShowEvent.AddListener([&](const std::string& id) { heard.push_back("show:" + id); });
    controller->onStartedEventSafe.AddListener(
        [&](const std::string& id) { heard.push_back("started:" + id); });
    controller->onRewardedEventSafe.AddListener(
        [&](const platform::Reward& r) { heard.push_back("rewarded:" + r.Type); });
    engine::LogCapture log;
    engine::Engine::Step(1.0f / 60.0f);
    // Bound after one frame, long before the first request is due, so the button starts hidden and
    // has to be shown by the load notice.
    controller->SetShowRewardBasedVideoButton(button);
    EXPECT_FALSE(button->gameObject()->activeSelf());

    ASSERT_TRUE(StepUntil([&] { return button->gameObject()->activeSelf(); }));
    EXPECT_TRUE(video->IsLoaded());
    button->Click();
    EXPECT_FALSE(button->gameObject()->activeSelf());
    // The third entry can arrive while the video is still showing, so the wait also covers its
    // end. The reward flag is then read before the delayed reload has had time to clear it.
    ASSERT_TRUE(StepUntil([&] { return heard.size() >= 3 && !video->IsShowing(); }));
    EXPECT_EQ(heard,
              (std::vector<std::string>{"show:RewardedVideo", "started:RewardedVideo", "rewarded:coins"}));
    EXPECT_TRUE(controller->HasRewarded());
    // The close schedules the next load, which shows the button again.
    ASSERT_TRUE(StepUntil([&] { return button->gameObject()->activeSelf(); }));
    // Two loads, the first and the one scheduled by the close, against a single close and a single
    // reward. The second request also cleared the reward flag.
    EXPECT_EQ(log.Count("HandleRewardBasedVideoLoaded event received, id:RewardedVideo"), 2);
    EXPECT_EQ(log.Count("HandleRewardBasedVideoClosed event received, id:RewardedVideo"), 1);
    EXPECT_EQ(log.Count("HandleRewardBasedVideoRewarded event received for 10 coins"), 1);
    EXPECT_FALSE(controller->HasRewarded());
}

// The same order and counts are expected wherever the network raises its events, so the
// controller's queueing must make no difference to the game.
INSTANTIATE_TEST_SUITE_P(EventThreads, RewardedVideoCycleTest,
                         ::testing::Values(platform::AdEventThread::Worker, platform::AdEventThread::Main),
                         [](const auto& info) {
                             return std::string(info.param == platform::AdEventThread::Main ? "Main"
                                                                                            : "Worker");
                         });

}  // namespace
