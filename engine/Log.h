#pragma once
// The engine's log: info, warning and error lines to stderr, an optional file and any number of
// sinks. Safe to call from any thread.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Text read from a file or received from a peer, as it may go into a log line: control bytes and
// bytes that are not valid UTF-8 become "\xNN" (valid UTF-8 stays as it is), and past
// kLogTextCap bytes of that the rest is left off, followed by " ... (N bytes)" with N the size of
// the whole text. A damaged or hostile file must not flood the log or write raw binary into it.
inline constexpr std::size_t kLogTextCap = 4096;
std::string ForLog(std::string_view text);

// The calling function's callers on one line, innermost first ("a < b < c"), at most 10 frames:
// the caller of CallStack first, after leaving off `skipFrames` more. Empty when the system gives
// no frames.
std::string CallStack(int skipFrames = 0);

class Log {
public:
    // The one-argument forms print the text as it is: braces are not placeholders here.
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <class... A>
    static void Info(std::string_view fmt, const A&... a) {
        Write(LogLevel::Info, Format(fmt, a...));
    }
    template <class... A>
    static void Warning(std::string_view fmt, const A&... a) {
        Write(LogLevel::Warning, Format(fmt, a...));
    }
    template <class... A>
    static void Error(std::string_view fmt, const A&... a) {
        Write(LogLevel::Error, Format(fmt, a...));
    }

    using Sink = std::function<void(LogLevel, const std::string&)>;
    // Sinks are called in the order they were added, under the log's lock. A line logged from
    // inside a sink reaches stderr and the file but no sink, so a sink cannot loop on itself.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderr(bool enabled);
    // Appends to `path` from now on; an empty path closes the file.
    static void SetFile(const std::filesystem::path& path);

private:
    static void Write(LogLevel level, std::string_view text);
};

// Records every line logged while it is alive (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Read it while no other thread is logging; Contains and Count are safe at any time.
    const std::vector<std::pair<LogLevel, std::string>>& lines() const { return lines_; }
    bool Contains(std::string_view substring) const;
    int Count(std::string_view substring) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
    int sinkId_ = 0;
};

}  // namespace engine
