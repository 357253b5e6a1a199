/*
 * Parses test scripts and plays them against the running scene through injected input, direct
 * clicks and checks. ParseScript turns each line into a ScriptCommand and stops at the first bad
 * one, so a script with an error runs none of its lines. ScriptRunner then works from OnRender:
 * Start either settles a command at once or leaves a callback in pending_, which is polled once a
 * frame until it is done or has failed. Commands that need no waiting run one after another in the
 * same frame. The first failure ends the script and requests a quit.
 */
#include "desktop/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace desktop {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Progress = ScriptRunner::Progress;

namespace {

// 1 MiB, the limit handed to ReadFile for a script file.
constexpr size_t kMaxScriptBytes = 1 << 20;

// Set while the runner writes its own lines, which expect-log does not count.
thread_local bool tOwnLine = false;

// Stripping the carriage return lets files with Windows line ends parse like others. The result is
// a view into the input and must not outlive it.
std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The first word and the trimmed rest.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view s) {
    // "drag" style arguments split here: "Unit Slot" gives "Unit" and "Slot". A single word comes
    // back first, with an empty rest.
    s = Trim(s);
    const size_t space = s.find_first_of(" \t");
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), Trim(s.substr(space))};
}

// The trimmed text before the last word, and the last word.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view s) {
    s = Trim(s);
    // "Main Panel 30" gives "Main Panel" and "30". A single word comes back as the last word with
    // nothing before it, which callers use to tell that no name was given.
    const size_t space = s.find_last_of(" \t");
    if (space == std::string_view::npos) return {{}, s};
    return {Trim(s.substr(0, space)), s.substr(space + 1)};
}

// The whole text has to be a number, so "12x" is refused, although out may already hold 12 by
// then. Callers must go by the return value.
bool ParseInt(std::string_view s, int* out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

// from_chars also reads "inf" and "nan", hence the finite check.
bool ParseFloat(std::string_view s, float* out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(*out);
}

// "x,y,z" with three finite numbers.
bool ParsePoint(std::string_view s, Vector3* out) {
    float v[3];
    for (int i = 0; i < 3; ++i) {
        // The third number takes all that is left, so "1,2,3,4" fails on "3,4" rather than losing
        // the extra value.
        const size_t comma = i < 2 ? s.find(',') : s.size();
        if (comma == std::string_view::npos) return false;
        if (!ParseFloat(Trim(s.substr(0, comma)), &v[i])) return false;
        s = i < 2 ? s.substr(comma + 1) : std::string_view();
    }
    *out = {v[0], v[1], v[2]};
    return true;
}

std::string Failure(int line, const std::string& why) {
    return engine::Format("script: line {0} failed: {1}", line, why);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // plain char can give for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// ---- objects on screen ----

// NAME as the scripts use it; an inactive object so named when no active one is (so the failure
// can say "not active" rather than "no object").
GameObject* Resolve(const std::string& name) {
    if (name.empty()) return nullptr;
    // A leading slash goes to the root path lookup alone; the search for inactive objects below
    // applies only to plain names.
    if (name.front() == '/') return GameObject::FindRootPath(name);
    if (GameObject* go = GameObject::Find(name)) return go;
    GameObject* inactive = nullptr;
    GameObject::ForEach(
        [&](GameObject* go) {
            if (go->name() == name) inactive = go;
            return !inactive;
        },
        true);
    return inactive;
}

// Used by the commands that act on an object, which must be active. It gives separate reasons for
// a missing object and an inactive one; the expect commands call Resolve directly instead.
bool ResolveActive(const std::string& name, GameObject** out, std::string* why) {
    GameObject* go = Resolve(name);
    if (!go) {
        *why = engine::Format("no object \"{0}\"", name);
        return false;
    }
    if (!go->activeInHierarchy()) {
        *why = engine::Format("\"{0}\" is not active", name);
        return false;
    }
    *out = go;
    return true;
}

// The edges count as on screen on all four sides.
bool OnScreen(const Vector2& p) {
    const Vector2 size = engine::Canvas::screenSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
}

// The screen point of a world position seen by the main camera.
bool WorldToScreen(const Vector3& world, const std::string& what, Vector2* out, std::string* why) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        *why = engine::Format("no main camera to place {0} on the screen", what);
        return false;
    }
    const Vector3 s = camera->WorldToScreenPoint(world);
    // A point behind the camera can still project to coordinates inside the screen, so the depth
    // is tested as well as the position.
    if (s.z <= 0 || !OnScreen({s.x, s.y})) {
        *why = engine::Format("{0} is off the screen", what);
        return false;
    }
    *out = {s.x, s.y};
    return true;
}

