/*
 * Parses a console script and plays it against the recorded GUI, starting at most one command per
 * pass. ParseConsoleScript() checks all arguments it can beforehand, and StartNext() relies on
 * that when it converts numbers. A command that can't finish at once sets wait_, and AfterPass()
 * settles that wait before another command starts. A log sink collects lines for expect-log and
 * deeplink. Pass() and Fail() each end the run by asking the application to quit, and the first
 * verdict stands.
 */
#include "sdk_console/ConsoleScript.h"

#include <charconv>
#include <chrono>
#include <set>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "sdk_console/MainScreen.h"
#include "sdk_console/Utils.h"

namespace BattleGame {

namespace {

// The log sink drops lines that begin with this, so every message of the runner has to start with
// it.
constexpr const char* kPrefix = "Console script: ";

// Also strips '\r', so scripts with Windows line ends parse the same. The result is a view into
// the caller's text, not a copy.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole text has to be the number: "5" passes, while "5x", " 5", an empty text and a value too
// big for int fail.
bool ParseInt(std::string_view text, int* out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(std::string_view text, double* out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && *out > 0;
}

// 3 and 4 are not accepted. StartNext() casts the number straight to SampleScreenStatus, so the
// set has to agree with that enum.
bool KnownScreen(int n) {
    static const std::set<int> screens = {0, 1, 2, 5, 6, 7, 8, 9, 10};
    return screens.count(n) > 0;
}

// Looked up by name at each use, so no pointer to the screen is kept between commands. Null when
// the object or its component is absent.
MainScreen* Main() {
    engine::GameObject* main = engine::GameObject::Find(MainScreen::kObjectName);
    return main ? main->GetComponent<MainScreen>() : nullptr;
}

}  // namespace

// Stops at the first bad line and fills `error`; `out` then holds only the commands before it. A
// script of blank lines and comments is valid and gives no commands.
bool ParseConsoleScript(std::string_view text, std::vector<ConsoleScriptLine>* out, std::string* error) {
    out->clear();
    int number = 0;
    // The number == 0 test lets an empty text through once, where it counts as one blank line and
    // ends the loop.
    while (!text.empty() || number == 0) {
        // Blank and comment lines are counted too, so a reported number matches the line in the
        // script file.
        ++number;
        const size_t eol = text.find('\n');
        std::string_view raw = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            if (text.empty()) break;
            continue;
        }
        ConsoleScriptLine cmd;
        cmd.line = number;
        cmd.text = std::string(line);
        // Only the first space splits, so "press Log in" gives the verb "press" and the argument
        // "Log in".
        const size_t space = line.find(' ');
        cmd.verb = std::string(line.substr(0, space));
        cmd.arg = space == std::string_view::npos ? "" : std::string(Trim(line.substr(space + 1)));
        auto bad = [&](const std::string& why) {
            *error = engine::Format("{0}line {1} failed: {2}", kPrefix, number, why);
            return false;
        };
        static const std::set<std::string> needArg = {"press", "expect-enabled", "expect-disabled", "type",
                                                      "scenario", "expect-log", "screenshot"};
        if (needArg.count(cmd.verb)) {
            if (cmd.arg.empty()) return bad(cmd.verb + " needs an argument");
        } else if (cmd.verb == "wait-idle") {
            double s = 0;
            // No argument is fine here: StartNext() then uses kConsoleWaitIdleSeconds.
            if (!cmd.arg.empty() && !ParseSeconds(cmd.arg, &s)) return bad("\"" + cmd.arg + "\" is not a number of seconds");
        } else if (cmd.verb == "close-window") {
            if (!cmd.arg.empty()) return bad("close-window takes no argument");
        } else if (cmd.verb == "screen") {
            int n = 0;
            if (!ParseInt(cmd.arg, &n) || !KnownScreen(n)) return bad("\"" + cmd.arg + "\" is no screen number");
        } else if (cmd.verb == "deeplink") {
            // "3 /shop/item" splits at index 1 into account 3 and path "/shop/item". The argument
            // is already trimmed, so a space in it means that some path follows.
            const size_t sp = cmd.arg.find(' ');
            int account = 0;
            if (sp == std::string::npos || !ParseInt(cmd.arg.substr(0, sp), &account))
                return bad("deeplink needs an account number and a path");
        } else {
            return bad("unknown command \"" + cmd.verb + "\"");
        }
        out->push_back(std::move(cmd));
        if (text.empty()) break;
    }
    return true;
}

ConsoleScriptRunner::ConsoleScriptRunner(std::vector<ConsoleScriptLine> lines, Hooks hooks)
    : lines_(std::move(lines)), hooks_(std::move(hooks)) {
    // The sink captures this pointer instead of the runner itself. The mutex covers lines logged
    // from a thread other than the one running the passes.
    auto log = log_;
    sink_ = engine::Log::AddSink([log](engine::LogLevel, const std::string& line) {
        // The runner's own lines would match their own expect-log.
        if (line.rfind(kPrefix, 0) == 0) return;
        std::lock_guard lock(log->mutex);
        log->lines.push_back(line);
    });
}

ConsoleScriptRunner::~ConsoleScriptRunner() {
    if (sink_ >= 0) engine::Log::RemoveSink(sink_);
}

// The steady clock isn't moved by changes to the system time. ConsoleRun.cpp sets no clock hook,
// so its waits last real seconds even though headless frames step by a fixed 1/60 s.
double ConsoleScriptRunner::Now() const {
    if (hooks_.clock) return hooks_.clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Empties the buffer whether or not the text was found. If "A" and "B" were logged, expect-log A
// passes, but an expect-log B right after it fails unless B is logged again.
bool ConsoleScriptRunner::SawLog(const std::string& text) {
    std::lock_guard lock(log_->mutex);
    bool seen = false;
    for (const auto& line : log_->lines)
        if (line.find(text) != std::string::npos) seen = true;
    log_->lines.clear();
    return seen;
}

// Leaves the buffer alone, so an expect-log after a deeplink can still find the line that ended
// the wait.
bool ConsoleScriptRunner::LoggedSinceExpect(const std::string& text) {
    std::lock_guard lock(log_->mutex);
    for (const auto& line : log_->lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void ConsoleScriptRunner::Fail(const std::string& why) {
    if (finished_) return;
    finished_ = failed_ = true;
    wait_ = Wait::None;
    engine::Log::Error("{0}line {1} failed: {2}", kPrefix, current_ ? current_->line : 0, why);
    engine::Application::Quit();
}

void ConsoleScriptRunner::Pass() {
    if (finished_) return;
    finished_ = true;
    engine::Log::Info("{0}passed {1} lines", kPrefix, lines_.size());
    engine::Application::Quit();
}

// Passes only when each line was started and nothing is awaited, as when the last command made the
// console quit. Any other early stop is a failure.
void ConsoleScriptRunner::Stop() {
    if (finished_) return;
    if (next_ >= lines_.size() && wait_ == Wait::None) Pass();
    else Fail("the console stopped before the script's end");
}

// StartNext() sets the count to 0 for a screenshot, so the hook sees how many passes have begun
// since.
void ConsoleScriptRunner::BeforePass(RecordingConsoleGui&) { ++passes_; }

// A settled wait returns without starting the next command, which then sees a screen drawn after
// the effect. For a press: pass 1 queues the click, pass 2 delivers it, pass 3 starts the next
// line.
void ConsoleScriptRunner::AfterPass(RecordingConsoleGui& gui) {
    if (finished_) return;
    using Outcome = RecordingConsoleGui::Outcome;
    switch (wait_) {
        case Wait::None:
            break;
        case Wait::Press:
            switch (gui.clickOutcome()) {
                case Outcome::Done: wait_ = Wait::None; break;
                case Outcome::Disabled: return Fail("\"" + current_->arg + "\" is disabled");
                case Outcome::NotDrawn:
                case Outcome::None: return Fail("no control \"" + current_->arg + "\" on the shown screen");
            }
            // The next command starts after a pass of its own.
            if (next_ >= lines_.size() && engine::Application::IsQuitRequested()) Pass();
            return;
        case Wait::Type:
            switch (gui.typeOutcome()) {
                case Outcome::Done: wait_ = Wait::None; break;
                case Outcome::Disabled: return Fail("the shown text area is disabled");
                case Outcome::NotDrawn:
                case Outcome::None: return Fail("no text area on the shown screen");
            }
            return;
        case Wait::Idle: {
            // Idle means no API request running, no unflagged waiting and no content window open.
            // It is tested before the deadline, so becoming idle in the very last pass still
            // counts.
            const bool idle = !Utils::RequestedAPI() && Utils::UnflaggedWaiting() == 0 &&
                              (!hooks_.openWindows || hooks_.openWindows() == 0);
            if (idle) {
                wait_ = Wait::None;
                return;
            }
            if (Now() >= deadline_) return Fail("still busy when the wait ended");
            return;
        }
        case Wait::CloseWindow:
            if (hooks_.closeNewestWindow && hooks_.closeNewestWindow()) {
                wait_ = Wait::None;
                return;
            }
            if (Now() >= deadline_) return Fail("no content window is open");
            return;
        case Wait::DeepLink:
            if (LoggedSinceExpect("ReceivedCallBackDeepLink")) {
                wait_ = Wait::None;
                return;
            }
            if (Now() >= deadline_) return Fail("the deep link did not arrive");
            return;
        case Wait::Screenshot: {
            bool done = false;
            std::string why;
            // The hook needs no null test here, because StartNext() enters this wait only when it
            // is set.
            if (!hooks_.screenshot(current_->arg, passes_, &done, &why)) return Fail(why);
            if (done) wait_ = Wait::None;
            return;
        }
    }
    // Only reached with nothing to wait for.
    if (next_ >= lines_.size()) return Pass();
    StartNext(gui);
}

void ConsoleScriptRunner::StartNext(RecordingConsoleGui& gui) {
    // Points into lines_, so that vector must not change while the script runs.
    current_ = &lines_[next_++];
    const ConsoleScriptLine& c = *current_;
    engine::Log::Info("{0}line {1}: {2}", kPrefix, c.line, c.text);
    if (c.verb == "press") {
        gui.Click(c.arg);
        wait_ = Wait::Press;
    } else if (c.verb == "type") {
        gui.Type(c.arg);
        wait_ = Wait::Type;
    } else if (c.verb == "expect-enabled" || c.verb == "expect-disabled") {
        // Find() looks for buttons by default and returns the first drawn. With a disabled "OK"
        // ahead of an enabled one, expect-enabled OK fails although press OK would work.
        const ConsoleControl* control = gui.Find(c.arg);
        if (!control) return Fail("no control \"" + c.arg + "\" on the shown screen");
        const bool wanted = c.verb == "expect-enabled";
        if (control->enabled != wanted) return Fail("\"" + c.arg + "\" is " + (control->enabled ? "enabled" : "disabled"));
    } else if (c.verb == "wait-idle") {
        double seconds = kConsoleWaitIdleSeconds;
        // The result can be ignored, since the parser has already refused bad numbers.
        if (!c.arg.empty()) ParseSeconds(c.arg, &seconds);
        deadline_ = Now() + seconds;
        wait_ = Wait::Idle;
    } else if (c.verb == "close-window") {
        // The plugin opens its windows a little later.
        if (!hooks_.closeNewestWindow || !hooks_.closeNewestWindow()) {
            deadline_ = Now() + kConsoleWaitIdleSeconds;
            wait_ = Wait::CloseWindow;
        }
    } else if (c.verb == "screen") {
        MainScreen* main = Main();
        if (!main) return Fail("no console is running");
        // stoi can't throw here, because the parser let through only known screen numbers.
        main->CurrentScreen = static_cast<MainScreen::SampleScreenStatus>(std::stoi(c.arg));
    } else if (c.verb == "scenario") {
        std::string why;
        if (!hooks_.scenario || !hooks_.scenario(c.arg, &why)) return Fail(why.empty() ? "no simulated plugin" : why);
    } else if (c.verb == "deeplink") {
        const size_t sp = c.arg.find(' ');
        std::string why;
        if (!hooks_.deepLink || !hooks_.deepLink(std::stoi(c.arg.substr(0, sp)), c.arg.substr(sp + 1), &why))
            return Fail(why.empty() ? "no simulated plugin" : why);
        deadline_ = Now() + kConsoleWaitIdleSeconds;
        wait_ = Wait::DeepLink;
    } else if (c.verb == "expect-log") {
        if (!SawLog(c.arg)) return Fail("no log line with \"" + c.arg + "\" since the last expect-log");
    } else if (c.verb == "screenshot") {
        // Skipping keeps one script usable both in a window and headless.
        if (!hooks_.screenshot) {
            engine::Log::Info("{0}screenshot skipped", kPrefix);
            return;
        }
        passes_ = 0;
        wait_ = Wait::Screenshot;
        bool done = false;
        std::string why;
        // This first call, with a count of 0, makes the request; AfterPass() repeats it with 1, 2
        // and so on until done is set.
        if (!hooks_.screenshot(c.arg, passes_, &done, &why)) return Fail(why);
        if (done) wait_ = Wait::None;
    }
}

}  // namespace BattleGame
