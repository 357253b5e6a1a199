// Console scripts: parsing, and a run over the recording GUI (the seam the window uses too).
#include "ConsoleTestSupport.h"
#include "engine/Application.h"
#include "sdk_console/ConsoleScript.h"

namespace console_test {
namespace {

// Checks the script parser by itself, then runs whole scripts over the recording GUI. Run parses
// the text and hands the lines to a runner wired to the fixture's clock and window count. In each
// pass the runner acts first, the console draws, the runner looks at the result, and a test's
// onPass_ hook may then answer the plugin or move the clock. Tests judge a run by its exit code
// and by the log. StartLoggedIn has to come before Run, because it builds the screens that the
// passes draw.
TEST(ConsoleScriptParse, CommandsArgumentsAndBadLines) {
    std::vector<ConsoleScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseConsoleScript("# a comment\n\npress  Show Notice \nwait-idle\nwait-idle 2.5\nscreen 9\n"
                                   "deeplink 700001 event/open\nexpect-log Close Notice : {\n",
                                   &lines, &error))
        << error;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[0].verb, "press");
    EXPECT_EQ(lines[0].arg, "Show Notice");
    EXPECT_EQ(lines[5].arg, "Close Notice : {");

    struct Bad {
        const char* text;
        const char* reason;
    };
    const Bad bad[] = {
        {"jump 3", "Console script: line 1 failed: unknown command \"jump\""},
        {"press", "Console script: line 1 failed: press needs an argument"},
        {"\nscreen 3", "Console script: line 2 failed: \"3\" is no screen number"},
        {"wait-idle soon", "Console script: line 1 failed: \"soon\" is not a number of seconds"},
        {"deeplink path", "Console script: line 1 failed: deeplink needs an account number and a path"},
        {"close-window now", "Console script: line 1 failed: close-window takes no argument"},
    };
    // The same lines and error objects serve every row, so each failed parse has to replace the
    // error text of the one before.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        EXPECT_FALSE(ParseConsoleScript(b.text, &lines, &error));
        EXPECT_EQ(error, b.reason);
    }
}

class ConsoleScriptRun : public ConsoleTest {
protected:
    // Runs passes until the script ends; its exit code.
    int Run(const std::string& text, int maxPasses = 400) {
        std::vector<ConsoleScriptLine> lines;
        std::string error;
        EXPECT_TRUE(ParseConsoleScript(text, &lines, &error)) << error;
        ConsoleScriptRunner::Hooks hooks;
        hooks.clock = [this] { return now_; };
        hooks.openWindows = [this] { return windows_; };
        // The post-decrement yields the old count: with 2 windows open this returns true and
        // leaves 1. At 0 the left side stops it, so the count never goes below zero.
        hooks.closeNewestWindow = [this] { return windows_ > 0 && windows_--; };
        ConsoleScriptRunner runner(std::move(lines), hooks);
        // The quit state belongs to the whole application, so it is cleared on both sides of a run
        // to keep one run from affecting the next.
        engine::Application::ResetQuit();
        for (int i = 0; i < maxPasses && !runner.finished(); ++i) {
            runner.BeforePass(gui_);
            RunConsolePass(gui_);
            runner.AfterPass(gui_);
            // Runs after the runner has looked at the pass, so whatever the hook delivers or moves
            // counts from the next pass on.
            if (onPass_) onPass_();
        }
        runner.Stop();
        engine::Application::ResetQuit();
        return runner.exitCode();
    }
    int windows_ = 0;
    std::function<void()> onPass_;
    bool answered_ = false;
};

TEST_F(ConsoleScriptRun, PressesTypesWaitsAndChecksTheLog) {
    StartLoggedIn();
    onPass_ = [this] {
        // The plugin answers whatever the push screen asked.
        if (Utils::RequestedAPI() && Called("registDevice") && !answered_) {
            answered_ = true;
            Deliver(TenzaReceiver::RegistDevice, Answer(1, 1, 0, R"(,"memo":"registered")"));
        }
    };
    EXPECT_EQ(Run("press Push\nexpect-enabled Regist Device\npress Regist Device\nwait-idle\n"
                  "expect-log registered\npress Return Main\npress LOG\ntype hello log\npress Game Log API\n"
                  "expect-disabled SDK Initialize\n"),
              1);  // the last line looks at the log screen, where that button is not drawn
    EXPECT_TRUE(log_.Contains("Console script: line 10 failed: no control \"SDK Initialize\" on the shown screen"));
    EXPECT_EQ(main_->GetComponent<LogScreen>()->strSendLog, "hello log");
    const auto* call = LastCall("writeGameLog");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args, (platform::JavaArgs{sdk_test::S("hello log"), sdk_test::S("PrimaryKey"),
                                              sdk_test::S("SecondaryKey")}));
    EXPECT_TRUE(log_.Contains("Console script: line 1: press Push"));

    log_.Clear();
    // The screen outlives a run: the first script ended on the log screen, so this one has to go
    // back to the main screen first.
    EXPECT_EQ(Run("press Return Main\nexpect-disabled SDK Initialize\nexpect-enabled Device Info\n"), 0);
    EXPECT_TRUE(log_.Contains("Console script: passed 3 lines"));
}

TEST_F(ConsoleScriptRun, FailuresNameTheirLine) {
    StartLoggedIn();
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"press Nowhere", "line 1 failed: no control \"Nowhere\" on the shown screen"},
        {"expect-enabled SDK Initialize", "line 1 failed: \"SDK Initialize\" is disabled"},
        {"press SDK Initialize", "line 1 failed: \"SDK Initialize\" is disabled"},
        {"expect-log never written", "line 1 failed: no log line with \"never written\" since the last expect-log"},
        {"close-window", "line 1 failed: no content window is open"},
        {"type text", "line 1 failed: no text area on the shown screen"},
        {"press Push\npress Regist Device\nwait-idle 3", "line 3 failed: still busy when the wait ended"},
    };
    // At 0.25 seconds a pass, a wait of 3 seconds runs out after about 12 passes, far below the
    // limit of 400.
    onPass_ = [this] { now_ += 0.25; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Cases can leave another screen up or a request pending, so each starts from the main
        // screen with the request flag reset.
        mainScreen_->CurrentScreen = Status::MainScreen;
        Utils::Reset();
        Utils::SetClock([this] { return now_; });
        EXPECT_EQ(Run(c.script), 1);
        EXPECT_TRUE(log_.Contains(std::string("Console script: ") + c.failure));
    }
    // A script's own echo never satisfies its expect-log.
    EXPECT_EQ(Run("expect-log expect-log"), 1);
}

TEST_F(ConsoleScriptRun, WaitIdleWaitsForContentWindows) {
    StartLoggedIn();
    windows_ = 2;
    onPass_ = [this] { now_ += 0.25; };
    // One of the two windows stays open, so the one-second wait runs out. Below, the only window
    // is closed and the script gets past the wait.
    EXPECT_EQ(Run("close-window\nwait-idle 1\n"), 1);
    windows_ = 1;
    EXPECT_EQ(Run("close-window\nwait-idle 1\nscreen 9\nexpect-enabled Set Achievement Percentage\n"), 0);
    EXPECT_EQ(mainScreen_->CurrentScreen, Status::GameCenterScreen);
}

}  // namespace
}  // namespace console_test