// The centre of the element's screen rectangle; an object without one, through the main camera.
bool ScreenPoint(GameObject* go, const std::string& name, Vector2* out, std::string* why) {
    if (engine::RectTransform* rt = engine::RectTransform::Of(go)) {
        engine::Canvas* root = rt->rootCanvas();
        // Canvas units become pixels through the root canvas's scale: x 100, width 50 and scale 2
        // give a centre of (100 + 25) * 2 = 250. With no root canvas the units are taken as
        // pixels.
        const float scale = root ? root->scaleFactor() : 1.0f;
        const engine::Rect r = rt->canvasRect();
        const Vector2 centre{(r.x + r.width * 0.5f) * scale, (r.y + r.height * 0.5f) * scale};
        if (!OnScreen(centre)) {
            *why = engine::Format("\"{0}\" is off the screen at ({1}, {2})", name, centre.x, centre.y);
            return false;
        }
        *out = centre;
        return true;
    }
    return WorldToScreen(go->transform()->position(), engine::Format("\"{0}\"", name), out, why);
}

// The text must match exactly, case included, and the component has to be enabled on an active
// object. The callback returns false once a match is held.
engine::Text* FirstActiveText(const std::string& text) {
    engine::Text* found = nullptr;
    GameObject::ForEach(
        [&](GameObject* go) {
            auto* t = go->GetComponent<engine::Text>();
            if (t && t->isActiveAndEnabled() && t->text == text) found = t;
            return !found;
        },
        false);
    return found;
}

// The object's own text, else its first active descendant's, else its first descendant's.
engine::Text* TextOf(GameObject* go) {
    if (auto* t = go->GetComponent<engine::Text>()) return t;
    if (auto* t = go->GetComponentInChildren<engine::Text>(false)) return t;
    return go->GetComponentInChildren<engine::Text>(true);
}

// A press, moves and a release along `path` (screen pixels), one step a frame, each waiting until
// the event system has seen the press and the release.
std::function<Progress(std::string*)> Gesture(std::vector<Vector2> path) {
    // Kept behind a shared pointer because the returned function is called once a frame and has to
    // remember its place between calls; copies of the function share it too.
    struct State {
        std::vector<Vector2> path;
        // 0 moves to the start, 1 presses, 2 waits for the press to be seen, 3 moves along the
        // path and releases, 4 waits for the release to be seen.
        int phase = 0;
        // Point 0 is where the press happens, so the moves begin at point 1. A tap's path has only
        // that one point and goes straight from the press to the release.
        size_t next = 1;
        int waited = 0;
    };
    auto s = std::make_shared<State>();
    s->path = std::move(path);
    return [s](std::string* why) {
        switch (s->phase) {
            case 0:  // over the start first, as a mouse would come
                engine::Input::InjectMouseMove(s->path.front());
                s->phase = 1;
                return Progress::Again;
            case 1:
                engine::Input::InjectMouseButton(0, true, s->path.front());
                s->phase = 2;
                return Progress::Again;
            case 2:
                if (!engine::EventSystem::pointerPressed()) {
                    // Gives up on the poll that brings the count to kScriptPointerFrames, so input
                    // that is not picked up fails the line instead of hanging the script.
                    if (++s->waited < kScriptPointerFrames) return Progress::Again;
                    *why = "the press did not reach the event system";
                    return Progress::Failed;
                }
                // The frame that sees the press also sends the first move or, for a tap, the
                // release.
                s->phase = 3;
                [[fallthrough]];
            case 3:
                if (s->next < s->path.size()) {
                    engine::Input::InjectMouseMove(s->path[s->next++]);
                    return Progress::Again;
                }
                engine::Input::InjectMouseButton(0, false, s->path.back());
                s->phase = 4;
                // The release gets a full waiting allowance of its own, whatever the press used
                // up.
                s->waited = 0;
                return Progress::Again;
            default:
                if (engine::EventSystem::pointerPressed()) {
                    if (++s->waited < kScriptPointerFrames) return Progress::Again;
                    *why = "the release did not reach the event system";
                    return Progress::Failed;
                }
                return Progress::Done;
        }
    };
}

