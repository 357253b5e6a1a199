#include "stage/widgets/BusyOverlay.h"

#include <memory>

#include "app/PublicMethod.h"
#include "engine/Log.h"
#include "engine/anim/Tween.h"

namespace BattleGame {

std::function<void()> ShowBusyOverlayUntilAnswered(std::string what) {
    struct State {
        bool answered = false;
        std::shared_ptr<engine::Tween> timer;
    };
    auto state = std::make_shared<State>();
    PublicMethod::VisibleLoadingUI(true);
    // An unowned unscaled tween: it outlives scene changes and runs while the game is paused.
    state->timer = engine::Tween::Create([] {}, [](float) {}, kBusyOverlayLimitSeconds, nullptr, true);
    state->timer->ignoreTimeScale = true;
    state->timer->ease = engine::Ease::Linear;
    // Held by the timer too, so the limit holds even when the service drops the completion.
    state->timer->onComplete = [state, what] {
        auto keep = state;
        const std::string label = what;
        keep->timer->onComplete = nullptr;  // ends the cycle between the state and its timer
        if (keep->answered) return;
        keep->answered = true;
        engine::Log::Warning("{0}: no answer after {1} s, busy overlay hidden", label,
                             kBusyOverlayLimitSeconds);
        PublicMethod::VisibleLoadingUI(false);
    };
    state->timer->Play();
    return [state] {
        if (state->answered) return;
        state->answered = true;
        state->timer->onComplete = nullptr;
        state->timer->Kill();
        PublicMethod::VisibleLoadingUI(false);
    };
}

}  // namespace BattleGame
