// Services cost per frame: the rewarded-video controller's update while nothing is pending (every
// frame of a run with a video ready), and while a request waits for its time; and one read of the
// connection kind, which the start-up and the login checks make (the interfaces are listed anew
// each time in "auto").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "platform/AdNetwork.h"
#include "platform/Reachability.h"
#include "services/InternetChecker.h"
#include "services/RewardedVideoController.h"

namespace {

// A network with a video ready and nothing to say.
class ReadyVideo final : public platform::IRewardBasedVideoAd {
public:
    void LoadAd(const platform::AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return true; }
    void Show() override {}
};
class ReadyNetwork final : public platform::IAdNetwork {
public:
    void Initialize(const std::string&) override {}
    void SetAppPauseOnBackground(bool) override {}
    std::shared_ptr<platform::IRewardBasedVideoAd> RewardBasedVideo() override { return video_; }

private:
    std::shared_ptr<ReadyVideo> video_ = std::make_shared<ReadyVideo>();
};

BattleGame::RewardedVideoController* StartController() {
    engine::Log::SetStderr(false);
    engine::Engine::Init();
    platform::AdNetwork::Install(std::make_shared<ReadyNetwork>());
    auto* controller =
        engine::GameObject::Create("RewardedVideo")->AddComponent<BattleGame::RewardedVideoController>();
    controller->id = "RewardedVideo";
    controller->adUnitIdForAOS = "unit-1";
    engine::Engine::Step(1.0f / 60.0f);  // started: the first request is scheduled
    return controller;
}

void StopController() {
    engine::Engine::Shutdown();
    platform::AdNetwork::Install(nullptr);
    engine::Log::SetStderr(true);
}

void BM_RewardedVideoIdleFrame(benchmark::State& state) {
    BattleGame::RewardedVideoController* controller = StartController();
    controller->requestTime = 0;  // the video is ready: nothing scheduled, nothing heard
    for (auto _ : state) {
        controller->OnFrame();
        benchmark::ClobberMemory();
    }
    StopController();
}
BENCHMARK(BM_RewardedVideoIdleFrame);

void BM_RewardedVideoWaitingFrame(benchmark::State& state) {
    BattleGame::RewardedVideoController* controller = StartController();
    controller->requestTime = 1e9f;  // a request far ahead
    for (auto _ : state) {
        controller->OnFrame();
        benchmark::ClobberMemory();
    }
    StopController();
}
BENCHMARK(BM_RewardedVideoWaitingFrame);

// Arg 0: "auto" over the computer's interfaces; 1: a fixed "lan" from the settings.
void BM_GetCurrentConnection(benchmark::State& state) {
    platform::NetworkSettings settings;
    settings.reachability = state.range(0) == 0 ? platform::ReachabilityMode::Auto : platform::ReachabilityMode::Lan;
    platform::Reachability::Install(std::make_shared<platform::SimulatedReachability>(settings));
    for (auto _ : state) benchmark::DoNotOptimize(BattleGame::InternetChecker::GetCurrentConnection());
    platform::Reachability::Install(nullptr);
}
BENCHMARK(BM_GetCurrentConnection)->Arg(0)->Arg(1);

}  // namespace
