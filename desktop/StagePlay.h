#pragma once
// The stage play-through (`--play-stage TID`): after the start-up it picks the stage and
// difficulty in the save record (as the stage map's slot and tab would, without their locks),
// opens the stage, and plays it through the real screens with pointer input only: the terms panel
// and the tip are accepted, roster cells are dragged onto the install ground, start is pressed,
// the battle runs to its result, then "next stage" after a win (OK after a loss), `playCount`
// times. Besides the game's own lines it prints "StageScript, ..." lines for each step.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
struct WindowRunOptions;
}

namespace desktop {

struct StagePlayOptions {
    int stageTID = 1;
    int difficulty = 1;  // StageDifficulty: 1 Normal, 2 Hard, 3 Hell
    int playCount = 1;   // battles to play
    int frames = -1;     // < 0: no limit of its own
    std::uint32_t seed = 1;
    bool realtime = false;  // every frame paced to the wall clock, not only the start-up's
};

// Game time a battle may take before the run gives up on it.
inline constexpr float kStageBattleSeconds = 600.0f;

// "Normal", "Hard", "Hell" (any letter case) or "1" to "3". False with the reason otherwise.
bool ParseDifficulty(std::string_view text, int* difficulty, std::string* error);

// Runs headless, or in the window when `window` is given (falling back to headless when no window
// opens, unless a screenshot was asked for). The exit code: 0 when every battle was won, 1 after a
// loss, a step that could not be done (logged) or frames running out first, 2 for a stage that
// is not in the stage table (one error line, nothing run).
int RunStagePlay(const StagePlayOptions& options, const engine::WindowRunOptions* window);

}  // namespace desktop
