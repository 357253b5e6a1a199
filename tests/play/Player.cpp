/*
 * Runs the real game inside a test process and operates it through injected mouse and keyboard
 * input. Start puts the process-wide state in order, brings up the engine and hands over to the
 * game; from then on time moves only when Step runs a frame, and every wait is built on Until,
 * which checks a condition between frames. Taps and drags turn a scene object or point into screen
 * coordinates, inject input, and run frames until the event system reports it. Stop undoes Start
 * and resets the in-memory data, so one process can play several runs in sequence.
 */
#include "play/Player.h"

#include <cmath>
#include <cstdlib>
#include <thread>

#include "app/AppMain.h"
#include "app/ButtonEscape.h"
#include "app/SceneLoader.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "devtools/DevtoolsTypes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/Services.h"
#include "stage/StageTypes.h"

namespace play_test {

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Frames a press or a release may take to reach the event system.
constexpr int kPointerFrames = 30;
// The same 1/60 s in whole clock ticks, so that multiples of it can be added to a steady_clock
// time point.
const auto kPaceFrame =
    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 60.0));

// The libraries' types and the process-wide services, once per process as the program does.
void SetUpLibrariesOnce() {
    // The initialiser of a function-local static runs once per process, so a second Start skips
    // the registration.
    static const bool done = [] {
        BattleGame::SetUpStageLibraries();
        BattleGame::RegisterDevtoolsTypes();
        return true;
    }();
    (void)done;
}

// Each component may differ by less than half a unit, so rounding noise between two frames does
// not count as movement.
bool SameRect(const engine::Rect& a, const engine::Rect& b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f && std::abs(a.width - b.width) < 0.5f &&
           std::abs(a.height - b.height) < 0.5f;
}

// Scales the canvas rectangle by the root canvas's factor: x 100 and width 40 at scale 1.5 become
// 150 and 60. Without an object or a RectTransform it returns false and leaves `out` untouched.
bool ScreenRect(GameObject* go, engine::Rect* out) {
    engine::RectTransform* rt = go ? engine::RectTransform::Of(go) : nullptr;
    if (!rt) return false;
    engine::Canvas* root = rt->rootCanvas();
    const float scale = root ? root->scaleFactor() : 1.0f;
    const engine::Rect r = rt->canvasRect();
    *out = engine::Rect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    return true;
}

// No loader instance counts as nothing showing.
bool LoaderShowing() {
    BattleGame::SceneLoader* loader = BattleGame::SceneLoader::TryInstance();
    return loader && (loader->IsVisible() || loader->IsLoading());
}

// Walks from the object up to its root, putting each name in front, which gives the
// "/Root/child/leaf" form that Find accepts.
std::string Describe(GameObject* go) {
    std::string path;
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        path = "/" + t->gameObject()->name() + path;
    return path.empty() ? "<none>" : path;
}

}  // namespace

std::string Grouped(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: for 12345 that is at i = 2,
        // with 3 left, giving 12,345. The i > 0 test keeps 123 from becoming ,123.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

// The data directory goes into the environment before the preferences are reloaded and the
// services installed, so anything they read from it belongs to this player. The game itself is
// started last, once engine and input are reset.
void Player::Start(std::uint32_t seed) {
    SetUpLibrariesOnce();
    ::setenv("BATTLEGAME_DATA_DIR", dataDir_.c_str(), 1);
    engine::Application::SetPersistentDataPath({});
    engine::Prefs::SetFilePath({});
    engine::Prefs::Reload();
    BattleGame::InstallServices();
    engine::EngineConfig config;
    config.seed = seed;
    engine::Engine::Init(config);
    engine::Application::ResetQuit();
    engine::EventSystem::UseEngineInput();
    engine::Input::Reset();
    // Frame numbers begin again with the engine: a claim of the last run's frame must not count.
    BattleGame::ButtonEscape::ForgetEscapeClaim();
    running_ = true;
    pacing_ = true;
    pacedFrames_ = 0;
    BattleGame::StartGame();
}

void Player::Stop() {
    // Makes a repeated call harmless; the destructor calls Stop again after an explicit one.
    if (!running_) return;
    running_ = false;
    BattleGame::UninstallServices();
    engine::Engine::Shutdown();
    // A new process would start from nothing but the files.
    BattleGame::GameDataGenerator().Unload();
    // The shared save object outlives the run, so it is overwritten in place with the contents of
    // a newly constructed one.
    BattleGame::GameSaveData::Data().OverwriteFromJson(BattleGame::GameSaveData().ToJson());
    engine::Prefs::Reload();
    engine::Application::ResetQuit();
}

void Player::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (pacing_) {
            // Once the game has started or failed to start, pacing stays off until the next Start,
            // and later frames run as fast as they can.
            pacing_ = !BattleGame::IsGameStarted() && !BattleGame::HasStartFailed();
            if (pacing_) {
                const auto now = std::chrono::steady_clock::now();
                if (pacedFrames_ == 0) paceStart_ = now;
                ++pacedFrames_;
                // Deadlines count from the first paced frame, not the previous one, so one slow
                // frame does not delay all that follow: frame 60 is due one second after the
                // start. A deadline already past does not sleep.
                std::this_thread::sleep_until(paceStart_ + pacedFrames_ * kPaceFrame);
            }
        }
        engine::Engine::Step(kFrame);
    }
}

bool Player::Until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Step();
    }
    // A last check after the last frame, so a condition met by that frame still counts; with
    // `frames` 0 the condition is checked once and nothing runs.
    return done();
}

