#pragma once
// The analytics and attribution clients as the phone offers them, and the stand-ins that record
// what would be sent as compact JSON lines in the data directory:
//   analytics.jsonl    {"event":"suc_stage","params":{"stageTID":101,"difficulty":2}}
//   attribution.jsonl  {"event":"stage_success","partner":{"stageTID":"101"}}
// The attribution file names an event by its label (platform/AttributionTokens.h), never by its
// token, and its start line leaves the app token out. The memory recorders keep everything as it
// was sent, tokens included (tests).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;
};

class IAnalyticsClient {
public:
    virtual ~IAnalyticsClient() = default;
    virtual void SetCurrentScreen(const std::string& name, const std::string& screenClass) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

struct AttributionStart {
    std::string appToken;
    std::string environment;
    int logLevel = 0;
    bool sendInBackground = false;
    bool eventBufferingEnabled = false;
    bool launchDeferredDeeplink = true;
};

using PartnerParameters = std::vector<std::pair<std::string, std::string>>;

class IAttributionClient {
public:
    virtual ~IAttributionClient() = default;
    virtual void Start(const AttributionStart& config) = 0;
    virtual void TrackEvent(const std::string& eventToken, const PartnerParameters& partnerParameters) = 0;
};

inline constexpr const char* kAnalyticsJournalFile = "analytics.jsonl";
inline constexpr const char* kAttributionJournalFile = "attribution.jsonl";

// One appended line per call. A line that cannot be written is logged (once per journal) and lost.
class JsonLinesJournal {
public:
    explicit JsonLinesJournal(std::filesystem::path file);
    void Append(const std::string& line);
    const std::filesystem::path& file() const { return file_; }

private:
    std::mutex mutex_;
    std::filesystem::path file_;
    bool warned_ = false;
};

class AnalyticsRecorder final : public IAnalyticsClient {
public:
    // Empty: the data directory.
    explicit AnalyticsRecorder(const std::filesystem::path& directory = {});
    void SetCurrentScreen(const std::string& name, const std::string& screenClass) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

private:
    JsonLinesJournal journal_;
};

class AttributionRecorder final : public IAttributionClient {
public:
    explicit AttributionRecorder(const std::filesystem::path& directory = {});
    void Start(const AttributionStart& config) override;
    void TrackEvent(const std::string& eventToken, const PartnerParameters& partnerParameters) override;

private:
    JsonLinesJournal journal_;
};

class MemoryAnalytics final : public IAnalyticsClient {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    void SetCurrentScreen(const std::string& name, const std::string& screenClass) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    std::vector<Event> events() const;
    std::vector<std::pair<std::string, std::string>> screens() const;

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::vector<std::pair<std::string, std::string>> screens_;
};

class MemoryAttribution final : public IAttributionClient {
public:
    struct Event {
        std::string token;
        PartnerParameters partner;
    };
    void Start(const AttributionStart& config) override;
    void TrackEvent(const std::string& eventToken, const PartnerParameters& partnerParameters) override;
    std::vector<AttributionStart> starts() const;
    std::vector<Event> events() const;

private:
    mutable std::mutex mutex_;
    std::vector<AttributionStart> starts_;
    std::vector<Event> events_;
};

class Analytics {
public:
    // The installed client; by default an AnalyticsRecorder in the data directory.
    static std::shared_ptr<IAnalyticsClient> Installed();
    static void Install(std::shared_ptr<IAnalyticsClient> client);  // null: a fresh default on next use
};

class Attribution {
public:
    // The installed client; by default an AttributionRecorder in the data directory.
    static std::shared_ptr<IAttributionClient> Installed();
    static void Install(std::shared_ptr<IAttributionClient> client);  // null: a fresh default on next use
};

}  // namespace platform
