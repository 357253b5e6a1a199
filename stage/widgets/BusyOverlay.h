#pragma once
// The busy overlay of a button that waits for a service's answer.
#include <functional>
#include <string>

namespace BattleGame {

// A service that never answers must not leave the player locked behind the overlay.
inline constexpr float kBusyOverlayLimitSeconds = 15.0f;

// Shows the busy overlay and returns the completion that hides it. The first call of the
// completion hides it; left unanswered for the limit (real time, also at time scale 0) it hides
// with a warning naming `what`, and a late answer then changes nothing.
std::function<void()> ShowBusyOverlayUntilAnswered(std::string what);

}  // namespace BattleGame
