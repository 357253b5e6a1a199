#include "engine/Log.h"

#include <cstdio>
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