struct KeyName {
    const char* name;
    engine::KeyCode code;
};
// Names must be lower case here, since ParseKeyName lowers its input before comparing. "enter" and
// "return" are the same key.
constexpr KeyName kKeyNames[] = {
    {"escape", engine::KeyCode::Escape},         {"return", engine::KeyCode::Return},
    {"enter", engine::KeyCode::Return},          {"space", engine::KeyCode::Space},
    {"backspace", engine::KeyCode::Backspace},   {"tab", engine::KeyCode::Tab},
    {"leftshift", engine::KeyCode::LeftShift},   {"leftcontrol", engine::KeyCode::LeftControl},
    {"leftarrow", engine::KeyCode::LeftArrow},   {"rightarrow", engine::KeyCode::RightArrow},
    {"uparrow", engine::KeyCode::UpArrow},       {"downarrow", engine::KeyCode::DownArrow},
};

}  // namespace

// Matching ignores case. Letters, digits and function keys are computed as offsets, which relies
// on their KeyCode values being consecutive: "c" is A + 2, "7" and "alpha7" are both Alpha0 + 7,
// "f12" is F1 + 11. KeyCode::None means the name is unknown, and ParseScript reports that as an
// error.
engine::KeyCode ParseKeyName(std::string_view name) {
    const std::string key = Lower(name);
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (key[0] - 'a'));
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + (key[0] - '0'));
    if (key.size() == 6 && key.compare(0, 5, "alpha") == 0 && key[5] >= '0' && key[5] <= '9')
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + (key[5] - '0'));
    // A lone "f" has been taken as a letter above. The test on the second character refuses a
    // leading zero, as in "f01".
    if (int f = 0; key.size() >= 2 && key[0] == 'f' && ParseInt(std::string_view(key).substr(1), &f) && f >= 1 &&
                   f <= 12 && key[1] != '0')
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::F1) + (f - 1));
    for (const KeyName& k : kKeyNames)
        if (key == k.name) return k.code;
    return engine::KeyCode::None;
}

// On failure out still holds the commands before the bad line, so callers must drop it when this
// returns false.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* out, std::string* error) {
    out->clear();
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        // With no newline left, find returns npos and min turns that into the end of the text, so
        // a last line without a line end is still read.
        const size_t end = std::min(text.find('\n', start), text.size());
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // the file.
        ++number;
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Cuts at the first hash wherever it stands, so names and texts in a script cannot contain
        // one.
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        ScriptCommand c;
        c.line = number;
        c.text = std::string(line);
        const auto [verbView, arg] = SplitFirst(line);
        c.verb = std::string(verbView);
        // Both helpers return a bool so that a branch can leave with their result; fail fills in
        // the error with the line number and gives false.
        auto fail = [&](const std::string& why) {
            *error = Failure(number, why);
            return false;
        };
        auto needName = [&](std::string_view name) {
            if (name.empty()) return fail(engine::Format("{0} needs an object name", c.verb));
            c.name = std::string(name);
            return true;
        };
        // "wait 0" is accepted and lets the script go on in the same frame.
        if (c.verb == "wait") {
            if (!ParseInt(arg, &c.frames) || c.frames < 0)
                return fail(engine::Format("\"{0}\" is not a frame count", std::string(arg)));
        } else if (c.verb == "until") {
            // A last word that is a number is the frame limit; names may hold spaces.
            auto [head, last] = SplitLast(arg);
            int limit = 0;
            // "until Main Panel 30" waits up to 30 frames for "Main Panel". "until 30" has nothing
            // before the number, so it waits for an object named "30" with the default limit. An
            // object whose name ends in a separate number needs an explicit limit after it, or
            // that number is taken as the limit.
            if (!head.empty() && ParseInt(last, &limit)) {
                if (limit < 1) return fail(engine::Format("\"{0}\" is not a frame count", std::string(last)));
                c.frames = limit;
                if (!needName(head)) return false;
            } else {
                c.frames = kScriptUntilFrames;
                if (!needName(arg)) return false;
            }
        } else if (c.verb == "tap" || c.verb == "click") {
            if (!needName(arg)) return false;
        } else if (c.verb == "tap-text" || c.verb == "expect-log") {
            if (arg.empty()) return fail(engine::Format("{0} needs a text", c.verb));
            c.value = std::string(arg);
        } else if (c.verb == "drag") {
            // Neither end of a drag can hold spaces: the first word is the object, and the rest
            // must be one word.
            auto [from, to] = SplitFirst(arg);
            if (from.empty() || to.empty()) return fail("drag needs an object and a target (an object or x,y,z)");
            if (to.find_first_of(" \t") != std::string_view::npos)
                return fail(engine::Format("\"{0}\" is not one object or x,y,z", std::string(to)));
            c.name = std::string(from);
            // A comma marks a world point. Start tells the two kinds apart by whether target is
            // empty, so target is left unset here.
            if (to.find(',') != std::string_view::npos) {
                if (!ParsePoint(to, &c.point))
                    return fail(engine::Format("\"{0}\" is not a world point x,y,z", std::string(to)));
            } else {
                c.target = std::string(to);
            }
        } else if (c.verb == "key") {
            c.key = ParseKeyName(arg);
            if (c.key == engine::KeyCode::None)
                return fail(engine::Format("\"{0}\" is not a key", std::string(arg)));
        } else if (c.verb == "expect-active") {
            // The flag is the last word, so the name may hold spaces: "expect-active Main Panel
            // 0".
            auto [name, flag] = SplitLast(arg);
            if (flag != "0" && flag != "1")
                return fail(engine::Format("expect-active needs a name and 0 or 1, not \"{0}\"", std::string(arg)));
            c.active = flag == "1";
            if (!needName(name)) return false;
        } else if (c.verb == "expect-text") {
            // Here the name is the first word and the text is the rest, so the name cannot hold
            // spaces unlike in expect-active.
            auto [name, value] = SplitFirst(arg);
            if (!needName(name)) return false;
            c.value = std::string(value);  // empty: the text must be empty
        } else {
            return fail(engine::Format("unknown command \"{0}\"", c.verb));
        }
        out->push_back(std::move(c));
        if (end == text.size()) break;
    }
    return true;
}

