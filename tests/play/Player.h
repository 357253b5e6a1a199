#pragma once
// A player's hands on the real program, in this process: the game starts as the program starts
// it (services, "AppLoading", the persistent root, the lobby) over the packaged resources and a
// data directory of its own, frames are a fixed 1/60 s, and everything the game is asked to do
// goes through engine::Input as a mouse and keyboard give it: presses, drags and releases at the
// screen positions of UI elements found by their scene paths, and the back key. Nothing here
// calls a handler of the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/input/Input.h"

namespace play_test {

// A screen step (a panel to show, a button to settle) gives up after this many frames.
inline constexpr int kStepFrames = 60 * 60;

class Player {
public:
    explicit Player(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}
    ~Player() { Stop(); }

    // Starts the engine and the game; the frames before the game has started keep to the wall
    // clock, because the sign-in stand-ins answer in real time.
    void Start(std::uint32_t seed = 1);
    // Shuts the engine down as the program does at exit; what is in memory is dropped, so the
    // next Start reads only what was written to the data directory.
    void Stop();
    bool running() const { return running_; }

    void Step(int frames = 1);
    // Runs frames until `done` holds (checked before each frame); false after `frames` frames.
    bool Until(const std::function<bool()>& done, int frames = kStepFrames);
    // Until the object at `path` is active in the hierarchy.
    ::testing::AssertionResult UntilActive(std::string_view path, int frames = kStepFrames);
    // Frames until no loading screen shows.
    ::testing::AssertionResult UntilLoaded(int frames = kStepFrames);

    // "/Root/child/leaf" from a root object (inactive ones on the way included), else the first
    // active object of that name.
    static engine::GameObject* Find(std::string_view path);
    static bool IsActive(std::string_view path);
    // The text of the object (or of its first descendant with one); "<none>" without one.
    static std::string TextOf(std::string_view path);
    static std::string TextOf(engine::GameObject* go);

    // The centre of a UI element's screen rectangle; false when it has none.
    static bool ScreenCenter(engine::GameObject* go, engine::Vector2* out);
    // A press at that point would reach `go` or one of its descendants.
    static bool ReachesPress(engine::GameObject* go, const engine::Vector2& screen);

    // Waits until the element is active, interactable, holds still and would take a press at its
    // centre, then presses and releases there.
    ::testing::AssertionResult Tap(engine::GameObject* go, int frames = kStepFrames);
    ::testing::AssertionResult Tap(std::string_view path, int frames = kStepFrames);
    // Presses at `from`, moves in `steps` frames and releases at `to`.
    ::testing::AssertionResult Drag(const engine::Vector2& from, const engine::Vector2& to, int steps = 12);
    // Presses and releases a key (Escape is the back key).
    void Key(engine::KeyCode key);

private:
    std::filesystem::path dataDir_;
    bool running_ = false;
    bool pacing_ = false;
    long long pacedFrames_ = 0;
    std::chrono::steady_clock::time_point paceStart_;
};

// "12,345": the lobby's way of showing a count.
std::string Grouped(long long value);

}  // namespace play_test
