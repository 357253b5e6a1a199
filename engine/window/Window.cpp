/*
 * Runs the program's window: it opens SDL and the GL context, feeds events to Input and draws once
 * per engine frame. State sits in one WindowState reached through W(), and a WindowSystem
 * registered with the engine calls Present from the render step, so drawing happens inside
 * Engine::Step and not in the loop itself. RunWindowed ties this together: open, setup, then pump
 * events and step until an end condition holds, then save the screenshot and shut down. Open must
 * come before the rest, and Close undoes it, also after Open fails part-way.
 */
#include "engine/window/Window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdlib>
#include <cstring>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Renderer.h"
#include "engine/window/GlFunctions.h"
#include "engine/window/GlRenderer.h"

namespace engine {

namespace {

// The state behind the static Window functions. The time sums are in milliseconds and go with
// their counters, frames for frameMs and draws for drawMs.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlRenderer renderer;
    bool imgui = false;
    bool capture = false;
    ImageBuffer captured;
    uint64_t frames = 0, draws = 0;
    double frameMs = 0, drawMs = 0;
    uint64_t lastCounter = 0;
};
// Built on first use and kept until the program ends, so the pointer handed to SetRenderBackend
// stays valid between Open and Close.
WindowState& W() {
    static WindowState w;
    return w;
}

// Converts performance counter ticks: at 10,000,000 ticks per second, 50,000 ticks are 5 ms.
double Ms(uint64_t ticks) {
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Draws one frame in layers: cameras, then the 2D batch, then the GUI. Without a window it does
// nothing.
void Present() {
    auto& w = W();
    if (!w.window) return;
    uint64_t start = SDL_GetPerformanceCounter();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    // A window without a drawable area keeps the last size, so Screen does not drop to zero.
    if (dw > 0 && dh > 0) Screen::SetSize(dw, dh);
    // Clears the whole window first, so parts outside the camera rectangles are black and not left
    // over from an older frame.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, dw, dh);
    gl::ClearColor(0, 0, 0, 1);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bool first = true;
    for (Camera* cam : Camera::allCameras()) {
        // Cameras with a target texture do not draw to the window.
        if (cam->targetTexture) continue;
        Rect r = cam->pixelRect();
        RenderFrame frame = CollectFrame(*cam, cam->aspect());
        // Only the first camera clears colour; the ones after it reset depth alone and so draw
        // over the earlier picture.
        w.renderer.DrawFrame(frame, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                             static_cast<int>(r.height), first);
        first = false;
    }
    w.renderer.DrawBatch(Batch2D::Collect(), dw, dh);
    if (w.imgui) {
        // Both backends have to start their frame before the GUI pass, and the pass has to end
        // before its draw data is read.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        gui::detail::BeginPass();
        gui::detail::EndPass();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    // Read before the swap, because the back buffer's contents are undefined afterwards. The
    // picture includes the GUI, and the flag is dropped so that one request gives one capture.
    if (w.capture) {
        gl::Finish();
        w.captured = w.renderer.ReadPixels(dw, dh);
        w.capture = false;
    }
    SDL_GL_SwapWindow(w.window);
    // The swap is part of the measured time, so with vsync on this can include waiting for the
    // display.
    w.drawMs += Ms(SDL_GetPerformanceCounter() - start);
    ++w.draws;
}

// Hooks Present into the engine's render step. The registered flag mirrors whether the engine
// holds this system; OnShutdown clears it, so Close skips the removal and EnsureSystem can add the
// system again.
class WindowSystem final : public EngineSystem {
public:
    bool registered = false;
    void OnRender() override { Present(); }
    void OnShutdown() override { registered = false; }
};
WindowSystem& System() {
    static WindowSystem s;
    return s;
}
// Called from Open and from each PumpEvents, so an engine that was shut down and started again
// under an open window gets its drawing back.
void EnsureSystem() {
    if (W().window && !System().registered) {
        System().registered = true;
        Engine::AddSystem(&System());
    }
}

// Maps an SDL key to the engine's code, or None for keys without one. Letters, digits and function
// keys go by offset: SDLK_c is 2 past SDLK_a and gives KeyCode::A + 2, so those KeyCode ranges
// must stay consecutive.
KeyCode KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        // The back button on Android acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one, while the engine uses 0 left, 1 right, 2
// middle, so subtracting one would not do. Other buttons give -1, which PumpEvents drops.
int MouseButtonOf(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Window points (origin top-left) to screen pixels (origin bottom-left).
Vector2 ToScreen(int x, int y) {
    auto& w = W();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(w.window, &ww, &wh);
    // On high-density displays a point covers several pixels. With a 640 x 360 window and a 1280 x
    // 720 screen, point (100, 50) becomes (200, 720 - 100) = (200, 620). The max guards against
    // dividing by zero.
    float sx = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, ww));
    float sy = static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, wh));
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}

}  // namespace

