/*
 * Collects injected mouse and keyboard events in one queue and turns them into per-frame state
 * that the static getters read. The inject calls only append; the registered engine system drains
 * the queue in arrival order in OnInput, comparing each event with the held state to find presses
 * and releases. Getters never touch the queue, so an event shows up only after the next OnInput.
 * Virtual axes bypass the queue and change at once. All of it lives in the single State returned
 * by S(), which Reset and shutdown replace whole.
 */
#include "engine/input/Input.h"

#include <array>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

struct Queued {
    enum Kind { Move, Button, Scroll, Key } kind;
    int code = 0;
    bool down = false;
    Vector2 v;
    bool hasPosition = false;
};

constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct State {
    std::vector<Queued> queue;
    // The first array holds what is down now; the Down and Up arrays are edges, cleared at the
    // start of each input step. The key arrays work the same way.
    std::array<bool, kButtons> button{}, buttonDown{}, buttonUp{};
    std::array<bool, kKeys> key{}, keyDown{}, keyUp{};
    Vector2 mouse, lastMouse, delta, scroll;
    Vector2 touchStartDelta;
    bool anyDown = false;
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, float, std::less<>> virtualAxes;
    std::set<std::string, std::less<>> warned;
};

State& S() {
    static State s;
    return s;
}

class InputSystem final : public EngineSystem {
public:
    // Cleared on shutdown so that the next injected event adds the system again.
    bool registered = false;
    void OnInput() override {
        auto& s = S();
        s.buttonDown.fill(false);
        s.buttonUp.fill(false);
        s.keyDown.fill(false);
        s.keyUp.fill(false);
        s.anyDown = false;
        // Taken before the queue is applied, so delta spans the whole frame: from x 10, moves to
        // 14 and then 20 give a delta of 10, not 6.
        s.lastMouse = s.mouse;
        s.scroll = {};
        auto queue = std::move(s.queue);
        // A moved-from vector has unspecified contents, so it is emptied explicitly before new
        // events are appended.
        s.queue.clear();
        for (auto& e : queue) {
            switch (e.kind) {
                case Queued::Move:
                    s.mouse = e.v;
                    break;
                case Queued::Button:
                    // The position is applied before the range check, so a button outside 0..2
                    // still moves the mouse.
                    if (e.hasPosition) s.mouse = e.v;
                    if (e.code < 0 || e.code >= kButtons) break;
                    // An edge needs a change of the held state, so a repeated down is not a new
                    // press. A press and release in one batch set both edges and leave the button
                    // up.
                    if (e.down && !s.button[e.code]) s.buttonDown[e.code] = true;
                    if (!e.down && s.button[e.code]) s.buttonUp[e.code] = true;
                    s.button[e.code] = e.down;
                    break;
                case Queued::Scroll:
                    // Several wheel events in one frame add up.
                    s.scroll += e.v;
                    break;
                case Queued::Key:
                    // Code 0 is KeyCode::None; skipping it keeps slot 0 false for good, which K
                    // relies on.
                    if (e.code <= 0 || e.code >= kKeys) break;
                    if (e.down && !s.key[e.code]) {
                        s.keyDown[e.code] = true;
                        s.anyDown = true;
                    }
                    if (!e.down && s.key[e.code]) s.keyUp[e.code] = true;
                    s.key[e.code] = e.down;
                    break;
            }
        }
        s.delta = s.mouse - s.lastMouse;
    }
    void OnShutdown() override {
        registered = false;
        S() = State();
    }
};

// Called by every inject function, so the system joins the engine with the first event. It is a
// static because the engine is handed a pointer to it.
void Ensure() {
    static InputSystem sys;
    if (!sys.registered) {
        sys.registered = true;
        Engine::AddSystem(&sys);
    }
}

bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}
// Maps None and out-of-range codes to 0, which callers read as "no key" or use as the slot that is
// never set.
int K(KeyCode k) {
    int i = static_cast<int>(k);
    return (i > 0 && i < kKeys) ? i : 0;
}

