/*
 * Draws a small countdown window with a close button while a simulated video plays, registering
 * Draw with the GUI for the overlay's lifetime so that the this captured in the callback stays
 * valid.
 */
#include "platform/AdVideoOverlay.h"

#include "engine/gui/Gui.h"

namespace platform {

AdVideoOverlay::AdVideoOverlay(std::shared_ptr<SimulatedRewardBasedVideoAd> video)
    : video_(std::move(video)) {
    window_ = engine::gui::AddWindow([this] { Draw(); });
}

AdVideoOverlay::~AdVideoOverlay() {
    engine::gui::RemoveWindow(window_);
}

std::string AdVideoOverlay::CountdownText(std::chrono::milliseconds remaining) {
    // The ceiling keeps the count from reaching 0 early: 2001 ms gives 3 s, 2000 ms gives 2 s, and
    // a negative time counts as 0.
    const auto seconds =
        std::chrono::ceil<std::chrono::seconds>(std::max(remaining, std::chrono::milliseconds(0)));
    return "Reward in " + std::to_string(seconds.count()) + " s";
}

void AdVideoOverlay::Draw() {
    if (!video_ || !video_->IsShowing()) return;
    engine::gui::SetNextWindowPos({40, 40});
    engine::gui::SetNextWindowSize({320, 130});
    engine::gui::Begin("Rewarded video");
    engine::gui::Text("(simulated ad)");
    engine::gui::Text(CountdownText(video_->VideoRemaining()));
    engine::gui::Text("Closing now gives no reward.");
    if (engine::gui::Button("Close")) video_->CloseVideo();
    engine::gui::End();
}

}  // namespace platform