// Returns 0 or the exit code 2, after logging a single error line; RunScene passes that code on
// unchanged.
int LoadScript(const std::string& path, std::vector<ScriptCommand>* out) {
    std::string error;
    const auto text = engine::ReadFile(path, &error, kMaxScriptBytes);
    if (!text) {
        engine::Log::Error("--script: cannot read \"{0}\": {1}", path, error);
        return 2;
    }
    if (!ParseScript(*text, out, &error)) {
        engine::Log::Error(error);
        return 2;
    }
    return 0;
}

// ---- the runner ----

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::function<bool()> ready, bool quitAtEnd)
    : commands_(std::move(commands)), ready_(std::move(ready)), quitAtEnd_(quitAtEnd) {}

// Undoes only what is still in place: OnShutdown clears registered_, and sink_ is negative until
// Begin has added one.
ScriptRunner::~ScriptRunner() {
    if (registered_) engine::Engine::RemoveSystem(this);
    if (sink_ >= 0) engine::Log::RemoveSink(sink_);
}

void ScriptRunner::Begin() {
    engine::Engine::AddSystem(this);
    registered_ = true;
    // The check keeps a second Begin from adding another sink, which would record each line twice.
    // The sink holds the shared list and not this runner.
    if (sink_ < 0) {
        // Lines may come from service threads; the list has its own lock.
        std::shared_ptr<LogLines> log = log_;
        sink_ = engine::Log::AddSink([log](engine::LogLevel, const std::string& line) {
            // The runner echoes each command before starting it, so without this an expect-log
            // would find its own text in the echo and pass.
            if (tOwnLine) return;
            std::lock_guard<std::mutex> lock(log->mutex);
            log->lines.push_back(line);
        });
    }
}

// Clearing registered_ keeps the destructor from calling RemoveSystem after the engine has shut
// down. The log sink stays until the destructor.
void ScriptRunner::OnShutdown() {
    registered_ = false;
    pending_ = nullptr;
}

// The flag is per thread, so a line logged by another thread in the meantime is still recorded for
// expect-log.
void ScriptRunner::Say(const std::string& line, bool error) {
    tOwnLine = true;
    if (error)
        engine::Log::Error(line);
    else
        engine::Log::Info(line);
    tOwnLine = false;
}

