#pragma once
// Keeps one rewarded video of the ad network ready, shows it on request and turns the network's
// notifications into the game's events. The network may notify on any thread: its handlers only
// queue what they heard, and the per-frame update raises it on the main thread, in order.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/StartupServices.h"
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Controls.h"
#include "platform/AdNetwork.h"

namespace BattleGame {

class RewardedVideoController : public engine::Behaviour, public IRewardedVideoController {
public:
    ~RewardedVideoController() override;

    // Scene settings.
    std::string id;              // placement name, carried by the show and started events
    std::string adUnitIdForAOS;  // the ad unit of every request
    float delayTime = 5;         // seconds between scheduling and request

    engine::Ref<engine::Button> showRewardBasedVideoButton;
    int flag = 0;           // 1: schedule a request at the next frame
    float requestTime = 0;  // game time of the next request; 0: none scheduled

    void SetEnabled(bool enabled) override { engine::Behaviour::SetEnabled(enabled); }
    void RequestRewardBasedVideo() override;
    bool ShowRewardBasedVideo() override;
    void SetShowRewardBasedVideoButton(engine::Button* button) override;
    // The bound button's click: hides it once the video shows.
    void OnClickShowRewardBasedVideo();

    static platform::AdRequest CreateAdRequest() { return {}; }
    const std::shared_ptr<platform::IRewardBasedVideoAd>& RewardBasedVideo() const {
        return rewardBasedVideo_;
    }
    // A reward arrived since the last load request.
    bool HasRewarded() const { return hasRewarded_.load(std::memory_order_relaxed); }
    void SetHasRewarded(bool value) { hasRewarded_.store(value, std::memory_order_relaxed); }

    // The first live controller is the start-up's rewarded-video seam until it is removed.
    void OnCreated() override;
    void OnStart() override;
    void OnFrame() override;
    void OnRemoved() override;

private:
    // What the network said, waiting for the main thread.
    struct AdNotice {
        enum class Kind { Loaded, FailedToLoad, Started, Rewarded, Closed } kind;
        platform::Reward reward;
    };
    void Post(AdNotice notice);
    // False when a listener destroyed this controller.
    bool DrainNotices();
    void Unsubscribe();
    void UnbindButton();
    void LeaveSeam();

    std::shared_ptr<platform::IRewardBasedVideoAd> rewardBasedVideo_;
    std::vector<engine::Subscription> adSubscriptions_;
    std::atomic<bool> hasRewarded_{false};

    std::mutex noticesMutex_;
    std::vector<AdNotice> notices_;        // under noticesMutex_
    std::atomic<bool> hasNotices_{false};  // lets an idle frame skip the lock
};

// Registers "BattleGame.RewardedVideoController" for scene files.
void RegisterRewardedVideoTypes();

}  // namespace BattleGame
