#include "services/RewardedVideoController.h"

#include <mutex>

#include "app/AppMain.h"
#include "app/PublicMethod.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace BattleGame {

namespace {

const char* PlatformName(engine::RuntimePlatform platform) {
    using P = engine::RuntimePlatform;
    switch (platform) {
        case P::Android:
            return "Android";
        case P::IPhonePlayer:
            return "IPhonePlayer";
        case P::WindowsEditor:
            return "WindowsEditor";
        case P::WindowsPlayer:
            return "WindowsPlayer";
        case P::LinuxEditor:
            return "LinuxEditor";
        case P::LinuxPlayer:
            return "LinuxPlayer";
        case P::OSXEditor:
            return "OSXEditor";
        case P::OSXPlayer:
            return "OSXPlayer";
    }
    return "Unknown";
}

}  // namespace

RewardedVideoController::~RewardedVideoController() {
    // A controller destroyed without its removal callback must still leave the network's thread.
    Unsubscribe();
    LeaveSeam();
}

void RewardedVideoController::OnCreated() {
    // The copy in a reloaded start scene finds the seam taken and stays out of it.
    IRewardedVideoController*& seam = GetStartupServices().rewardedVideo;
    if (seam) return;
    seam = this;
    // The root reads the seam at its own creation, just before this one's: it would have held
    // the controller back until its ads step, which enables it.
    if (AppMain* root = gameObject()->GetComponentInParent<AppMain>(true); root && !root->IsStartupComplete())
        SetEnabled(false);
}

void RewardedVideoController::LeaveSeam() {
    IRewardedVideoController*& seam = GetStartupServices().rewardedVideo;
    if (seam == this) seam = nullptr;
}

void RewardedVideoController::OnStart() {
    // The copy in a reloaded start scene starts in the frame it is swept: it stays off the
    // network's events, which the live controller already hears.
    for (const engine::Transform* t = gameObject()->transform(); t; t = t->parent())
        if (t->gameObject()->IsDestroyPending()) return;
    rewardBasedVideo_ = platform::AdNetwork::Installed()->RewardBasedVideo();
    engine::Log::Info("RewardedVideoController.Activate()");
    if (!rewardBasedVideo_) {
        engine::Log::Info("RewardedVideoController.Activate(), rewardBasedVideo is null");
    } else {
        platform::IRewardBasedVideoAd& ad = *rewardBasedVideo_;
        // These run on the network's thread: log, and leave the rest to the next frame.
        adSubscriptions_ = {
            ad.OnAdLoaded.Subscribe([this] {
                engine::Log::Info("HandleRewardBasedVideoLoaded event received, id:{0}", id);
                Post({AdNotice::Kind::Loaded, {}});
            }),
            ad.OnAdFailedToLoad.Subscribe([this](const std::string& message) {
                engine::Log::Info(
                    "HandleRewardBasedVideoFailedToLoad event received with message, id:{0}, message{1}: ",
                    id, message);
                Post({AdNotice::Kind::FailedToLoad, {}});
            }),
            ad.OnAdOpening.Subscribe(
                [this] { engine::Log::Info("HandleRewardBasedVideoOpened event received, id:{0}", id); }),
            ad.OnAdStarted.Subscribe([this] {
                engine::Log::Info("HandleRewardBasedVideoStarted event received, id:{0}", id);
                Post({AdNotice::Kind::Started, {}});
            }),
            ad.OnAdRewarded.Subscribe([this](const platform::Reward& reward) {
                engine::Log::Info("HandleRewardBasedVideoRewarded event received for {0} {1}", reward.Amount,
                                  reward.Type);
                SetHasRewarded(true);
                Post({AdNotice::Kind::Rewarded, reward});
            }),
            ad.OnAdClosed.Subscribe([this] {
                engine::Log::Info("HandleRewardBasedVideoClosed event received, id:{0}", id);
                Post({AdNotice::Kind::Closed, {}});
            }),
            ad.OnAdLeavingApplication.Subscribe([this] {
                engine::Log::Info("HandleRewardBasedVideoLeftApplication event received, id:{0}", id);
            }),
        };
    }
    if (!(delayTime >= 0)) {
        engine::Log::Warning("RewardedVideoController: delayTime {0} is not a number of seconds; using 5",
                             delayTime);
        delayTime = 5;
    }
    flag = 1;
}

void RewardedVideoController::OnRemoved() {
    Unsubscribe();
    LeaveSeam();
    // The button may outlive this controller: its click must not reach it.
    UnbindButton();
}

void RewardedVideoController::Unsubscribe() {
    // Each Dispose waits for a handler running on the network's thread.
    for (auto& s : adSubscriptions_) s.Dispose();
    adSubscriptions_.clear();
}