bool ScriptRunner::SawLog(const std::string& text) {
    std::lock_guard<std::mutex> lock(log_->mutex);
    const bool seen = std::any_of(log_->lines.begin(), log_->lines.end(),
                                  [&](const std::string& line) { return line.find(text) != std::string::npos; });
    // Emptied whether or not the text was found. Two expect-log lines in a row therefore do not
    // see the same output: a line that came before the first check is gone for the second.
    log_->lines.clear();
    return seen;
}

// Called by the engine; does nothing until ready_ gives true and nothing again once the script has
// ended. A callback left from an earlier frame is polled first, and when it is done the next
// commands start in this same frame.
void ScriptRunner::OnRender() {
    if (finished_ || (ready_ && !ready_())) return;
    ready_ = nullptr;  // from now on every frame runs
    std::string why;
    if (pending_) {
        const Progress p = pending_(&why);
        if (p == Progress::Again) return;
        pending_ = nullptr;
        if (p == Progress::Failed) {
            Say(Failure(current_->line, why), true);
            End(true);
            return;
        }
    }
    // Goes on through commands until one has to wait, so a run of checks sees the same frame. An
    // empty script falls through and ends at once.
    while (next_ < commands_.size()) {
        // The pointer is kept for the failure message of a command that fails in a later frame; it
        // stays valid because commands_ is not changed while the script runs.
        current_ = &commands_[next_++];
        Say(engine::Format("script: {0}: {1}", current_->line, current_->text), false);
        const Progress p = Start(*current_, &why);
        if (p == Progress::Failed) {
            Say(Failure(current_->line, why), true);
            End(true);
            return;
        }
        if (p == Progress::Again) return;  // pending_ goes on from the next frame
        pending_ = nullptr;
    }
    // The count is of commands, without blank and comment lines.
    Say(engine::Format("script: done, {0} lines", commands_.size()), false);
    End(false);
}