float AxisFromKeys(std::string_view axis, bool* known) {
    auto& s = S();
    auto held = [&](KeyCode k) { return s.key[static_cast<size_t>(K(k))]; };
    *known = true;
    // Opposite keys cancel: D and A together give 1 - 1 = 0.
    if (axis == "Horizontal")
        return (held(KeyCode::RightArrow) || held(KeyCode::D) ? 1.0f : 0.0f) -
               (held(KeyCode::LeftArrow) || held(KeyCode::A) ? 1.0f : 0.0f);
    if (axis == "Vertical")
        return (held(KeyCode::UpArrow) || held(KeyCode::W) ? 1.0f : 0.0f) -
               (held(KeyCode::DownArrow) || held(KeyCode::S) ? 1.0f : 0.0f);
    // Not limited here: a 25 pixel move gives 2.5, which GetAxisRaw returns as is and GetAxis
    // clamps to 1.
    if (axis == "Mouse X") return S().delta.x * 0.1f;
    if (axis == "Mouse Y") return S().delta.y * 0.1f;
    if (axis == "Mouse ScrollWheel") return S().scroll.y * 0.1f;
    *known = false;
    return 0;
}

}  // namespace

bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().button[b];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().buttonDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().buttonUp[b];
}
Vector3 Input::mousePosition() {
    return {S().mouse.x, S().mouse.y, 0};
}
Vector2 Input::mouseDelta() {
    return S().delta;
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}
float Input::pinchDelta() {
    return S().scroll.y;
}

int Input::touchCount() {
    auto& s = S();
    return (s.button[0] || s.buttonUp[0]) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    auto& s = S();
    Touch t;
    // The returned default Touch has phase Began, so callers should check touchCount first.
    if (index != 0 || touchCount() == 0) {
        Log::Warning("Input: no touch {0}", index);
        return t;
    }
    t.position = s.mouse;
    t.deltaPosition = s.delta;
    // The order decides when several apply: a press wins over a release, and both win over
    // movement.
    if (s.buttonDown[0])
        t.phase = TouchPhase::Began;
    else if (s.buttonUp[0])
        t.phase = TouchPhase::Ended;
    else if (s.delta.sqrMagnitude() > 0)
        t.phase = TouchPhase::Moved;
    else
        t.phase = TouchPhase::Stationary;
    return t;
}

bool Input::GetKey(KeyCode k) {
    return K(k) && S().key[K(k)];
}
bool Input::GetKeyDown(KeyCode k) {
    return K(k) && S().keyDown[K(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return K(k) && S().keyUp[K(k)];
}
bool Input::anyKeyDown() {
    return S().anyDown || S().buttonDown[0] || S().buttonDown[1] || S().buttonDown[2];
}

float Input::GetAxisRaw(std::string_view axis) {
    auto& s = S();
    // An override wins over the keys and may use a name that is not built in, which then logs no
    // warning.
    if (auto it = s.virtualAxes.find(axis); it != s.virtualAxes.end()) return it->second;
    bool known = false;
    float v = AxisFromKeys(axis, &known);
    // insert reports true only for a name not seen before, which limits the warning to once per
    // name until the state is reset.
    if (!known && s.warned.insert(std::string(axis)).second)
        Log::Warning("Input: no axis \"{0}\"", std::string(axis));
    return v;
}

float Input::GetAxis(std::string_view axis) {
    return Mathf::Clamp(GetAxisRaw(axis), -1.0f, 1.0f);
}

void Input::SetVirtualAxis(std::string_view axis, float value) {
    S().virtualAxes[std::string(axis)] = Mathf::Clamp(value, -1.0f, 1.0f);
}
void Input::ClearVirtualAxis(std::string_view axis) {
    auto& m = S().virtualAxes;
    if (auto it = m.find(axis); it != m.end()) m.erase(it);
}

void Input::InjectMouseMove(const Vector2& p) {
    Ensure();
    S().queue.push_back({Queued::Move, 0, false, p, true});
}
void Input::InjectMouseButton(int b, bool down) {
    Ensure();
    S().queue.push_back({Queued::Button, b, down, {}, false});
}
void Input::InjectMouseButton(int b, bool down, const Vector2& p) {
    Ensure();
    S().queue.push_back({Queued::Button, b, down, p, true});
}
void Input::InjectScroll(const Vector2& d) {
    Ensure();
    S().queue.push_back({Queued::Scroll, 0, false, d, false});
}
void Input::InjectKey(KeyCode k, bool down) {
    Ensure();
    S().queue.push_back({Queued::Key, static_cast<int>(k), down, {}, false});
}

void Input::Reset() {
    // Virtual axes and the warned names go too. The system's registration is kept outside State
    // and survives.
    S() = State();
}

}  // namespace engine