void RewardedVideoController::OnFrame() {
    if (requestTime > 0 && requestTime <= engine::Time::time()) {
        requestTime = 0;
        RequestRewardBasedVideo();
    }
    // Before the schedule, so a failure or close heard since the last frame schedules at once.
    // A listener may have destroyed this controller while it drained.
    if (hasNotices_.load(std::memory_order_acquire) && !DrainNotices()) return;
    if (flag == 1) {
        requestTime = engine::Time::time() + delayTime;
        flag = 0;
    }
}

void RewardedVideoController::Post(AdNotice notice) {
    std::lock_guard lock(noticesMutex_);
    notices_.push_back(std::move(notice));
    hasNotices_.store(true, std::memory_order_release);
}

bool RewardedVideoController::DrainNotices() {
    std::vector<AdNotice> notices;
    {
        std::lock_guard lock(noticesMutex_);
        notices.swap(notices_);
        hasNotices_.store(false, std::memory_order_relaxed);
    }
    // A listener may destroy this controller: stop once it is gone.
    const std::shared_ptr<engine::LifeToken> alive = lifeToken();
    for (const AdNotice& notice : notices) {
        if (!alive->alive) return false;
        switch (notice.kind) {
            case AdNotice::Kind::Loaded:
                if (engine::Button* button = showRewardBasedVideoButton.get())
                    PublicMethod::SetActive(button, true);
                break;
            case AdNotice::Kind::FailedToLoad:
            case AdNotice::Kind::Closed:
                flag = 1;
                if (engine::Button* button = showRewardBasedVideoButton.get())
                    PublicMethod::SetActive(button, false);
                break;
            case AdNotice::Kind::Started:
                engine::Log::Info("Ad onStartedEventSafe, id:{0}", id);
                onStartedEventSafe.Invoke(id);
                break;
            case AdNotice::Kind::Rewarded:
                engine::Log::Info("Ad onRewardedEventSafe, id:{0}", id);
                onRewardedEventSafe.Invoke(notice.reward);
                break;
        }
    }
    return alive->alive;
}

void RewardedVideoController::RequestRewardBasedVideo() {
    engine::Log::Info("RequestRewardBasedVideo, platform:{0}", PlatformName(engine::Application::platform()));
    if (adUnitIdForAOS.empty()) {
        engine::Log::Info("RequestRewardBasedVideo, adUnitId is null");
        return;
    }
    if (!rewardBasedVideo_) {
        engine::Log::Info("RequestRewardBasedVideo, rewardBasedVideo is null");
        return;
    }
    if (rewardBasedVideo_->IsLoaded()) {
        engine::Log::Info("RequestRewardBasedVideo, IsLoaded:{0}", true);
        return;
    }
    engine::Log::Info("RequestRewardBasedVideo, id:{0}, adUnitId:{1}", id, adUnitIdForAOS);
    SetHasRewarded(false);
    rewardBasedVideo_->LoadAd(CreateAdRequest(), adUnitIdForAOS);
}

bool RewardedVideoController::ShowRewardBasedVideo() {
    if (!rewardBasedVideo_) {
        engine::Log::Info("ShowRewardBasedVideo(), rewardBasedVideo is null");
        return false;
    }
    if (!rewardBasedVideo_->IsLoaded()) {
        engine::Log::Info("Reward based video ad is not ready yet, id:{0}", id);
        return false;
    }
    if (onShowEvent.listenerCount() > 0 || onShowEvent.persistentCallCount() > 0) {
        engine::Log::Info("Ad onShowEvent, id:{0}", id);
        onShowEvent.Invoke(id);
    }
    rewardBasedVideo_->Show();
    return true;
}

void RewardedVideoController::UnbindButton() {
    // Code listeners only: those bound by the scene stay with the button.
    if (engine::Button* old = showRewardBasedVideoButton.get()) old->onClick.RemoveAllListeners();
    showRewardBasedVideoButton.reset();
}

void RewardedVideoController::SetShowRewardBasedVideoButton(engine::Button* button) {
    UnbindButton();
    showRewardBasedVideoButton = button;
    if (!button) return;
    button->onClick.AddListener([this] { OnClickShowRewardBasedVideo(); });
    PublicMethod::SetActive(button, rewardBasedVideo_ && rewardBasedVideo_->IsLoaded());
}

void RewardedVideoController::OnClickShowRewardBasedVideo() {
    if (ShowRewardBasedVideo()) PublicMethod::SetActive(showRewardBasedVideoButton.get(), false);
}

void RegisterRewardedVideoTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::Component<RewardedVideoController>("BattleGame.RewardedVideoController")
            .Field("id", &RewardedVideoController::id)
            .Field("adUnitIdForAOS", &RewardedVideoController::adUnitIdForAOS)
            .Field("delayTime", &RewardedVideoController::delayTime)
            .Method("RequestRewardBasedVideo", &RewardedVideoController::RequestRewardBasedVideo)
            .Method("OnClickShowRewardBasedVideo", &RewardedVideoController::OnClickShowRewardBasedVideo);
    });
}

}  // namespace BattleGame
