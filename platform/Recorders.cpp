/*
 * Turns analytics and attribution calls into JSON lines in a journal file, or keeps them in
 * vectors for reading back, and holds the client installed for each of the two kinds. A
 * journal-backed call builds a JSON object that keeps its keys in insertion order, prints it on
 * one line and appends it under the journal's own lock. A caller reaches a client through
 * Installed, which makes the journal-backed one on first use unless Install has put another there.
 * The memory clients return copies of their vectors, so a reader never holds a reference into
 * guarded data.
 */
#include "platform/Recorders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "platform/AttributionTokens.h"

namespace platform {

namespace {

using Ordered = nlohmann::ordered_json;

std::filesystem::path DirectoryOr(const std::filesystem::path& directory) {
    // Looked up once, while a recorder is being constructed; its journal keeps that path
    // afterwards.
    return directory.empty() ? engine::Application::PersistentDataPath() : directory;
}

std::string Compact(const Ordered& j) {
    // An indent of -1 keeps the text on one line, and line breaks inside strings are escaped, so
    // one object is exactly one journal line. Invalid UTF-8 is replaced instead of making dump
    // throw.
    return j.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

}  // namespace

JsonLinesJournal::JsonLinesJournal(std::filesystem::path file) : file_(std::move(file)) {}

void JsonLinesJournal::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    const std::string text = line + "\n";
    // One write of the whole line to a file opened for appending, so lines never interleave.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && engine::WriteAll(fd, text.data(), text.size());
    const int err = errno;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok && !warned_) {
        warned_ = true;
        engine::Log::Warning("Journal {0} cannot be written ({1}); its lines are lost", file_.string(),
                             std::strerror(err));
    }
}

AnalyticsRecorder::AnalyticsRecorder(const std::filesystem::path& directory)
    : journal_(DirectoryOr(directory) / kAnalyticsJournalFile) {}

void AnalyticsRecorder::SetCurrentScreen(const std::string& name, const std::string& screenClass) {
    journal_.Append(Compact(
        {{"event", "screen_view"}, {"params", {{"screen_name", name}, {"screen_class", screenClass}}}}));
}

void AnalyticsRecorder::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // Starts as an object so that an event without parameters prints {} and not null. A name given
    // twice keeps its first place and takes the later value.
    Ordered params = Ordered::object();
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    journal_.Append(Compact({{"event", name}, {"params", params}}));
}

AttributionRecorder::AttributionRecorder(const std::filesystem::path& directory)
    : journal_(DirectoryOr(directory) / kAttributionJournalFile) {}

void AttributionRecorder::Start(const AttributionStart& config) {
    journal_.Append(Compact({{"event", "start"},
                             {"environment", config.environment},
                             {"log_level", config.logLevel},
                             {"send_in_background", config.sendInBackground},
                             {"event_buffering", config.eventBufferingEnabled},
                             {"launch_deferred_deeplink", config.launchDeferredDeeplink}}));
}

void AttributionRecorder::TrackEvent(const std::string& eventToken,
                                     const PartnerParameters& partnerParameters) {
    Ordered partner = Ordered::object();
    // Two parameters with the same key leave one entry holding the later value, whereas
    // MemoryAttribution keeps the whole list.
    for (const auto& [key, value] : partnerParameters) partner[key] = value;
    journal_.Append(Compact({{"event", AttributionLabelOfToken(eventToken)}, {"partner", partner}}));
}

void MemoryAnalytics::SetCurrentScreen(const std::string& name, const std::string& screenClass) {
    std::lock_guard lock(mutex_);
    screens_.emplace_back(name, screenClass);
}
void MemoryAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    std::lock_guard lock(mutex_);
    events_.push_back({name, parameters});
}
std::vector<MemoryAnalytics::Event> MemoryAnalytics::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}
std::vector<std::pair<std::string, std::string>> MemoryAnalytics::screens() const {
    std::lock_guard lock(mutex_);
    return screens_;
}

void MemoryAttribution::Start(const AttributionStart& config) {
    std::lock_guard lock(mutex_);
    starts_.push_back(config);
}
void MemoryAttribution::TrackEvent(const std::string& eventToken,
                                   const PartnerParameters& partnerParameters) {
    std::lock_guard lock(mutex_);
    events_.push_back({eventToken, partnerParameters});
}
std::vector<AttributionStart> MemoryAttribution::starts() const {
    std::lock_guard lock(mutex_);
    return starts_;
}
std::vector<MemoryAttribution::Event> MemoryAttribution::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

namespace {
template <class T, class Default>
class Slot {
public:
    std::shared_ptr<T> Get() {
        std::lock_guard lock(mutex_);
        // Built under the lock, so two threads asking at once get the same client. The constructor
        // of Default must therefore not ask this slot for a client, since std::mutex cannot be
        // locked twice by one thread.
        if (!value_) value_ = std::make_shared<Default>();
        return value_;
    }
    void Set(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        // Callers that already hold the old client keep it alive through their own shared_ptr;
        // later Get calls see the new one.
        value_ = std::move(value);
    }

private:
    std::mutex mutex_;
    std::shared_ptr<T> value_;
};
Slot<IAnalyticsClient, AnalyticsRecorder>& AnalyticsSlot() {
    // A function-local static is built on first use, so the slot is ready even for a call made
    // while other globals are still being constructed.
    static Slot<IAnalyticsClient, AnalyticsRecorder> s;
    return s;
}
Slot<IAttributionClient, AttributionRecorder>& AttributionSlot() {
    static Slot<IAttributionClient, AttributionRecorder> s;
    return s;
}
}  // namespace

std::shared_ptr<IAnalyticsClient> Analytics::Installed() {
    return AnalyticsSlot().Get();
}
void Analytics::Install(std::shared_ptr<IAnalyticsClient> client) {
    AnalyticsSlot().Set(std::move(client));
}
std::shared_ptr<IAttributionClient> Attribution::Installed() {
    return AttributionSlot().Get();
}
void Attribution::Install(std::shared_ptr<IAttributionClient> client) {
    AttributionSlot().Set(std::move(client));
}

}  // namespace platform
