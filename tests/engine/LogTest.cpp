/*
 * Drives the process-wide log through its static calls and reads the result back from a capture, a
 * sink or a file. Sinks, the stderr switch and the log file are shared by the whole process, so
 * tests that switch off stderr or add sinks undo it before they end. The later tests cover ForLog,
 * which turns raw bytes into printable text of limited length, and CallStack, whose one-line
 * result is split into frames by a local helper.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(LogTest, CaptureRecordsLevelsAndFormatting) {
    LogCapture capture;
    // Without arguments the text is not treated as a format, so {0} and {braces} come through as
    // written.
    Log::Info("plain {0} {braces} stay");
    Log::Warning("hp={0} of {1}", 3, 10);
    Log::Error("{0:N0} gems", 12345);
    // Fatal on failure, because the lines below index the first three entries.
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0], std::make_pair(LogLevel::Info, std::string("plain {0} {braces} stay")));
    EXPECT_EQ(capture.lines()[1], std::make_pair(LogLevel::Warning, std::string("hp=3 of 10")));
    EXPECT_EQ(capture.lines()[2], std::make_pair(LogLevel::Error, std::string("12,345 gems")));
    EXPECT_TRUE(capture.Contains("of 10"));
    EXPECT_FALSE(capture.Contains("of 11"));
    // Count counts lines, not occurrences: the first line has two of the letter, the third has
    // one, and the result is 2.
    EXPECT_EQ(capture.Count("s"), 2);
    capture.Clear();
    EXPECT_TRUE(capture.lines().empty());
}

TEST(LogTest, SinksRunInOrderUntilRemoved) {
    std::vector<std::string> seen;
    // The sinks hold a reference to `seen`, so both are removed before it goes out of scope.
    const int a = Log::AddSink([&](LogLevel, const std::string& t) { seen.push_back("a:" + t); });
    const int b = Log::AddSink([&](LogLevel, const std::string& t) { seen.push_back("b:" + t); });
    EXPECT_NE(a, b);
    Log::Info("one");
    Log::RemoveSink(a);
    Log::Info("two");
    Log::RemoveSink(b);
    Log::Info("three");
    Log::RemoveSink(12345);  // unknown ids are ignored
    EXPECT_EQ(seen, (std::vector<std::string>{"a:one", "b:one", "b:two"}));

    {
        // The end of the inner capture must unhook that one alone and leave the outer one
        // receiving.
        LogCapture outer;
        { LogCapture inner; }
        Log::Info("after inner");
        EXPECT_TRUE(outer.Contains("after inner"));
    }
}

TEST(LogTest, SinkThatLogsDoesNotLoop) {
    LogCapture capture;
    int calls = 0;
    // Were the inner line passed on to the sinks, this one would call itself without end. It is
    // kept from the capture as well, which sees "outer" alone.
    const int id = Log::AddSink([&](LogLevel, const std::string&) {
        ++calls;
        Log::Warning("from sink");
    });
    Log::Info("outer");
    Log::RemoveSink(id);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Count("from sink"), 0);
    EXPECT_EQ(capture.Count("outer"), 1);
}

TEST(LogTest, LinesFromManyThreadsAllArrive) {
    LogCapture capture;
    Log::SetStderr(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Log::Info("worker {0} line {1}", t, i);
        });
    }
    // Joined before counting, so no thread is still adding lines: 4 threads times 200 lines gives
    // 800.
    for (auto& th : threads) th.join();
    Log::SetStderr(true);
    EXPECT_EQ(capture.Count("worker "), 800);
    EXPECT_EQ(capture.Count("worker 3 line 199"), 1);
}

TEST(LogTest, FileGetsPrefixedLinesAndAppends) {
    // The process id keeps test processes running side by side off each other's file.
    const fs::path file = fs::temp_directory_path() / ("log-test-" + std::to_string(::getpid()) + ".txt");
    fs::remove(file);
    // Existing content, to show that SetFile appends and does not truncate.
    ASSERT_TRUE(engine::WriteFileAtomic(file, "earlier\n"));
    Log::SetStderr(false);
    Log::SetFile(file);
    Log::Info("i");
    Log::Warning("w {0}", 1);
    Log::Error("e");
    // An empty path detaches the file; the next line must not reach it.
    Log::SetFile({});
    Log::Info("not in file");
    Log::SetStderr(true);
    EXPECT_EQ(engine::ReadFile(file), "earlier\n[I] i\n[W] w 1\n[E] e\n");
    fs::remove(file);

    LogCapture capture;
    // A failed open is reported through the log itself, so the capture has to exist first.
    Log::SetFile("/nonexistent-dir/log.txt");
    EXPECT_TRUE(capture.Contains("cannot open log file"));
}

}  // namespace

namespace {

TEST(LogTest, ForLogEscapesBinaryAndCapsLength) {
    const std::string a4096(engine::kLogTextCap, 'a');
    struct Case {
        const char* what;
        std::string text;
        std::string logged;
    };
    // The size in the note is that of the input, while the cap applies to the output. For example,
    // 4094 letters plus a 3-byte character would make 4097, so the character is dropped whole;
    // 4094 plus a 4-byte escape would make 4098, so the escape is dropped, yet the note says 4095.
    // Backslashes pass unescaped. The length 12 keeps the trailing zero byte in the control-byte
    // case.
    const Case cases[] = {
        {"plain text", "gemCount {\"value\":5} \\ ok", "gemCount {\"value\":5} \\ ok"},
        {"valid UTF-8 stays", "이름 Ærø €5 \xF0\x9F\x98\x80", "이름 Ærø €5 \xF0\x9F\x98\x80"},
        {"control bytes", std::string("a\nb\tc\r\x1B[2J\x7F\0", 12), "a\\x0Ab\\x09c\\x0D\\x1B[2J\\x7F\\x00"},
        {"lone continuation and bad lead", "\x80x\xFF\xC1\xBF", "\\x80x\\xFF\\xC1\\xBF"},
        {"overlong, surrogate, past U+10FFFF", "\xE0\x80\xAF\xED\xA0\x80\xF4\x90\x80\x80",
         "\\xE0\\x80\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80"},
        {"cut-off sequence at the end", "ok\xE2\x82", "ok\\xE2\\x82"},
        {"exactly the cap", a4096, a4096},
        {"one byte over", a4096 + "b", a4096 + " ... (4097 bytes)"},
        // No character and no escape is split at the cap.
        {"character across the cap", std::string(4094, 'a') + "\xE2\x82\xAC",
         std::string(4094, 'a') + " ... (4097 bytes)"},
        {"escape across the cap", std::string(4094, 'a') + "\x01",
         std::string(4094, 'a') + " ... (4095 bytes)"},
        {"escapes count toward the cap", std::string(2000, '\x01'),
         [] {
             // Each escape takes 4 bytes, so 1024 of them fill the 4096 exactly.
             std::string s;
             for (int i = 0; i < 1024; ++i) s += "\\x01";
             return s + " ... (2000 bytes)";
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::ForLog(c.text), c.logged) << c.what;
}

// A frame of its own, so the test knows what the first frame of the stack is.
[[gnu::noinline]] std::string StackFromHelper(int skipFrames) {
    std::string stack = engine::CallStack(skipFrames);
    asm volatile("");  // keeps the call from becoming a jump
    return stack;
}

// "a < b" gives {"a", "b"}. The last piece has no separator after it: `end` is then npos, and
// substr cuts the oversized count to the rest of the string. An empty stack gives one empty frame.
std::vector<std::string> Frames(const std::string& stack) {
    std::vector<std::string> frames;
    for (size_t at = 0;;) {
        const size_t end = stack.find(" < ", at);
        frames.push_back(stack.substr(at, end - at));
        if (end == std::string::npos) return frames;
        at = end + 3;
    }
}

TEST(LogTest, CallStackIsOneLineStartingAtTheCaller) {
    const std::string all = StackFromHelper(0);
    EXPECT_EQ(all.find('\n'), std::string::npos);
    const std::vector<std::string> full = Frames(all);
    // Skipping one frame leaves off the helper: the test's frame comes first (called from another
    // place, so it differs), then the same callers.
    const std::vector<std::string> skipped = Frames(StackFromHelper(1));
    // Guards the fixed indexes below; full[0] is the helper, so index n + 1 there matches n in
    // `skipped`.
    ASSERT_GE(full.size(), 4u);
    ASSERT_GE(skipped.size(), 3u);
    EXPECT_NE(full[1], skipped[0]);
    EXPECT_EQ(full[2], skipped[1]);
    EXPECT_EQ(full[3], skipped[2]);
    // Skipping more frames than the stack holds gives an empty string.
    EXPECT_EQ(engine::CallStack(1000), "");
}

}  // namespace