// Begins one command and gives its first result. A branch that returns Again must have set
// pending_ first, because OnRender polls it from the next frame. Failed comes with the reason in
// why.
Progress ScriptRunner::Start(const ScriptCommand& c, std::string* why) {
    if (c.verb == "wait") {
        if (c.frames == 0) return Progress::Done;
        // The next command starts exactly that many frames later: for "wait 2" the first poll
        // leaves 1 and returns Again, the second reaches 0 and is done.
        auto left = std::make_shared<int>(c.frames);
        pending_ = [left](std::string*) { return --*left > 0 ? Progress::Again : Progress::Done; };
        return Progress::Again;
    }
    if (c.verb == "until") {
        // Looks the name up anew on each poll, so the object may be created, replaced or destroyed
        // while the script waits.
        auto active = [name = c.name] {
            GameObject* go = Resolve(name);
            return go && go->activeInHierarchy();
        };
        if (active()) return Progress::Done;
        auto waited = std::make_shared<int>(0);
        pending_ = [active, waited, name = c.name, limit = c.frames](std::string* why) {
            if (active()) return Progress::Done;
            // With a limit of 3, two polls can return Again and the third fails. An object that
            // turns active on that third frame still passes, since it is tested first.
            if (++*waited < limit) return Progress::Again;
            *why = engine::Format("\"{0}\" is not active after {1} frames", name, limit);
            return Progress::Failed;
        };
        return Progress::Again;
    }
    if (c.verb == "tap" || c.verb == "tap-text" || c.verb == "drag") {
        GameObject* go = nullptr;
        // The name used in messages about the screen point; tap-text has no object name and uses
        // the text it looked for.
        std::string label = c.name;
        if (c.verb == "tap-text") {
            engine::Text* t = FirstActiveText(c.value);
            if (!t) {
                *why = engine::Format("no active text \"{0}\"", c.value);
                return Progress::Failed;
            }
            go = t->gameObject();
            label = c.value;
        } else if (!ResolveActive(c.name, &go, why)) {
            return Progress::Failed;
        }
        Vector2 from;
        // Positions are worked out once, before the press. An object that moves during the gesture
        // is not followed.
        if (!ScreenPoint(go, label, &from, why)) return Progress::Failed;
        std::vector<Vector2> path{from};
        if (c.verb == "drag") {
            Vector2 to;
            if (!c.target.empty()) {
                GameObject* target = nullptr;
                if (!ResolveActive(c.target, &target, why) || !ScreenPoint(target, c.target, &to, why))
                    return Progress::Failed;
            } else if (!WorldToScreen(c.point, engine::Format("({0}, {1}, {2})", c.point.x, c.point.y, c.point.z),
                                      &to, why)) {
                return Progress::Failed;
            }
            // Evenly spaced moves along a straight line; the last has the factor 1 and ends on the
            // target, where the release then happens.
            for (int i = 1; i <= kScriptDragSteps; ++i)
                path.push_back(from + (to - from) * (static_cast<float>(i) / kScriptDragSteps));
        }
        pending_ = Gesture(std::move(path));
        // The first step, moving the pointer over the start, happens in this frame; the press
        // follows in the next one.
        return pending_(why);
    }
    if (c.verb == "key") {
        // Down in this frame, up in the next, finished in the one after, so the game has a frame
        // with the key held before the next command starts.
        engine::Input::InjectKey(c.key, true);
        auto step = std::make_shared<int>(0);
        pending_ = [step, key = c.key](std::string*) {
            if (++*step == 1) {
                engine::Input::InjectKey(key, false);
                return Progress::Again;
            }
            return Progress::Done;
        };
        return Progress::Again;
    }
    // Acts on the control directly, without the pointer, so unlike a tap it needs no place on the
    // screen. The control still has to be active and interactable, and a button is preferred when
    // the object has both kinds.
    if (c.verb == "click") {
        GameObject* go = nullptr;
        if (!ResolveActive(c.name, &go, why)) return Progress::Failed;
        if (auto* button = go->GetComponent<engine::Button>()) {
            if (!button->IsInteractable()) {
                *why = engine::Format("\"{0}\" is not interactable", c.name);
                return Progress::Failed;
            }
            button->Click();
            return Progress::Done;
        }
        if (auto* toggle = go->GetComponent<engine::Toggle>()) {
            if (!toggle->IsInteractable()) {
                *why = engine::Format("\"{0}\" is not interactable", c.name);
                return Progress::Failed;
            }
            // Flips the toggle, so the result depends on its state before the line.
            toggle->SetIsOn(!toggle->isOn());
            return Progress::Done;
        }
        *why = engine::Format("\"{0}\" has no button or toggle", c.name);
        return Progress::Failed;
    }
    if (c.verb == "expect-active") {
        // Resolve also returns inactive objects, which "expect-active NAME 0" needs. A missing
        // object fails with either flag.
        GameObject* go = Resolve(c.name);
        if (!go) {
            *why = engine::Format("no object \"{0}\"", c.name);
            return Progress::Failed;
        }
        if (go->activeInHierarchy() != c.active) {
            *why = engine::Format(c.active ? "\"{0}\" is not active" : "\"{0}\" is active", c.name);
            return Progress::Failed;
        }
        return Progress::Done;
    }
    if (c.verb == "expect-text") {
        GameObject* go = nullptr;
        if (!(go = Resolve(c.name))) {
            *why = engine::Format("no object \"{0}\"", c.name);
            return Progress::Failed;
        }
        // The object may be inactive, as its text is only read. The comparison is exact, and an
        // empty value asks for an empty text.
        engine::Text* t = TextOf(go);
        if (!t) {
            *why = engine::Format("\"{0}\" has no text", c.name);
            return Progress::Failed;
        }
        if (t->text != c.value) {
            *why = engine::Format("\"{0}\" reads \"{1}\", not \"{2}\"", c.name, t->text, c.value);
            return Progress::Failed;
        }
        return Progress::Done;
    }
    if (c.verb == "expect-log") {
        if (!SawLog(c.value)) {
            *why = engine::Format("no log line containing \"{0}\" since the last expect-log", c.value);
            return Progress::Failed;
        }
        return Progress::Done;
    }
    *why = engine::Format("unknown command \"{0}\"", c.verb);
    return Progress::Failed;
}

// A failure quits even when quitAtEnd_ is false; that flag only decides whether a script that
// succeeded ends the run too.
void ScriptRunner::End(bool failed) {
    finished_ = true;
    failed_ = failed;
    pending_ = nullptr;
    if (failed || quitAtEnd_) engine::Application::Quit();
}

// An unfinished script counts as a failure, and the error is logged on each call, so it should be
// asked for once at the end of the run.
int ScriptRunner::exitCode() const {
    if (!finished_) {
        engine::Log::Error("script: not at its end when the frames ran out");
        return 1;
    }
    return failed_ ? 1 : 0;
}

}  // namespace desktop