// Returns true at once when a window is already open, ignoring the new config. Failures after the
// window exists go through Close, which releases what was made so far.
bool Window::Open(const WindowConfig& config) {
    auto& w = W();
    if (w.window) return true;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        Log::Error("Window: cannot start the video system: {0}", std::string(SDL_GetError()));
        return false;
    }
    // These attributes have to be set before the window is created, since they decide its pixel
    // format and the context version.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Sizes below 64 are raised to 64.
    w.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(64, config.width), std::max(64, config.height), flags);
    if (!w.window) {
        Log::Error("Window: cannot create the window: {0}", std::string(SDL_GetError()));
        SDL_Quit();
        return false;
    }
    w.context = SDL_GL_CreateContext(w.window);
    // Entry points can be looked up only once a context is current, which creating it has just
    // brought about.
    if (!w.context || !gl::Load()) {
        Log::Error("Window: no OpenGL 3.3 core context: {0}", std::string(SDL_GetError()));
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    Log::Info("Window: OpenGL {0} on {1}",
              std::string(reinterpret_cast<const char*>(gl::GetString(GL_VERSION))),
              std::string(reinterpret_cast<const char*>(gl::GetString(GL_RENDERER))));
    if (!w.renderer.Init()) {
        Close();
        return false;
    }
    // Handed over only after Init succeeded, so off-screen renders do not reach a renderer without
    // programs.
    SetRenderBackend(&w.renderer);
    // The ImGui backends attach to the current ImGui context, so that has to exist first.
    gui::detail::EnsureContext();
    w.imgui =
        ImGui_ImplSDL2_InitForOpenGL(w.window, w.context) && ImGui_ImplOpenGL3_Init("#version 330 core");
    // Not fatal: w.imgui stays false, and drawing and event handling then skip the GUI.
    if (!w.imgui) Log::Warning("Window: the GUI could not start; GUI windows stay hidden");
    // Sets the real pixel size now, so setup code that runs before the first frame already sees
    // it.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    if (dw > 0 && dh > 0) Screen::SetSize(dw, dh);
    Audio::OpenDevice();
    // Starts the statistics again, as the state outlives a closed window.
    w.frames = w.draws = 0;
    w.frameMs = w.drawMs = 0;
    w.lastCounter = SDL_GetPerformanceCounter();
    EnsureSystem();
    return true;
}

// Takes things down in reverse dependency order, testing most parts first so it also works after a
// partial Open. If the entry points never loaded, the renderer holds no GL names and Shutdown
// makes no GL calls.
void Window::Close() {
    auto& w = W();
    Audio::CloseDevice();
    // The backends free GL objects and use the ImGui context, so they go before both.
    if (w.imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        w.imgui = false;
    }
    gui::detail::DestroyContext();
    if (w.context) {
        // Unhooks the backend before its GL objects go, so no later render is sent to it.
        SetRenderBackend(nullptr);
        w.renderer.Shutdown();
        SDL_GL_DeleteContext(w.context);
        w.context = nullptr;
    }
    if (w.window) {
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
    }
    if (System().registered) {
        Engine::RemoveSystem(&System());
        System().registered = false;
    }
    SDL_Quit();
}

bool Window::isOpen() {
    return W().window != nullptr;
}

// Empties the whole event queue even after a close request, so input that arrived with it is still
// delivered.
bool Window::PumpEvents() {
    auto& w = W();
    if (!w.window) return false;
    EnsureSystem();
    bool keepGoing = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The GUI sees each event before the game, whichever of them ends up using it.
        if (w.imgui) ImGui_ImplSDL2_ProcessEvent(&e);
        const bool guiMouse = w.imgui && gui::WantsMouse();
        const bool guiKeys = w.imgui && gui::WantsKeyboard();
        switch (e.type) {
            case SDL_QUIT:
                keepGoing = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) keepGoing = false;
                break;
            case SDL_MOUSEMOTION:
                Input::InjectMouseMove(ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = MouseButtonOf(e.button.button);
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // A press over the GUI is kept from the game, but a release is passed on;
                // otherwise a button pressed in the game and let go over a GUI window would stay
                // held.
                if (b >= 0 && !(down && guiMouse))
                    Input::InjectMouseButton(b, down, ToScreen(e.button.x, e.button.y));
                break;
            }
            case SDL_MOUSEWHEEL:
                if (!guiMouse)
                    Input::InjectScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Held keys send repeats, which would look like new presses.
                if (e.key.repeat) break;
                bool down = e.type == SDL_KEYDOWN;
                KeyCode k = KeyOf(e.key.keysym.sym);
                // As with the mouse, releases get through even while the GUI has the keyboard.
                if (k != KeyCode::None && !(down && guiKeys)) Input::InjectKey(k, down);
                break;
            }
            default:
                break;
        }
    }
    return keepGoing;
}

void Window::CaptureNextFrame() {
    W().capture = true;
}
const ImageBuffer& Window::lastCapture() {
    return W().captured;
}
// Gives 0 before the first measured frame instead of dividing by zero.
double Window::meanFrameMilliseconds() {
    return W().frames ? W().frameMs / static_cast<double>(W().frames) : 0.0;
}
double Window::meanDrawMilliseconds() {
    return W().draws ? W().drawMs / static_cast<double>(W().draws) : 0.0;
}

