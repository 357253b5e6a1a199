#pragma once
// Console scripts (`--console-script FILE`): one command a line, the rest of the line its
// argument; `#` starts a comment.
//   press <label>            the control of that label on the shown screen, in the next pass
//   expect-enabled <label>   expect-disabled <label>
//   type <text>              into the shown text area
//   wait-idle [seconds]      until no request waits for its answer (flagged or not) and no content
//                            window is open (at most 15 s)
//   close-window             the newest content window (waiting up to 15 s for one to open)
//   screen <number>          sets MainScreen::CurrentScreen
//   scenario <name>          the simulated plugin's scenario
//   deeplink <account> <path>   a deep link from outside; waits (up to 15 s) until it arrives
//   expect-log <text>        a log line containing it since the last expect-log
//   screenshot <file>        the window's frame as a PNG (headless: skipped)
// Every command starts after a pass of its own, so it sees what the previous one changed. Each
// logs "Console script: line N: <line>"; the end logs "Console script: passed N lines" or
// "Console script: line N failed: <reason>".
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sdk_console/ConsoleGui.h"

namespace BattleGame {

inline constexpr double kConsoleWaitIdleSeconds = 15.0;

struct ConsoleScriptLine {
    int line = 0;  // in the file, from 1
    std::string text;
    std::string verb;
    std::string arg;
};

// False with the reason in `error` ("Console script: line N failed: ...") for an unknown command
// or a bad argument.
bool ParseConsoleScript(std::string_view text, std::vector<ConsoleScriptLine>* out, std::string* error);

class ConsoleScriptRunner {
public:
    struct Hooks {
        std::function<bool(const std::string& name, std::string* why)> scenario;
        std::function<bool(int account, const std::string& path, std::string* why)> deepLink;
        std::function<int()> openWindows;
        std::function<bool()> closeNewestWindow;
        // Empty: headless, screenshots are skipped. Asked again on later passes until it returns
        // true (written) or false with `why`.
        std::function<bool(const std::string& file, int passesSinceAsked, bool* done, std::string* why)> screenshot;
        std::function<double()> clock;  // real seconds; steady clock when empty
    };

    ConsoleScriptRunner(std::vector<ConsoleScriptLine> lines, Hooks hooks);
    ~ConsoleScriptRunner();
    ConsoleScriptRunner(const ConsoleScriptRunner&) = delete;
    ConsoleScriptRunner& operator=(const ConsoleScriptRunner&) = delete;

    // Around every console pass through `gui`.
    void BeforePass(RecordingConsoleGui& gui);
    void AfterPass(RecordingConsoleGui& gui);
    // The console is stopping: a script whose last command has run passes, any other fails.
    void Stop();

    bool finished() const { return finished_; }
    int exitCode() const { return finished_ && !failed_ ? 0 : 1; }

private:
    enum class Wait { None, Press, Type, Idle, CloseWindow, DeepLink, Screenshot };
    void Fail(const std::string& why);
    void Pass();
    void StartNext(RecordingConsoleGui& gui);
    bool SawLog(const std::string& text);
    bool LoggedSinceExpect(const std::string& text);
    double Now() const;

    std::vector<ConsoleScriptLine> lines_;
    Hooks hooks_;
    size_t next_ = 0;
    Wait wait_ = Wait::None;
    const ConsoleScriptLine* current_ = nullptr;
    double deadline_ = 0;
    int passes_ = 0;
    bool finished_ = false, failed_ = false;

    struct LogLines {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<LogLines> log_ = std::make_shared<LogLines>();
    int sink_ = -1;
};

}  // namespace BattleGame
