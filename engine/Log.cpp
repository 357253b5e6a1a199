#include "engine/Log.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

namespace engine {
namespace {

struct LogState {
    std::recursive_mutex mutex;
    std::map<int, std::shared_ptr<Log::Sink>> sinks;  // ordered by id, i.e. by when they were added
    int nextId = 1;
    bool toStderr = true;
    std::ofstream file;
};

LogState& State() {
    // Never destroyed: lines may still be logged while other statics are torn down.
    static LogState* state = new LogState();
    return *state;
}

thread_local int dispatchDepth = 0;

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the byte there does not start
// one (overlong forms, surrogates and code points past U+10FFFF are not valid).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = at(i);
    std::size_t n = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - i < n) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "[W] ";
        case LogLevel::Error:
            return "[E] ";
        default:
            return "[I] ";
    }
}

}  // namespace

std::string ForLog(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() < kLogTextCap ? text.size() : kLogTextCap);
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t n = 1;
        std::string_view piece;
        char escaped[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
        if (b >= 0x20 && b < 0x7F) {
            piece = text.substr(i, 1);
        } else if (b >= 0x80 && (n = Utf8Length(text, i)) > 0) {
            piece = text.substr(i, n);
        } else {
            n = 1;
            piece = std::string_view(escaped, sizeof escaped);
        }
        // Whole characters and whole escapes only, so the cut never leaves a broken sequence.
        if (out.size() + piece.size() > kLogTextCap) {
            out += " ... (" + std::to_string(text.size()) + " bytes)";
            return out;
        }
        out += piece;
        i += n;
    }
    return out;
}

std::string CallStack(int skipFrames) {
    constexpr int kShown = 10;
    constexpr int kMaxSkipped = 64;
    const int skip = skipFrames > 0 ? skipFrames : 0;
    if (skip > kMaxSkipped) return {};
    void* frames[kMaxSkipped + kShown + 4];
    const int n = backtrace(frames, skip + kShown + 4);
    // The caller's frame is the one this function returns to; counting from it stays right when a
    // sanitizer's wrapper of backtrace adds frames of its own in front.
    void* const caller = __builtin_return_address(0);
    int first = 1;
    for (int i = 0; i < n && i < 4; ++i)
        if (frames[i] == caller) first = i;
    first += skip;
    char** symbols = backtrace_symbols(frames, n);
    std::string out;
    if (!symbols) return out;
    for (int i = first; i < n && i < first + kShown; ++i) {
        if (!out.empty()) out += " < ";
        out += symbols[i];
    }
    std::free(symbols);
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::string line = Prefix(level);
    line += text;
    line.push_back('\n');
    if (s.toStderr) std::fputs(line.c_str(), stderr);
    if (s.file.is_open()) {
        s.file << line;
        s.file.flush();
    }
    if (dispatchDepth > 0 || s.sinks.empty()) return;

    // A copy, so a sink may add or remove sinks while the line is delivered.
    std::vector<std::shared_ptr<Sink>> sinks;
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    const std::string message(text);
    ++dispatchDepth;
    for (auto& sink : sinks) {
        if (*sink) (*sink)(level, message);
    }
    --dispatchDepth;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.sinks.emplace(id, std::make_shared<Sink>(std::move(sink)));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetStderr(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

void Log::SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.file.clear();
    if (path.empty()) return;
    s.file.open(path, std::ios::out | std::ios::app | std::ios::binary);
    if (!s.file.is_open()) Warning("Log: cannot open log file {0}", path.string());
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](LogLevel level, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(level, text);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}

bool LogCapture::Contains(std::string_view substring) const {
    return Count(substring) > 0;
}

int LogCapture::Count(std::string_view substring) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [level, text] : lines_) {
        if (text.find(substring) != std::string::npos) ++count;
    }
    return count;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
