#pragma once
// The program's window: SDL2 with an OpenGL 3.3 core context, drawing every screen camera, the
// 2D batch (UI) and the GUI windows once per engine frame (in the frame's render step). Mouse
// and keyboard go to engine::Input, the window size to engine::Screen, and the SDL2 audio
// device is opened when there is one.
//
// The usual program:
//
//   engine::WindowRunOptions opts;
//   if (!engine::ParseWindowArgs(argc, argv, &opts, &error)) ...;   // --screenshot FILE --frames N
//   return engine::RunWindowed(opts, [] { /* Engine::Init done: register types, load the scene */ });
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/Camera.h"

namespace engine {

struct WindowConfig {
    std::string title = "BattleGame";
    int width = 1280;
    int height = 720;
    bool hidden = false;  // no window on the desktop (captures)
    bool vsync = true;
};

class Window {
public:
    // False with an error log when there is no display or no OpenGL 3.3.
    static bool Open(const WindowConfig& config = {});
    static void Close();
    static bool isOpen();
    // Moves the window's events into Input; false once the window was asked to close.
    static bool PumpEvents();
    // The next drawn frame is also read back (see lastCapture).
    static void CaptureNextFrame();
    static const ImageBuffer& lastCapture();
    // Mean frame and draw times so far, in milliseconds.
    static double meanFrameMilliseconds();
    static double meanDrawMilliseconds();
};

struct WindowRunOptions {
    WindowConfig window;
    std::filesystem::path screenshot;  // empty: none
    int frames = -1;                   // < 0: until the window closes or the game quits
};

// Takes --screenshot FILE and --frames N (and leaves other arguments alone). A screenshot run
// without --frames renders 60 frames. False with a message for a bad value.
bool ParseWindowArgs(int argc, char** argv, WindowRunOptions* options, std::string* error);

// Opens the window, initialises the engine when needed, runs `setup`, then frames until the
// window closes, the game quits or the frame count is reached, stepping the engine with the
// measured frame time (a fixed 1/60 s with a screenshot, so captures repeat exactly). Writes the
// screenshot after the last frame and logs the mean frame time. Shuts the engine down and closes
// the window. Returns 0, 1 when the window cannot open, 3 when the screenshot cannot be written.
int RunWindowed(const WindowRunOptions& options, const std::function<void()>& setup);

// A small scene for checking the renderer: a camera tagged "MainCamera" at (0, 4, -10) looking
// at the origin, a grey floor, a red cube at (-2.5, 0.5, 0), a blue sphere at (0, 0.5, 0), a
// green capsule at (2.5, 1, 0) and a yellow particle fountain behind them.
void BuildRendererTestScene();

}  // namespace engine
