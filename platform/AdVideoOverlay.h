#pragma once
// The simulated rewarded video as a window build shows it: a window over the game while the video
// plays, with the seconds left and a close button (closing before the end earns no reward).
// Headless runs need none: the video plays out on its own.
#include <chrono>
#include <memory>
#include <string>

#include "platform/AdNetwork.h"

namespace platform {

class AdVideoOverlay {
public:
    explicit AdVideoOverlay(std::shared_ptr<SimulatedRewardBasedVideoAd> video);
    ~AdVideoOverlay();
    AdVideoOverlay(const AdVideoOverlay&) = delete;
    AdVideoOverlay& operator=(const AdVideoOverlay&) = delete;

    // "Reward in 3 s", whole seconds rounded up.
    static std::string CountdownText(std::chrono::milliseconds remaining);

private:
    void Draw();

    std::shared_ptr<SimulatedRewardBasedVideoAd> video_;
    int window_ = 0;
};

}  // namespace platform
