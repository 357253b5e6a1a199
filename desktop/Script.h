#pragma once
// Script files (`--script FILE`): one command a line, `#` starts a comment.
//   wait N                  N frames
//   until NAME [N]          until NAME is active (at most N frames, default 600)
//   tap NAME                press and release at the centre of NAME's screen rectangle
//   tap-text TEXT           the same on the first active text element showing exactly TEXT
//   drag NAME TO            press on NAME, move in steps, release over TO (an object or x,y,z)
//   key KEY                 press and release a key (Escape, F12, a letter, ...)
//   click NAME              Click() of an active, interactable button, or a toggle's flip
//   expect-active NAME 0/1  fails unless NAME's activity is as given
//   expect-text NAME TEXT   fails unless NAME's text (or its first descendant's) is TEXT
//   expect-log TEXT         fails unless a line containing TEXT was logged since the last expect-log
// NAME is a path from a root object when it starts with "/" (inactive objects on the way
// included), else the first active object so named. Pointer and keys go through engine::Input as
// a mouse and keyboard give them (the event system reads the mouse), so the UI and the 3D
// controls see the same input; an object without a rectangle is placed by the main camera.
// Each line logs "script: L: <line>"; a failure logs "script: line L failed: <why>"; the end logs
// "script: done, N lines".
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/input/Input.h"

namespace desktop {

inline constexpr int kScriptUntilFrames = 600;
// Pointer moves between a drag's press and its release.
inline constexpr int kScriptDragSteps = 10;
// Frames a press or release may take to reach the event system before the command fails.
inline constexpr int kScriptPointerFrames = 30;

struct ScriptCommand {
    int line = 0;      // in the file, from 1
    std::string text;  // the line as written (trimmed)
    std::string verb;
    std::string name;             // until, tap, drag, click, expect-active, expect-text
    std::string target;           // drag: the object to release over (empty: `point`)
    engine::Vector3 point;        // drag: the world point to release over
    std::string value;            // tap-text, expect-text, expect-log
    int frames = 0;               // wait; until's limit
    bool active = false;          // expect-active
    engine::KeyCode key = engine::KeyCode::None;  // key
};

// False with "script: line L failed: <why>" in `error` for an unknown command or a bad argument.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* out, std::string* error);

// Reads and parses a script file. 0, or 2 after one error line (an unreadable file, a bad line):
// such a script never runs.
int LoadScript(const std::string& path, std::vector<ScriptCommand>* out);

// "Escape", "F12", "A" (any letter case), "0".."9", "Return", "Space", ...; None when unknown.
engine::KeyCode ParseKeyName(std::string_view name);

// Runs the commands one after another in the render step of each frame (so the frame's starts and
// updates have run), from the first frame in which `ready` is true. Input commands take several
// frames; the next command runs once the event system has seen the release.
class ScriptRunner final : public engine::EngineSystem {
public:
    ScriptRunner(std::vector<ScriptCommand> commands, std::function<bool()> ready, bool quitAtEnd);
    ~ScriptRunner() override;
    // Registers with the running engine; log lines count for expect-log from here on.
    void Begin();

    void OnRender() override;
    void OnShutdown() override;

    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    // 0 when the script ran to its end, else 1 (a failure, or not at its end: logged).
    int exitCode() const;

    enum class Progress { Done, Again, Failed };

private:
    Progress Start(const ScriptCommand& command, std::string* why);
    void End(bool failed);
    void Say(const std::string& line, bool error);
    bool SawLog(const std::string& text);

    std::vector<ScriptCommand> commands_;
    std::function<bool()> ready_;
    bool quitAtEnd_;
    size_t next_ = 0;
    const ScriptCommand* current_ = nullptr;
    std::function<Progress(std::string*)> pending_;
    bool finished_ = false;
    bool failed_ = false;
    bool registered_ = false;

    struct LogLines {
        std::mutex mutex;
        std::vector<std::string> lines;  // since the last expect-log
    };
    std::shared_ptr<LogLines> log_ = std::make_shared<LogLines>();
    int sink_ = -1;
};

}  // namespace desktop
