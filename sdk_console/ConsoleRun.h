#pragma once
// The console program (`battlegame --sdk-console`): the scene "SdkConsole" in a 576 x 768 window
// (the 768 x 1024 virtual screen at 0.75), or headless with one GUI pass per frame. The plugin's
// content windows open as small GUI windows. A console script (`--console-script FILE`,
// sdk_console/ConsoleScript.h) drives it through the same GUI seam as the mouse.
#include <cstdint>
#include <string>

namespace BattleGame {

inline constexpr const char* kSdkConsoleScene = "SdkConsole";
inline constexpr int kSdkConsoleWindowWidth = 576, kSdkConsoleWindowHeight = 768;

struct SdkConsoleOptions {
    bool headless = false;
    std::string script;  // a console script, or empty
    int frames = -1;     // < 0: until the console quits (headless without a script: one minute)
    std::uint32_t seed = 1;
};

// 0 when the console ran (with a script: the script passed), 1 when it failed, 2 for a script that
// cannot be read or has a bad line (nothing run).
int RunSdkConsole(const SdkConsoleOptions& options);

}  // namespace BattleGame