::testing::AssertionResult Player::UntilActive(std::string_view path, int frames) {
    if (Until([&] { return IsActive(path); }, frames)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << path << "\" is not active after " << frames << " frames";
}

::testing::AssertionResult Player::UntilLoaded(int frames) {
    if (Until([] { return !LoaderShowing(); }, frames)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the loading screen still shows after " << frames << " frames";
}

GameObject* Player::Find(std::string_view path) {
    // Must come first, because front() on an empty view is undefined.
    if (path.empty()) return nullptr;
    if (path.front() != '/') return GameObject::Find(path);
    return GameObject::FindRootPath(path);
}

bool Player::IsActive(std::string_view path) {
    GameObject* go = Find(path);
    return go && go->activeInHierarchy();
}

std::string Player::TextOf(GameObject* go) {
    if (!go) return "<none>";
    // The object's own text wins over a descendant's.
    engine::Text* t = go->GetComponent<engine::Text>();
    if (!t) t = go->GetComponentInChildren<engine::Text>(true);
    return t ? t->text : "<none>";
}

std::string Player::TextOf(std::string_view path) {
    return TextOf(Find(path));
}

bool Player::ScreenCenter(GameObject* go, Vector2* out) {
    engine::Rect r;
    if (!ScreenRect(go, &r)) return false;
    *out = r.center();
    return true;
}

// A hit on a child, such as a button's label, counts, while an unrelated element lying on top
// makes this false. `go` must not be null.
bool Player::ReachesPress(GameObject* go, const Vector2& screen) {
    GameObject* hit = engine::EventSystem::Raycast(screen);
    return hit && hit->transform()->IsChildOf(go->transform());
}

::testing::AssertionResult Player::Tap(GameObject* go, int frames) {
    if (!go) return ::testing::AssertionFailure() << "no object to tap";
    const std::string name = Describe(go);
    engine::Rect last;
    bool hasLast = false;
    Vector2 at;
    // The lambda runs once before each frame and keeps the previous rectangle in `last`. Holding
    // still needs two measurements, so even an element that is ready at once costs one frame.
    const bool ready = Until(
        [&] {
            if (!go->activeInHierarchy()) return false;
            if (auto* button = go->GetComponent<engine::Button>(); button && !button->IsInteractable()) return false;
            engine::Rect r;
            if (!ScreenRect(go, &r)) return false;
            const bool still = hasLast && SameRect(r, last);
            last = r;
            hasLast = true;
            at = r.center();
            return still && ReachesPress(go, at);
        },
        frames);
    if (!ready) {
        // Looks up what covers the last measured centre, for the failure message; an element that
        // was never measured has no centre to test.
        GameObject* hit = hasLast ? engine::EventSystem::Raycast(at) : nullptr;
        return ::testing::AssertionFailure() << name << " could not be tapped within " << frames << " frames"
                                             << (go->activeInHierarchy() ? "" : " (not active)")
                                             << "; a press at its centre reaches " << Describe(hit);
    }
    engine::Input::InjectMouseMove(at);
    engine::Input::InjectMouseButton(0, true, at);
    // The release is injected only after the press has been seen, so the two cannot fall into the
    // same frame and go unnoticed.
    if (!Until([] { return engine::EventSystem::pointerPressed(); }, kPointerFrames))
        return ::testing::AssertionFailure() << "the press on " << name << " did not reach the event system";
    engine::Input::InjectMouseButton(0, false, at);
    if (!Until([] { return !engine::EventSystem::pointerPressed(); }, kPointerFrames))
        return ::testing::AssertionFailure() << "the release on " << name << " did not reach the event system";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Player::Tap(std::string_view path, int frames) {
    GameObject* go = nullptr;
    // Finding the object and tapping it each get the full allowance, so the call may run up to
    // twice `frames`, plus the pointer waits.
    if (!Until([&] { return (go = Find(path)) != nullptr; }, frames))
        return ::testing::AssertionFailure() << "no object \"" << path << "\"";
    return Tap(go, frames);
}

::testing::AssertionResult Player::Drag(const Vector2& from, const Vector2& to, int steps) {
    engine::Input::InjectMouseMove(from);
    engine::Input::InjectMouseButton(0, true, from);
    if (!Until([] { return engine::EventSystem::pointerPressed(); }, kPointerFrames))
        return ::testing::AssertionFailure() << "the press at (" << from.x << ", " << from.y
                                             << ") did not reach the event system";
    for (int i = 1; i <= steps; ++i) {
        // One move per frame, so the drag is seen as a path and not a jump. With 12 steps the
        // first move covers 1/12 of the way and the last, at 12/12, lands on `to` before the
        // release.
        engine::Input::InjectMouseMove(from + (to - from) * (static_cast<float>(i) / steps));
        Step();
    }
    engine::Input::InjectMouseButton(0, false, to);
    if (!Until([] { return !engine::EventSystem::pointerPressed(); }, kPointerFrames))
        return ::testing::AssertionFailure() << "the release at (" << to.x << ", " << to.y
                                             << ") did not reach the event system";
    return ::testing::AssertionSuccess();
}

// The key is down for one frame and up for the next, so calling this twice gives two separate
// presses.
void Player::Key(engine::KeyCode key) {
    engine::Input::InjectKey(key, true);
    Step();
    engine::Input::InjectKey(key, false);
    Step();
}

}  // namespace play_test
