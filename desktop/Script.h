#pragma once
// Script files (`--script FILE`): one command a line, `#` starts a comment. Commands so far:
//   wait N       N frames
//   click NAME   Click() of an active, interactable button, or a toggle's flip
// NAME is a path from a root object when it starts with "/" (inactive objects on the way
// included), else the first active object so named. Each line logs "script: L: <line>"; a failure
// logs "script: line L failed: <why>"; the end logs "script: done, N lines".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace desktop {

struct ScriptCommand {
    int line = 0;      // in the file, from 1
    std::string text;  // the line as written (trimmed)
    std::string verb;
    std::string name;  // click
    int frames = 0;    // wait
};

// False with "script: line L failed: <why>" in `error` for an unknown command or a bad argument.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* out, std::string* error);

// Runs the commands one after another in the render step of each frame (so the frame's starts and
// updates have run), from the first frame in which `ready` is true.
class ScriptRunner final : public engine::EngineSystem {
public:
    ScriptRunner(std::vector<ScriptCommand> commands, std::function<bool()> ready, bool quitAtEnd);
    // Registers with the running engine.
    void Begin();

    void OnRender() override;

    bool finished() const { return finished_; }
    bool failed() const { return failed_; }

private:
    bool Run(const ScriptCommand& command, std::string* why);
    void End(bool failed);

    std::vector<ScriptCommand> commands_;
    std::function<bool()> ready_;
    bool quitAtEnd_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace desktop
