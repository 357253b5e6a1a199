#pragma once
// The scene run (`--scene NAME`): loads the design tables and the save record, then opens scene
// NAME instead of the start-up (developer and test scenes); the run counts as started once NAME
// has loaded. A script (`--script FILE`) runs from the scene's first frame.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
struct WindowRunOptions;
}

namespace desktop {

struct SceneRunOptions {
    std::string scene;
    std::string script;                         // a script file, or empty
    int portraitWidth = 0, portraitHeight = 0;  // the portrait capture's image size; 0: the scene's
    int frames = -1;                            // < 0: no limit of its own
    std::uint32_t seed = 1;
};

// Headless runs stop here at the latest when no frame count is given.
inline constexpr int kSceneDefaultFrameLimit = 60 * 60;

// "100x60": two sizes from 1 to 4096. False with the reason otherwise.
bool ParsePortraitSize(std::string_view text, int* width, int* height, std::string* error);

// Runs headless, or in the window when `window` is given (falling back to headless when no window
// opens, unless a screenshot was asked for). The exit code: 0 once the scene has loaded (with a
// script: once it has run to its end), 1 when the run cannot start, the script fails or the frames
// run out before its end, 2 for a missing scene or a script that cannot be read or has a bad line
// (one error line, nothing run).
int RunScene(const SceneRunOptions& options, const engine::WindowRunOptions* window);

}  // namespace desktop