bool ParseWindowArgs(int argc, char** argv, WindowRunOptions* o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Checked up front, so the ++i in the branches below cannot run past the arguments.
        if ((a == "--screenshot" || a == "--frames") && i + 1 >= argc) {
            if (error) *error = a + " needs a value";
            return false;
        }
        if (a == "--screenshot") {
            o->screenshot = argv[++i];
        } else if (a == "--frames") {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            // The number must use up the whole text: "12x" stops at the x and is refused. Text
            // without digits parses as 0, and an overflowing number comes back as the largest
            // long, so the range test catches both.
            if (!end || *end || n <= 0 || n > 10000000) {
                if (error) *error = std::string("bad frame count \"") + argv[i] + "\"";
                return false;
            }
            o->frames = static_cast<int>(n);
        }
    }
    // An explicit --frames has already made the count positive and is kept.
    if (!o->screenshot.empty() && o->frames < 0) o->frames = 60;
    return true;
}

int RunWindowed(const WindowRunOptions& o, const std::function<void()>& setup) {
    if (!Engine::initialized()) Engine::Init();
    WindowConfig cfg = o.window;
    if (!o.screenshot.empty()) cfg.vsync = false;  // a capture need not wait for the display
    if (!Window::Open(cfg)) {
        Engine::Shutdown();
        return 1;
    }
    // Runs with the window open, so the screen size and the GL backend are already in place.
    if (setup) setup();
    auto& w = W();
    const bool fixed = !o.screenshot.empty();
    int frame = 0;
    // Restarts the clock after setup, so loading time does not end up in the first step.
    w.lastCounter = SDL_GetPerformanceCounter();
    while (!Application::IsQuitRequested() && (o.frames < 0 || frame < o.frames)) {
        if (!Window::PumpEvents()) break;
        uint64_t now = SDL_GetPerformanceCounter();
        float dt = fixed ? 1.0f / 60.0f : static_cast<float>(Ms(now - w.lastCounter) / 1000.0);
        // The first interval has no frame before it and is left out of the mean: 60 frames give 59
        // intervals.
        if (frame > 0) {
            w.frameMs += Ms(now - w.lastCounter);
            ++w.frames;
        }
        w.lastCounter = now;
        // Asked for before the step, since drawing happens inside it: with 60 frames the request
        // comes at frame index 59.
        if (fixed && frame + 1 == o.frames) Window::CaptureNextFrame();
        Engine::Step(dt);
        ++frame;
    }
    int rc = 0;
    if (!o.screenshot.empty()) {
        // The capture is empty when the loop ended before the last frame, for instance because the
        // window was closed.
        if (w.captured.width() == 0 || !w.captured.WritePng(o.screenshot)) {
            Log::Error("Window: no screenshot written to \"{0}\"", o.screenshot.string());
            rc = 3;
        } else {
            Log::Info("Window: screenshot of frame {0} written to \"{1}\"", frame, o.screenshot.string());
        }
    }
    Log::Info("Window: {0} frames, mean frame time {1:F2} ms, of which drawing {2:F2} ms", frame,
              Window::meanFrameMilliseconds(), Window::meanDrawMilliseconds());
    // The engine goes first, while the window and the GL context still exist.
    Engine::Shutdown();
    Window::Close();
    return rc;
}

void BuildRendererTestScene() {
    auto* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 4, -10});
    camObj->transform()->LookAt({0, 0.5f, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = {0.12f, 0.14f, 0.18f, 1};
    // Gives each object its own material, so setting one colour does not affect the others.
    auto solid = [](const char* name, PrimitiveType type, Vector3 pos, Color color) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(Mesh::Primitive(type));
        auto m = std::make_shared<Material>(std::string(name));
        m->SetColor(color);
        r->SetSharedMaterial(m);
        return go;
    };
    solid("Floor", PrimitiveType::Plane, {0, 0, 0}, {0.45f, 0.45f, 0.45f, 1});
    solid("Red Cube", PrimitiveType::Cube, {-2.5f, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
    solid("Blue Sphere", PrimitiveType::Sphere, {0, 0.5f, 0}, {0.1f, 0.3f, 0.95f, 1});
    solid("Green Capsule", PrimitiveType::Capsule, {2.5f, 1, 0}, {0.1f, 0.8f, 0.2f, 1});
    // Lies at z = 3, beyond the solids as seen from the camera at z = -10, so the blended
    // particles are also tested against mesh depth.
    auto* fx = GameObject::Create("Fountain");
    fx->transform()->SetPosition({0, 1.5f, 3});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->startColor = {1, 0.85f, 0.1f, 1};
    // Alpha runs down to 0, so particles fade out over their life.
    ps->endColor = {1, 0.4f, 0, 0};
    ps->gravity = 3;
    ps->startSpeed = 3;
    // At 40 particles per second, each living 1.2 s, about 48 are alive at once.
    ps->emissionRate = 40;
    ps->startLifetime = 1.2f;
    ps->Play();
}

}  // namespace engine
