/*
 * Simulates an online games service in the process: sign-in, achievements, leaderboards and saved
 * games, kept in three JSON files. A request is checked under Core's mutex and queued with the set
 * latency. The worker thread runs its work, or the caller does when there is no latency and
 * nothing waits, and the resulting callback is parked in Core::ready. A posted message names that
 * answer, and GamesServiceCallbackObject finds the client in a registry and runs the callback
 * outside the lock. Refusals take the same queue, so answers keep the order of requests. Shutdown
 * drops whatever still waits.
 */
#include "platform/GamesService.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/MessageQueue.h"
#include "engine/Resources.h"
#include "engine/TypeRegistry.h"
#include "engine/gui/Gui.h"
#include "engine/window/Window.h"
#include "platform/SettingsFile.h"

namespace platform {

using nlohmann::json;
using Clock = SimulatedGamesService::Clock;
using Delivery = std::function<void()>;
using engine::ForLog;
using engine::Log;

namespace {

// Read in both directions, by GamesServiceScenarioName and ParseGamesServiceScenario. A scenario
// without a row would be named "success" and could not be chosen from the settings file.
constexpr std::pair<GamesServiceScenario, std::string_view> kScenarioNames[] = {
    {GamesServiceScenario::Success, "success"},
    {GamesServiceScenario::AuthFailed, "auth_failed"},
    {GamesServiceScenario::AuthFailsOnce, "auth_fails_once"},
    {GamesServiceScenario::AuthThrows, "auth_throws"},
    {GamesServiceScenario::ReportFails, "report_fails"},
    {GamesServiceScenario::SavedGamesFail, "saved_games_fail"},
};
constexpr const char* kWhat = "Games service settings";
// Ten minutes; the upper bound for latency_ms in the settings file. SetLatency does not apply it.
constexpr int64_t kMaxLatencyMs = 600000;
// Counted in bytes, for keys and for the user name. The log messages spell out "1 to 100", so they
// have to change together with this number.
constexpr std::size_t kMaxKeyLength = 100;
// Far above what the stand-in ever writes; a larger file is not one of ours.
constexpr std::size_t kMaxStoreBytes = 256 * 1024 * 1024;
// One file per kind of data, so a damaged one is set aside and started empty while the other two
// still load.
constexpr const char* kAchievementsFile = "achievements.json";
constexpr const char* kLeaderboardsFile = "leaderboards.json";
constexpr const char* kSavedGamesFile = "saved_games.json";

// Keys name entries of the store and never reach the file system, but they are checked as strictly
// as if they did: "../x" or "a/b" is refused, not stored.
bool IsKey(std::string_view s) {
    if (s.empty() || s.size() > kMaxKeyLength) return false;
    for (unsigned char c : s) {
        // Plain ASCII ranges instead of isalnum, whose answer depends on the locale. Every byte of
        // a multi-byte UTF-8 character is refused.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '.' || c == '_' || c == '~';
        if (!ok) return false;
    }
    return true;
}

// ---- base64, for the saved bytes in the JSON store ----

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four 6-bit digits, with '=' for digits that
// carry no data. The single byte 0x4D becomes 0x4D0000, whose digits are 19, 16, 0, 0: "TQ==".
std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 = 2 groups, so 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

// The strict inverse of EncodeBase64: a length that is no multiple of 4, a foreign character or a
// misplaced '=' gives none, which LoadSavedGames treats as a damaged file. An empty text is valid
// and gives no bytes.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding is recognised in the last group only; an '=' in an earlier group reaches
        // value(), which returns -1, and the text is refused.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pad == 1 && text[i + 2] == '=') return std::nullopt;  // "x=y=" style
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded places count as zero bits, so "TQ==" gives 19 << 18 | 16 << 12 = 0x4D0000,
            // and with two pads just the top byte 0x4D is written out.
            int d = k >= 4 - pad ? 0 : value(text[i + k]);
            if (d < 0) return std::nullopt;
            v = v << 6 | uint32_t(d);
        }
        out.push_back(uint8_t(v >> 16));
        if (pad < 2) out.push_back(uint8_t(v >> 8));
        if (pad < 1) out.push_back(uint8_t(v));
    }
    return out;
}

// ---- the player's picture: a small PNG in the player's own colour ----

uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
    // The reflected CRC-32 that PNG prescribes for its chunks, one table step per byte. The table
    // is built on first use, and the language makes that initialisation thread-safe. Passing an
    // earlier result as crc continues it over further data, since the inversion at the end is
    // undone at the start.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG stores its integers, and zlib its checksum, most significant byte first, whatever the byte
// order of the machine.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Appends one chunk: length, type, data, CRC. The length counts the data alone, so the empty IEND
// chunk has length 0 and takes 12 bytes.
void PutChunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data) {
    PutBigEndian(png, uint32_t(data.size()));
    // Taken after the length was written, because the CRC covers the type and the data but not the
    // length.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian(png, Crc32(png.data() + start, png.size() - start));
}

// RGBA rows, top first, as an uncompressed PNG (stored deflate blocks): small pictures only.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    // PNG wants a filter byte before each row, so the rows are first copied into raw with that
    // byte added. A 64 x 64 picture gives 64 * (1 + 256) = 16448 bytes. The caller must pass at
    // least width * height * 4 bytes in rgba; nothing here checks it.
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgba.begin() + std::size_t(y) * width * 4,
                   rgba.begin() + std::size_t(y + 1) * width * 4);
    }
    // The two-byte zlib header. The sum of header, deflate blocks and Adler-32 below is what an
    // IDAT chunk has to contain.
    std::vector<uint8_t> z = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size(); at += 65535) {  // never empty: each row has its filter byte
        // A stored block has a 16-bit length, so it holds at most 65535 bytes and larger pictures
        // are split over several blocks.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // The first byte marks the final block. The length follows, low byte first, and then its
        // complement, which a decoder compares with it.
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    }
    // Adler-32 over the uncompressed bytes, not over the blocks. Reducing at each step keeps both
    // sums below 65521, so they fit the 16 bits each gets in the checksum.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(z, b << 16 | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, uint32_t(width));
    PutBigEndian(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

// Draws a light disc on a background whose colour comes from the CRC of the user id, so the same
// id gives the same picture in every run.
std::shared_ptr<const engine::Texture2D> MakePicture(const std::string& userId) {
    constexpr int kSize = 64;
    const uint32_t hash = Crc32(reinterpret_cast<const uint8_t*>(userId.data()), userId.size());
    // Each channel takes seven bits of the hash and lands between 64 and 191, so the background
    // stays darker than the disc's 240. A low hash byte of 0xFF gives 64 + 127 = 191.
    const uint8_t r = 64 + (hash & 0x7F), g = 64 + ((hash >> 8) & 0x7F), b = 64 + ((hash >> 16) & 0x7F);
    std::vector<uint8_t> rgba(std::size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The disc is centred at x = 31.5 and y = 25.6 with a radius of 12.8 pixels, so it
            // sits above the middle of the picture.
            const float dx = x - kSize / 2 + 0.5f, dy = y - kSize * 0.4f;
            const bool head = dx * dx + dy * dy < (kSize * 0.2f) * (kSize * 0.2f);
            uint8_t* p = &rgba[(std::size_t(y) * kSize + x) * 4];
            p[0] = head ? 240 : r;
            p[1] = head ? 240 : g;
            p[2] = head ? 240 : b;
            p[3] = 255;
        }
    auto texture = std::make_shared<engine::Texture2D>();
    texture->path = "games_service/picture/" + userId;
    texture->width = kSize;
    texture->height = kSize;
    texture->encoded = EncodePng(kSize, kSize, rgba);
    return texture;
}

std::string Seconds(int64_t ms) {
    return engine::Format("{0:F1} s", double(ms) / 1000.0);
}

// Wall-clock time since the Unix epoch, so the value still has a meaning when a later run reads it
// from the store. It can jump when the system clock is set; Winner therefore ranks by played time
// and revision and not by this.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string_view SavedGameStatusName(SavedGameRequestStatus status) {
    switch (status) {
        case SavedGameRequestStatus::Success:
            return "Success";
        case SavedGameRequestStatus::AuthenticationError:
            return "AuthenticationError";
        case SavedGameRequestStatus::BadInputError:
            return "BadInputError";
        case SavedGameRequestStatus::InternalError:
            return "InternalError";
    }
    // Reached just for a value outside the enumerators. Having no default label lets the compiler
    // warn when a new status has no case.
    return "InternalError";
}

std::string_view GamesServiceScenarioName(GamesServiceScenario scenario) {
    for (auto& [s, name] : kScenarioNames)
        if (s == scenario) return name;
    return "success";
}

// The match is exact and case-sensitive: "Success" gives none, "success" gives the scenario.
std::optional<GamesServiceScenario> ParseGamesServiceScenario(std::string_view name) {
    for (auto& [s, n] : kScenarioNames)
        if (n == name) return s;
    return std::nullopt;
}

// Starts from the defaults and checks each field on its own, so one bad value is logged and
// replaced without losing the others.
GamesServiceSettings LoadGamesServiceSettings(const std::filesystem::path& file) {
    GamesServiceSettings settings;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        Log::Info("{0} {1} not found; using the defaults", kWhat, file.string());
        return settings;
    }
    auto j = settings_file::Read(file, kWhat);
    if (!j) return settings;
    if (auto it = j->find("scenario"); it != j->end()) {
        auto scenario = it->is_string() ? ParseGamesServiceScenario(it->get<std::string>()) : std::nullopt;
        if (scenario)
            settings.scenario = *scenario;
        else
            Log::Warning("{0} {1}: unknown scenario {2}; using success", kWhat, file.string(),
                         settings_file::ValueForLog(*it));
    }
    // The local starts at the default, so the conversion back leaves the latency as it was if the
    // reader stores nothing into it.
    int64_t latency = settings.latency.count();
    settings_file::ReadInteger(*j, "latency_ms", 0, kMaxLatencyMs, latency, file, kWhat);
    settings.latency = std::chrono::milliseconds(latency);

    std::string id = settings.userId;
    settings_file::ReadText(*j, "user_id", id, file, kWhat);
    // The id must pass the same test as a store key. It is logged unescaped at sign-in and becomes
    // part of the picture's path.
    if (IsKey(id))
        settings.userId = id;
    else
        Log::Warning(
            "{0} {1}: user_id must be 1 to 100 letters, digits and \"-._~\", not \"{2}\"; keeping \"{3}\"",
            kWhat, file.string(), ForLog(id), settings.userId);
    std::string name = settings.userName;
    settings_file::ReadText(*j, "user_name", name, file, kWhat);
    // Refuses line breaks and other control characters but lets bytes from 0x80 up pass, so a
    // UTF-8 name works. The limit below counts bytes: 40 characters of three bytes each make 120
    // and are refused.
    const bool control =
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (!name.empty() && name.size() <= kMaxKeyLength && !control)
        settings.userName = name;
    else
        Log::Warning(
            "{0} {1}: user_name must be a text of 1 to 100 bytes on one line, not \"{2}\"; keeping \"{3}\"",
            kWhat, file.string(), ForLog(name), settings.userName);
    return settings;
}

// ---- the client's state ----

namespace {

// One committed state of a saved game. Revisions come from a single counter for all games, so a
// higher one means a later commit; playedMs is the total over all sessions, not the length of the
// last one.
struct Version {
    uint64_t revision = 0;
    int64_t playedMs = 0;
    int64_t modifiedMs = 0;
    std::vector<uint8_t> data;
};
using SavedGames = std::map<std::string, std::vector<Version>>;

// What one open saw: a copy of the data and the revision it came from. Reads are served from this
// copy, and a commit compares baseRevision with the store to notice that somebody else committed
// in between.
struct OpenGame {
    std::string name;
    uint64_t baseRevision = 0;  // 0: the game was not stored when opened
    int64_t basePlayedMs = 0;
    Clock::time_point openedAt;
    std::vector<uint8_t> data;
};

// One file of the store. A damaged file that could not be moved aside is never written over.
struct StoreFile {
    std::filesystem::path path;
    bool writable = true;
};

}  // namespace

// All state of a client, shared by the service, its local user and the worker thread, so it lives
// as long as the last of them needs it. After construction, mutex guards every field, and the
// member functions that touch state expect the caller to hold it.
struct SimulatedGamesService::Core {
    struct Job {
        // Due times never decrease from front to back, because Schedule raises each to at least
        // the one before.
        Clock::time_point due;
        std::function<Delivery()> work;  // runs under the lock; gives what the main thread runs
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    // Set once by Shutdown and never cleared: a client that was shut down cannot be started again.
    bool stopping = false;
    // The client's key in Registry(), sent along with each answer so that the receiver finds the
    // right client.
    uint64_t id = 0;
    GamesServiceSettings settings;
    // Empty means the real clock. Used just for the open and commit times that make up the played
    // time; due times are computed from Clock::now() directly.
    std::function<Clock::time_point()> clock;
    GamesServiceConfiguration configuration;
    bool debugLog = false;
    bool authenticated = false;
    // AuthFailsOnce has used up its failure. SetScenario clears it, so choosing the scenario again
    // makes the next sign-in fail again.
    bool failedOnce = false;
    // The user id that picture was drawn for; when it differs from the current one, image() draws
    // a new picture.
    std::string pictureFor;
    std::shared_ptr<const engine::Texture2D> picture;

    StoreFile achievementsFile, leaderboardsFile, savedGamesFile;
    std::map<std::string, double> achievements;  // progress in percent
    std::map<std::string, int64_t> scores;       // best score per board
    // A stored name has at least one version: loading refuses an empty list and a commit adds one.
    // Winner and front() depend on that.
    SavedGames games;                            // more than one version: a conflict not yet resolved
    uint64_t nextRevision = 1;
    // Games opened and not yet committed, by the openId given out in the metadata. Ids start at 1,
    // so 0 can mark metadata that is not open.
    std::map<uint64_t, OpenGame> opens;
    uint64_t nextOpen = 0;

    std::deque<Job> jobs;
    Clock::time_point lastDue{};
    std::map<uint64_t, Delivery> ready;  // handed to the main thread, not run yet
    uint64_t nextAnswer = 0;

    Clock::time_point Now() const { return clock ? clock() : Clock::now(); }

    void Trace(std::string_view text) const {
        if (debugLog) Log::Info("GamesService: {0}", text);
    }

    // Queues the work for latency from now, behind every request still waiting; with no latency
    // and nothing waiting it runs at once and its answer goes out with the next delivery.
    void Schedule(std::function<Delivery()> work) {
        // The work is dropped here without an answer, so a caller must not count on its callback
        // once the client is shut down.
        if (stopping) {
            Log::Warning("GamesService: the client was shut down; request ignored");
            return;
        }
        // The empty queue matters as much as the zero latency: after a change from 500 ms to 0, a
        // new request must still wait behind those already queued.
        if (settings.latency.count() == 0 && jobs.empty()) {
            Hand(work());
            return;
        }
        // Keeps the order when the latency shrinks. A request at 0 ms with a latency of 500 is due
        // at 500; one at 50 ms with a latency of 100 would be due at 150 but is moved to 500.
        const Clock::time_point due = std::max(Clock::now() + settings.latency, lastDue);
        lastDue = due;
        jobs.push_back({due, std::move(work)});
        wake.notify_all();
    }
    void Answer(Delivery delivery) {
        // Sends a result that is already known, such as a refusal, through the same queue as real
        // work, so it cannot overtake earlier requests. The lambda is mutable so that it can move
        // the delivery out; a job runs once.
        Schedule([d = std::move(delivery)]() mutable { return std::move(d); });
    }
    // Posted under the lock, so answers leave in the order of their requests.
    void Hand(Delivery delivery) {
        // An empty delivery means that the caller gave no callback, so no message is posted.
        if (!delivery || stopping) return;
        const uint64_t n = ++nextAnswer;
        // The message queue carries text, so the function itself waits here and the message holds
        // just the two numbers that find it again. It has to be stored before the message is
        // posted.
        ready[n] = std::move(delivery);
        engine::MessageQueue::Post(kReceiverObject, "OnGamesServiceAnswer",
                                   json{{"client", id}, {"answer", n}}.dump());
    }

    // ---- the store ----

    // The file's JSON, or none when it is missing or damaged; a damaged file is moved aside.
    std::optional<json> ReadStore(StoreFile& file) {
        std::error_code ec;
        if (!std::filesystem::exists(file.path, ec)) return std::nullopt;
        std::string error;
        auto text = engine::ReadFile(file.path, &error, kMaxStoreBytes);
        if (text) {
            // Parsing without exceptions: bad text comes back as a discarded value. A valid
            // document that is no object, such as [1, 2], is damaged as well, since the loaders
            // look up members by name.
            json j = json::parse(*text, nullptr, false);
            if (!j.is_discarded() && j.is_object()) return j;
            error = "not a JSON object";
        }
        Damaged(file, error);
        return std::nullopt;
    }
    void Damaged(StoreFile& file, const std::string& why) {
        std::string error;
        // Once the damaged file has been moved away, writable stays true and the next write
        // creates a new file in its place.
        if (auto aside = engine::KeepAside(file.path, "damaged", &error)) {
            Log::Warning(
                "GamesService: store file {0} is damaged ({1}); kept aside as {2}; starting it empty",
                file.path.string(), ForLog(why), aside->string());
            return;
        }
        // The damaged file is still in its place, and a write would destroy what might be
        // recovered from it. From here on WriteStore returns false, so reports and commits of this
        // kind are answered with a failure.
        file.writable = false;
        Log::Error(
            "GamesService: store file {0} is damaged ({1}) and could not be kept aside ({2}); it starts "
            "empty "
            "and is not written this run",
            file.path.string(), ForLog(why), ForLog(error));
    }
    // Returns false on any failure, and the caller then has to leave its state in memory as it
    // was. dump() would throw on invalid UTF-8, but stored names have passed IsKey and the bytes
    // are base64, so the text is plain ASCII.
    bool WriteStore(StoreFile& file, const json& j) {
        if (!file.writable) {
            Log::Warning("GamesService: store file {0} was damaged and could not be moved aside; not written",
                         file.path.string());
            return false;
        }
        std::error_code ec;
        // An error here is not looked at, because the write that follows would fail and report it.
        std::filesystem::create_directories(file.path.parent_path(), ec);
        std::string error;
        if (engine::WriteFileAtomic(file.path, j.dump(1), &error)) return true;
        Log::Warning("GamesService: store file {0} could not be written ({1})", file.path.string(),
                     ForLog(error));
        return false;
    }

    // Runs in the constructor before the worker starts, so no lock is held. Entries go straight
    // into the map, and a single bad one clears it again: a file is taken whole or not at all.
    void LoadAchievements() {
        auto j = ReadStore(achievementsFile);
        if (!j) return;
        auto list = j->find("achievements");
        bool ok = list != j->end() && list->is_object();
        if (ok)
            for (auto& [key, value] : list->items()) {
                if (!IsKey(key) || !value.is_number() ||
                    !(value.get<double>() >= 0 && value.get<double>() <= 100)) {
                    ok = false;
                    break;
                }
                achievements[key] = value.get<double>();
            }
        if (!ok) {
            achievements.clear();
            Damaged(achievementsFile, "unexpected contents");
        }
    }
    json AchievementsJson(const std::map<std::string, double>& list) const {
        json j = json::object();
        for (auto& [key, progress] : list) j[key] = progress;
        return json{{"achievements", j}};
    }

    void LoadLeaderboards() {
        auto j = ReadStore(leaderboardsFile);
        if (!j) return;
        auto list = j->find("leaderboards");
        bool ok = list != j->end() && list->is_object();
        if (ok)
            for (auto& [key, value] : list->items()) {
                // Scores must be whole numbers; an entry such as 12.5 makes the whole file count
                // as damaged.
                if (!IsKey(key) || !value.is_number_integer()) {
                    ok = false;
                    break;
                }
                scores[key] = value.get<int64_t>();
            }
        if (!ok) {
            scores.clear();
            Damaged(leaderboardsFile, "unexpected contents");
        }
    }
    json LeaderboardsJson(const std::map<std::string, int64_t>& list) const {
        json j = json::object();
        for (auto& [key, score] : list) j[key] = score;
        return json{{"leaderboards", j}};
    }

    // Takes the file whole or not at all, like the other loaders. The games are kept with all
    // their versions, so a conflict left by an earlier run is still there to be settled by the
    // next open.
    void LoadSavedGames() {
        auto j = ReadStore(savedGamesFile);
        if (!j) return;
        auto list = j->find("games");
        auto next = j->find("next_revision");
        bool ok = list != j->end() && list->is_object() && next != j->end() && next->is_number_unsigned();
        uint64_t highest = 0;
        if (ok)
            for (auto& [key, versions] : list->items()) {
                ok = IsKey(key) && versions.is_array() && !versions.empty();
                for (auto& v : versions) {
                    if (!ok) break;
                    // Checked before the other fields, because looking up a member by name in
                    // something that is no object would throw. On an object a missing member reads
                    // as null, and the type checks below refuse it.
                    auto data = v.is_object() && v.value("data", json()).is_string()
                                    ? DecodeBase64(v["data"].get<std::string>())
                                    : std::nullopt;
                    // Revision 0 is refused because OpenGame uses it to say that the game was not
                    // stored.
                    ok = data && v["revision"].is_number_unsigned() && v["revision"].get<uint64_t>() > 0 &&
                         v["played_ms"].is_number_unsigned() && v["modified_ms"].is_number_integer();
                    if (!ok) break;
                    Version version{v["revision"].get<uint64_t>(), v["played_ms"].get<int64_t>(),
                                    v["modified_ms"].get<int64_t>(), std::move(*data)};
                    highest = std::max(highest, version.revision);
                    games[key].push_back(std::move(version));
                }
                if (!ok) break;
            }
        if (!ok) {
            games.clear();
            Damaged(savedGamesFile, "unexpected contents");
            return;
        }
        // Guards against a counter that lags behind its versions: with next_revision 5 and a
        // stored revision 7 the next commit gets 8. A reused number would make a changed game look
        // unchanged to an older open.
        nextRevision = std::max(next->get<uint64_t>(), highest + 1);
    }
    // Takes the list and the counter as arguments instead of reading the members, so a commit can
    // write the state it is about to adopt.
    json SavedGamesJson(const SavedGames& list, uint64_t next) const {
        json j = json::object();
        for (auto& [key, versions] : list) {
            json a = json::array();
            for (auto& v : versions)
                a.push_back({{"revision", v.revision},
                             {"played_ms", v.playedMs},
                             {"modified_ms", v.modifiedMs},
                             {"data", EncodeBase64(v.data)}});
            j[key] = a;
        }
        return json{{"next_revision", next}, {"games", j}};
    }

    // The version an open settles on: the longest played time, then the latest commit.
    static const Version& Winner(const std::vector<Version>& versions) {
        // Compares played time first and revision second. With (5000 ms, revision 3), (5000 ms,
        // revision 4) and (6000 ms, revision 2) the last one wins; without it, revision 4 would.
        // The list must not be empty, since the iterator is dereferenced unchecked.
        return *std::max_element(versions.begin(), versions.end(), [](const Version& a, const Version& b) {
            return std::tie(a.playedMs, a.revision) < std::tie(b.playedMs, b.revision);
        });
    }
    // A null version describes a game that is not stored yet and leaves the times at their
    // defaults. An openId of 0 makes the metadata good for display but not for reading or
    // committing, as no open has that id.
    static SavedGameMetadata Metadata(const std::string& name, const Version* v, uint64_t openId) {
        SavedGameMetadata m;
        m.filename = name;
        m.openId = openId;
        if (v) {
            m.totalTimePlayed = std::chrono::milliseconds(v->playedMs);
            m.lastModified = std::chrono::system_clock::time_point(std::chrono::milliseconds(v->modifiedMs));
        }
        return m;
    }

    // The checks every saved-game request makes; a failure is logged and is the answer.
    std::optional<SavedGameRequestStatus> Admit(std::string_view call) const {
        // Decided when the request is made, not when its work runs: a later change of scenario
        // does not alter the answer of a request already admitted. The configuration is the one
        // given to the last InitializeInstance.
        if (!configuration.savedGames) {
            Log::Warning("GamesService: {0}: saved games are not enabled in the configuration", call);
            return SavedGameRequestStatus::InternalError;
        }
        if (!authenticated) {
            Log::Warning("GamesService: {0}: nobody is signed in", call);
            return SavedGameRequestStatus::AuthenticationError;
        }
        if (settings.scenario == GamesServiceScenario::SavedGamesFail) {
            Log::Warning("GamesService: {0} failed (simulated service failure)", call);
            return SavedGameRequestStatus::InternalError;
        }
        return std::nullopt;
    }
    // The same for reports, and the key check.
    bool AdmitReport(std::string_view what, const std::string& key) const {
        // The key is checked first, so the messages below and those of the report's work can log
        // it without ForLog.
        if (!IsKey(key)) {
            Log::Warning("GamesService: {0} id \"{1}\" is not 1 to 100 letters, digits and \"-._~\"; refused",
                         what, ForLog(key));
            return false;
        }
        if (!authenticated) {
            Log::Warning("GamesService: {0} {1} not reported: nobody is signed in", what, key);
            return false;
        }
        if (settings.scenario == GamesServiceScenario::ReportFails) {
            Log::Warning("GamesService: {0} {1} not reported (simulated service failure)", what, key);
            return false;
        }
        return true;
    }
};

namespace {

// The live clients by id, so an answer handed to the main thread after its client went reaches
// nobody. Never destroyed: a client may be destroyed with the other statics at exit.
std::mutex& RegistryMutex() {
    static auto* m = new std::mutex();
    return *m;
}
// Holds weak references, so being listed does not keep a client's state alive.
std::map<uint64_t, std::weak_ptr<SimulatedGamesService::Core>>& Registry() {
    static auto* r = new std::map<uint64_t, std::weak_ptr<SimulatedGamesService::Core>>();
    return *r;
}
std::atomic<uint64_t> nextClientId{0};

// Makes sure that the object which takes the answers exists before a request can post one. The
// requests call it before they take the client's lock.
void EnsureReceiver() {
    RegisterGamesServiceTypes();
    bool found = false;
    engine::GameObject::ForEach(
        [&](engine::GameObject* go) {
            // Overwritten for each object visited, so the search has to end at the match;
            // otherwise the next object would set it back to false.
            found = go->name() == SimulatedGamesService::kReceiverObject &&
                    go->GetComponent<GamesServiceCallbackObject>() != nullptr;
            return !found;
        },
        false);
    if (found) return;
    engine::GameObject* go = engine::GameObject::Create(SimulatedGamesService::kReceiverObject);
    go->AddComponent<GamesServiceCallbackObject>();
    engine::DontDestroyOnLoad(go);
}

// Binds a callback to its arguments for a later run. The arguments are held by value because the
// locals they came from are gone by then. Without a callback the result is empty, and Hand posts
// nothing for it.
template <class Callback, class... Args>
Delivery Call(Callback callback, Args... args) {
    if (!callback) return {};
    return [callback = std::move(callback), ... args = std::move(args)] { callback(args...); };
}

// The signed-in player as the social layer sees it. It shares Core and not the service, so it can
// be held longer than the client; while nobody is signed in, the id and name are empty and the
// picture is null.
class SimulatedLocalUser final : public engine::ILocalUser {
public:
    explicit SimulatedLocalUser(std::shared_ptr<SimulatedGamesService::Core> core) : core_(std::move(core)) {}

    void Authenticate(std::function<void(bool)> callback) override {
        EnsureReceiver();
        std::lock_guard lock(core_->mutex);
        auto& c = *core_;
        if (c.stopping) {
            Log::Warning("GamesService: the client was shut down; sign-in ignored");
            return;
        }
        // Thrown before anything is queued, so the callback is not called in this case; the lock
        // guard releases the mutex on the way out.
        if (c.settings.scenario == GamesServiceScenario::AuthThrows)
            throw std::runtime_error(
                "GamesService: the sign-in request could not be made (simulated failure)");
        bool ok = true;
        // A player who is already signed in stays so; the scenario affects new sign-ins.
        if (c.settings.scenario == GamesServiceScenario::AuthFailed) ok = c.authenticated;
        if (c.settings.scenario == GamesServiceScenario::AuthFailsOnce) {
            // The first request sees failedOnce false and fails, then sets it; the second one sees
            // it true and succeeds.
            ok = c.authenticated || c.failedOnce;
            c.failedOnce = true;
        }
        c.Trace("Authenticate");
        // The delivery is stored inside Core until it runs, so a strong reference here would be a
        // cycle that keeps Core alive.
        std::weak_ptr<SimulatedGamesService::Core> weak = core_;
        c.Answer([weak, ok, callback = std::move(callback)] {
            if (auto core = weak.lock()) {
                std::lock_guard lock(core->mutex);
                if (ok && !core->authenticated)
                    Log::Info("GamesService: signed in as {0} ({1})", core->settings.userId,
                              ForLog(core->settings.userName));
                if (!ok) Log::Warning("GamesService: sign-in failed");
                // The state changes when the answer is delivered, just before the callback, and
                // not when the request is made. Until then authenticated() stays false and
                // requests that need a player are refused.
                if (ok) core->authenticated = true;
            }
            // Called after the lock above has been released, so the callback can make requests or
            // ask for the user's name without blocking on the mutex.
            if (callback) callback(ok);
        });
    }
    bool authenticated() const override {
        std::lock_guard lock(core_->mutex);
        return core_->authenticated;
    }
    std::string id() const override {
        std::lock_guard lock(core_->mutex);
        return core_->authenticated ? core_->settings.userId : std::string();
    }
    std::string userName() const override {
        std::lock_guard lock(core_->mutex);
        return core_->authenticated ? core_->settings.userName : std::string();
    }
    std::shared_ptr<const engine::Texture2D> image() const override {
        std::lock_guard lock(core_->mutex);
        if (!core_->authenticated) return nullptr;
        // Drawn on first use and kept until the user id changes, so repeated calls return the same
        // texture.
        if (!core_->picture || core_->pictureFor != core_->settings.userId) {
            core_->picture = MakePicture(core_->settings.userId);
            core_->pictureFor = core_->settings.userId;
        }
        return core_->picture;
    }

private:
    std::shared_ptr<SimulatedGamesService::Core> core_;
};

}  // namespace

// ---- the simulated client ----

SimulatedGamesService::SimulatedGamesService(GamesServiceSettings settings, std::filesystem::path storeDir)
    : core_(std::make_shared<Core>()) {
    // An empty directory stands for the default folder below the application's data directory.
    if (storeDir.empty()) storeDir = engine::Application::PersistentDataPath() / kGamesServiceStoreFolder;
    Core& c = *core_;
    c.settings = std::move(settings);
    c.id = ++nextClientId;
    c.achievementsFile.path = storeDir / kAchievementsFile;
    c.leaderboardsFile.path = storeDir / kLeaderboardsFile;
    c.savedGamesFile.path = storeDir / kSavedGamesFile;
    // Loaded before the client is registered and before the worker starts, while no other thread
    // can reach this state; that is why no lock is taken.
    c.LoadAchievements();
    c.LoadLeaderboards();
    c.LoadSavedGames();
    user_ = std::make_shared<SimulatedLocalUser>(core_);
    {
        std::lock_guard lock(RegistryMutex());
        Registry()[c.id] = core_;
    }
    // The thread shares the state, so it may outlive the client when the client goes on it.
    worker_ = std::thread([core = core_] {
        // The lock is held except while waiting and while a finished job is destroyed, so the work
        // of a job may use Core's fields freely.
        std::unique_lock lock(core->mutex);
        while (!core->stopping) {
            if (core->jobs.empty()) {
                // Wakeups may be spurious or come from Shutdown, so the loop starts over and
                // checks stopping and the queue again.
                core->wake.wait(lock);
                continue;
            }
            // Looking at the front is enough, because no later job is due earlier.
            if (core->jobs.front().due > Clock::now()) {
                const Clock::time_point due = core->jobs.front().due;  // the job may go meanwhile
                core->wake.wait_until(lock, due);
                continue;
            }
            Core::Job job = std::move(core->jobs.front());
            core->jobs.pop_front();
            // Work and posting happen under one hold of the lock, so a request with zero latency
            // cannot slip its answer in between.
            core->Hand(job.work());
            // Released under the lock: a callback it carries may hold the last reference to
            // the client, and its teardown then takes the lock itself.
            lock.unlock();
            job = {};
            lock.lock();
        }
    });
}

SimulatedGamesService::~SimulatedGamesService() {
    Shutdown();
}

// Drops waiting work and answers, takes the client out of the registry and ends the worker. It can
// be called again, as the destructor does after Install: the second call just closes the screen.
void SimulatedGamesService::Shutdown() {
    // Comes before the check for an earlier shutdown, because a screen can still be opened after
    // one, and its window callback holds a plain this that must not outlive the object.
    CloseScreen();
    std::deque<Core::Job> jobs;
    std::map<uint64_t, Delivery> ready;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->stopping) return;
        core_->stopping = true;
        // Swapped into locals so that the callbacks in them are destroyed when the function ends.
        // They may own objects whose destructors call back into the client, which would block if
        // the mutex were held.
        jobs.swap(core_->jobs);
        ready.swap(core_->ready);
    }
    core_->wake.notify_all();
    {
        std::lock_guard lock(RegistryMutex());
        Registry().erase(core_->id);
    }
    // A thread that joins itself gets a system_error. This happens when the worker destroys a job
    // whose callback held the last reference to the client. Detaching is enough there: the thread
    // owns a share of Core, sees stopping and ends.
    if (worker_.joinable()) {
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();  // the last reference went on the client's own thread
        else
            worker_.join();
    }
    // The dropped answers' callbacks go here, outside the lock.
}

void SimulatedGamesService::InitializeInstance(const GamesServiceConfiguration& configuration) {
    std::lock_guard lock(core_->mutex);
    // Admit reads this for each saved-game request, so savedGames takes effect from the next
    // request on.
    core_->configuration = configuration;
    Log::Info("GamesService: initialized (simulated, scenario {0}, saved games {1})",
              GamesServiceScenarioName(core_->settings.scenario), configuration.savedGames ? "on" : "off");
}

void SimulatedGamesService::SetDebugLogEnabled(bool enabled) {
    std::lock_guard lock(core_->mutex);
    core_->debugLog = enabled;
}

void SimulatedGamesService::SignOut() {
    std::lock_guard lock(core_->mutex);
    core_->Trace("SignOut");
    if (!core_->authenticated) return;
    core_->authenticated = false;
    // Metadata from before the sign-out can no longer be read or committed. The counter goes on,
    // so an old openId cannot match a game opened after the next sign-in.
    core_->opens.clear();
    Log::Info("GamesService: signed out");
}

// Progress is a percentage that can rise but not fall: with 60 stored, a report of 40 succeeds and
// leaves 60. Negative values are refused, while 150 is taken as 100.
void SimulatedGamesService::ReportProgress(const std::string& achievementID, double progress,
                                           std::function<void(bool)> callback) {
    EnsureReceiver();
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    c.Trace(engine::Format("ReportProgress {0} {1}", ForLog(achievementID), progress));
    bool ok = c.AdmitReport("achievement", achievementID);
    // Written as a negated comparison because each comparison with NaN is false; progress < 0
    // would let NaN through.
    if (ok && !(progress >= 0)) {  // NaN too
        Log::Warning("GamesService: achievement {0}: progress {1} is not a percentage; refused",
                     achievementID, progress);
        ok = false;
    }
    if (!ok) return c.Answer(Call(std::move(callback), false));
    progress = std::min(progress, 100.0);
    // A plain reference to Core is enough: the job lives in Core's own queue or in the worker,
    // which holds a share of Core. A shared_ptr in a queued job would keep Core alive through
    // itself.
    c.Schedule([&c, achievementID, progress, callback = std::move(callback)]() mutable {
        // Works on a copy, writes that, and takes it over once the write succeeded, so the state
        // in memory does not claim progress that the file lacks.
        auto list = c.achievements;
        double& stored = list[achievementID];
        // Compared before stored is raised, so the unlock is logged once, when the value first
        // reaches 100. A new achievement starts at 0 here.
        const bool unlocking = progress >= 100 && stored < 100;
        stored = std::max(stored, progress);
        const bool ok = c.WriteStore(c.achievementsFile, c.AchievementsJson(list));
        if (ok) {
            c.achievements = std::move(list);
            if (unlocking) Log::Info("GamesService: achievement {0} unlocked", achievementID);
        }
        return Call(std::move(callback), ok);
    });
}

// Keeps the highest score of each board; a lower one is answered as a success and changes nothing.
void SimulatedGamesService::ReportScore(int64_t score, const std::string& board,
                                        std::function<void(bool)> callback) {
    EnsureReceiver();
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    c.Trace(engine::Format("ReportScore {0} {1}", score, ForLog(board)));
    if (!c.AdmitReport("leaderboard", board)) return c.Answer(Call(std::move(callback), false));
    c.Schedule([&c, score, board, callback = std::move(callback)]() mutable {
        auto list = c.scores;
        // With operator[] a new board would start at 0 and a first score of -5 would be lost to
        // it. try_emplace stores the first score as it is.
        auto [it, added] = list.try_emplace(board, score);
        if (!added) it->second = std::max(it->second, score);
        const bool ok = c.WriteStore(c.leaderboardsFile, c.LeaderboardsJson(list));
        if (ok) c.scores = std::move(list);
        return Call(std::move(callback), ok);
    });
}

void SimulatedGamesService::ShowAchievementsUI() {
    GamesServiceScreen screen{"Achievements", {}};
    {
        std::lock_guard lock(core_->mutex);
        core_->Trace("ShowAchievementsUI");
        if (!core_->authenticated) {
            Log::Warning("GamesService: nobody is signed in; no achievements screen");
            return;
        }
        // The lines are copied under the lock, so an open screen is a snapshot that later reports
        // do not change. The percentage is rounded down, so 99.9 reads 99% and not 100% while the
        // achievement is still locked.
        for (auto& [id, progress] : core_->achievements)
            screen.lines.push_back(progress >= 100 ? id + ": unlocked"
                                                   : engine::Format("{0}: {1}%", id, std::floor(progress)));
    }
    Show(std::move(screen));
}

void SimulatedGamesService::ShowLeaderboardUI() {
    GamesServiceScreen screen{"Leaderboards", {}};
    {
        std::lock_guard lock(core_->mutex);
        core_->Trace("ShowLeaderboardUI");
        if (!core_->authenticated) {
            Log::Warning("GamesService: nobody is signed in; no leaderboard screen");
            return;
        }
        for (auto& [board, score] : core_->scores)
            screen.lines.push_back(engine::Format("{0}: {1}", board, score));
    }
    Show(std::move(screen));
}

void SimulatedGamesService::ShowLeaderboardUI(const std::string& leaderboardId) {
    GamesServiceScreen screen{"Leaderboard " + leaderboardId, {}};
    {
        std::lock_guard lock(core_->mutex);
        core_->Trace(engine::Format("ShowLeaderboardUI {0}", ForLog(leaderboardId)));
        // Show logs the title as it is, so an id that is no key must not get that far.
        if (!IsKey(leaderboardId)) {
            Log::Warning(
                "GamesService: leaderboard id \"{0}\" is not 1 to 100 letters, digits and \"-._~\"; no "
                "screen",
                ForLog(leaderboardId));
            return;
        }
        if (!core_->authenticated) {
            Log::Warning("GamesService: nobody is signed in; no leaderboard screen");
            return;
        }
        auto it = core_->scores.find(leaderboardId);
        screen.lines.push_back(it == core_->scores.end()
                                   ? leaderboardId + ": no score"
                                   : engine::Format("{0}: {1}", leaderboardId, it->second));
    }
    Show(std::move(screen));
}

// One screen is open at a time: a new one replaces the contents and reuses the window already
// registered. Without a window the contents go to the log instead.
void SimulatedGamesService::Show(GamesServiceScreen screen) {
    // A value given to SetWindowedScreens wins; otherwise it depends on whether the engine's
    // window is open at this moment.
    const bool windowed = windowedScreens_.value_or(engine::Window::isOpen());
    if (!windowed) {
        std::string list;
        for (auto& line : screen.lines) list += (list.empty() ? "" : ", ") + line;
        Log::Info("GamesService: {0} screen (no window): {1}", screen.title,
                  list.empty() ? "none yet" : ForLog(list));
        return;
    }
    Log::Info("GamesService: {0} screen opened", screen.title);
    screen_ = std::move(screen);
    if (!window_) window_ = engine::gui::AddWindow([this] { DrawScreen(); });
}

void SimulatedGamesService::DrawScreen() {
    // Shows nothing once the screen is closed, and keeps the accesses to screen_ below valid.
    if (!screen_) return;
    bool open = true;
    engine::gui::SetNextWindowPos({60, 60});
    engine::gui::SetNextWindowSize({380, 320});
    if (engine::gui::Begin(screen_->title, &open)) {
        engine::gui::Text("(simulated games service)");
        engine::gui::Separator();
        if (screen_->lines.empty()) engine::gui::Text("None yet.");
        for (auto& line : screen_->lines) engine::gui::Text(line);
        engine::gui::Separator();
        if (engine::gui::Button("Close")) open = false;
    }
    engine::gui::End();
    // Comes after End because closing clears screen_, which the lines above still read, and takes
    // the window away. Both the title bar's flag and the button lead here.
    if (!open) CloseScreen();
}

void SimulatedGamesService::CloseScreen() {
    screen_.reset();
    // Registered only while a screen shows, so a client that outlives the GUI never touches it.
    if (window_) engine::gui::RemoveWindow(std::exchange(window_, 0));
}

// ---- saved games ----

void SimulatedGamesService::OpenWithAutomaticConflictResolution(const std::string& filename,
                                                                ConflictResolutionStrategy,
                                                                SavedGameCallback callback) {
    // The strategy argument has no name and no effect: a conflict is settled by Winner in each
    // case. Opening a game that is not stored succeeds too, with empty data and baseRevision 0;
    // nothing is written for it until a commit.
    EnsureReceiver();
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    c.Trace(engine::Format("Open {0}", ForLog(filename)));
    // Moves the callback out, so it can be used once; each use returns at once.
    auto refused = [&](SavedGameRequestStatus status) {
        c.Answer(Call(std::move(callback), status, SavedGameMetadata{}));
    };
    if (!IsKey(filename)) {
        Log::Warning(
            "GamesService: saved game name \"{0}\" is not 1 to 100 letters, digits and \"-._~\"; refused",
            ForLog(filename));
        return refused(SavedGameRequestStatus::BadInputError);
    }
    if (auto status = c.Admit("open")) return refused(*status);
    // Taken when the request is made, here and in CommitUpdate, so the simulated latency does not
    // change the played time.
    const Clock::time_point at = c.Now();
    c.Schedule([&c, filename, at, callback = std::move(callback)]() mutable {
        OpenGame open{filename, 0, 0, at, {}};
        const Version* found = nullptr;
        if (auto it = c.games.find(filename); it != c.games.end()) {
            auto& versions = it->second;
            if (versions.size() > 1) {
                // A copy, because Winner returns a reference into the list that is replaced just
                // below.
                Version winner = Core::Winner(versions);
                Log::Info("GamesService: saved game {0} had {1} versions; kept revision {2} (played {3})",
                          filename, versions.size(), winner.revision, Seconds(winner.playedMs));
                versions = {std::move(winner)};
                // A failed write leaves the versions in the file; the next commit writes the choice.
                c.WriteStore(c.savedGamesFile, c.SavedGamesJson(c.games, c.nextRevision));
            }
            found = &versions.front();
            open.baseRevision = found->revision;
            open.basePlayedMs = found->playedMs;
            open.data = found->data;
        }
        const uint64_t openId = ++c.nextOpen;
        SavedGameMetadata metadata = Core::Metadata(filename, found, openId);
        c.opens[openId] = std::move(open);
        return Call(std::move(callback), SavedGameRequestStatus::Success, metadata);
    });
}

// Adds the time since the open to the played time and stores the data as a new version. It
// replaces the stored version if that is still the one opened; otherwise both are kept. Success
// closes the open, while a failed write leaves it in place, so the commit can be made again.
void SimulatedGamesService::CommitUpdate(const SavedGameMetadata& game, std::vector<uint8_t> data,
                                         SavedGameCallback callback) {
    EnsureReceiver();
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    c.Trace(engine::Format("Commit {0} ({1} bytes)", ForLog(game.filename), data.size()));
    auto refused = [&](SavedGameRequestStatus status) {
        c.Answer(Call(std::move(callback), status, SavedGameMetadata{}));
    };
    if (data.size() > kMaxSavedGameBytes) {
        Log::Warning("GamesService: saved game {0}: {1} bytes is over the limit of {2}; refused",
                     ForLog(game.filename), data.size(), kMaxSavedGameBytes);
        return refused(SavedGameRequestStatus::BadInputError);
    }
    if (auto status = c.Admit("commit")) return refused(*status);
    const Clock::time_point at = c.Now();
    c.Schedule([&c, game, at, data = std::move(data), callback = std::move(callback)]() mutable {
        auto openIt = c.opens.find(game.openId);
        // The name has to match as well as the id, so metadata altered by the caller cannot write
        // to another game.
        if (openIt == c.opens.end() || openIt->second.name != game.filename) {
            Log::Warning("GamesService: saved game {0} is not open; commit refused", ForLog(game.filename));
            return Call(std::move(callback), SavedGameRequestStatus::BadInputError, SavedGameMetadata{});
        }
        const OpenGame& open = openIt->second;
        // With 60000 ms played before, an open at 10 s and a commit at 25 s the new total is 75000
        // ms. The lower bound of 0 matters when a clock set by SetClock runs backwards.
        const int64_t sinceOpen = std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(at - open.openedAt).count());
        Version version{c.nextRevision, open.basePlayedMs + sinceOpen, NowMs(), std::move(data)};
        const std::size_t bytes = version.data.size();

        SavedGames games = c.games;
        auto& versions = games[open.name];
        // Say revision 4 is opened twice. The first commit finds 4, replaces it and becomes 5. The
        // second still has base 4, finds 5, and is added as 6, leaving a conflict for the next
        // open. A game that was not stored is current as long as its list is still empty.
        const bool current = versions.empty()
                                 ? open.baseRevision == 0
                                 : versions.size() == 1 && versions.front().revision == open.baseRevision;
        if (current) versions.clear();
        versions.push_back(version);
        // The file gets the counter already advanced, while the one in memory moves on after
        // success; a failed write uses up no revision.
        if (!c.WriteStore(c.savedGamesFile, c.SavedGamesJson(games, c.nextRevision + 1)))
            return Call(std::move(callback), SavedGameRequestStatus::InternalError, SavedGameMetadata{});
        c.games = std::move(games);
        ++c.nextRevision;
        if (!current)
            Log::Info(
                "GamesService: saved game {0} was committed elsewhere since it was opened; both versions are "
                "kept until it is opened again",
                open.name);
        Log::Info("GamesService: saved game {0} committed ({1} bytes, played {2})", open.name, bytes,
                  Seconds(version.playedMs));
        // The openId is 0 because this open ends here; another commit needs a new open.
        SavedGameMetadata metadata = Core::Metadata(open.name, &version, 0);
        // Has to come last, since open refers into this entry and its name is used up to the line
        // above.
        c.opens.erase(openIt);
        return Call(std::move(callback), SavedGameRequestStatus::Success, metadata);
    });
}

// Lists one entry for each game, sorted by name. A game in conflict shows the version an open
// would choose, but the conflict stays. The entries have openId 0, so a game must be opened before
// it can be read.
void SimulatedGamesService::FetchAllSavedGames(FetchCallback callback) {
    EnsureReceiver();
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    c.Trace("FetchAllSavedGames");
    if (auto status = c.Admit("fetch"))
        return c.Answer(Call(std::move(callback), *status, std::vector<SavedGameMetadata>{}));
    c.Schedule([&c, callback = std::move(callback)]() mutable {
        std::vector<SavedGameMetadata> list;
        for (auto& [name, versions] : c.games)
            list.push_back(Core::Metadata(name, &Core::Winner(versions), 0));
        return Call(std::move(callback), SavedGameRequestStatus::Success, std::move(list));
    });
}

// Returns the bytes as they were when the game was opened, even if another open has committed
// since. After its own commit the open is gone and a read is refused.
void SimulatedGamesService::ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) {
    EnsureReceiver();
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    c.Trace(engine::Format("Read {0}", ForLog(game.filename)));
    if (auto status = c.Admit("read"))
        return c.Answer(Call(std::move(callback), *status, std::vector<uint8_t>{}));
    c.Schedule([&c, game, callback = std::move(callback)]() mutable {
        auto it = c.opens.find(game.openId);
        if (it == c.opens.end() || it->second.name != game.filename) {
            Log::Warning("GamesService: saved game {0} is not open; read refused", ForLog(game.filename));
            return Call(std::move(callback), SavedGameRequestStatus::BadInputError, std::vector<uint8_t>{});
        }
        c.Trace(engine::Format("read {0}: {1} bytes", game.filename, it->second.data.size()));
        return Call(std::move(callback), SavedGameRequestStatus::Success, it->second.data);
    });
}

// ---- setters ----

void SimulatedGamesService::SetScenario(GamesServiceScenario scenario) {
    std::lock_guard lock(core_->mutex);
    core_->settings.scenario = scenario;
    core_->failedOnce = false;
}
void SimulatedGamesService::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(core_->mutex);
    // A negative latency counts as zero. Requests already queued keep their due time.
    core_->settings.latency = std::max(latency, std::chrono::milliseconds(0));
}
void SimulatedGamesService::SetUser(std::string id, std::string name) {
    std::lock_guard lock(core_->mutex);
    core_->settings.userId = std::move(id);
    core_->settings.userName = std::move(name);
}
void SimulatedGamesService::SetClock(std::function<Clock::time_point()> clock) {
    std::lock_guard lock(core_->mutex);
    // The function is called with the mutex held, so it must not call back into this client: the
    // mutex is not recursive and the thread would block on itself. An empty function restores the
    // real clock.
    core_->clock = std::move(clock);
}
void SimulatedGamesService::SetWindowedScreens(std::optional<bool> windowed) {
    // An empty value goes back to following the engine's window. It is read by Show, so a screen
    // already open is not affected.
    windowedScreens_ = windowed;
}
GamesServiceSettings SimulatedGamesService::settings() const {
    std::lock_guard lock(core_->mutex);
    return core_->settings;
}

std::optional<double> SimulatedGamesService::AchievementProgress(const std::string& achievementID) const {
    std::lock_guard lock(core_->mutex);
    auto it = core_->achievements.find(achievementID);
    // No value means that no progress was ever stored, which is different from a stored 0.
    return it == core_->achievements.end() ? std::nullopt : std::optional<double>(it->second);
}

std::optional<int64_t> SimulatedGamesService::BestScore(const std::string& board) const {
    std::lock_guard lock(core_->mutex);
    auto it = core_->scores.find(board);
    return it == core_->scores.end() ? std::nullopt : std::optional<int64_t>(it->second);
}

// ---- the main-thread receiver ----

void GamesServiceCallbackObject::OnGamesServiceAnswer(const std::string& text) {
    json message = json::parse(text, nullptr, false);
    // The object test has to come first, because a lookup by name in any other non-null kind of
    // value throws. A missing member reads as null and fails its number test.
    if (!message.is_object() || !message["client"].is_number_unsigned() ||
        !message["answer"].is_number_unsigned()) {
        Log::Warning("GamesService: unreadable answer {0} dropped", ForLog(text));
        return;
    }
    std::shared_ptr<SimulatedGamesService::Core> core;
    {
        std::lock_guard lock(RegistryMutex());
        auto it = Registry().find(message["client"].get<uint64_t>());
        // The strong reference keeps the state alive until the callback has returned, even if the
        // client is destroyed meanwhile.
        if (it != Registry().end()) core = it->second.lock();
    }
    if (!core) return;  // its client is gone
    Delivery delivery;
    {
        std::lock_guard lock(core->mutex);
        auto it = core->ready.find(message["answer"].get<uint64_t>());
        // The answer may have been dropped by a Shutdown after its message was posted.
        if (it == core->ready.end()) return;
        // Taken out before it runs, so an answer is delivered at most once even if its message
        // came twice.
        delivery = std::move(it->second);
        core->ready.erase(it);
    }
    // Runs without any lock held. The sign-in answer locks the same mutex itself, and callbacks
    // commonly start the next request, which does so too.
    delivery();
}

void RegisterGamesServiceTypes() {
    // EnsureReceiver calls this for each request, so all calls but the first have to do nothing.
    // The method name must be the same text that Hand posts.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::Component<GamesServiceCallbackObject>("platform.GamesServiceCallbackObject")
            .Method("OnGamesServiceAnswer", &GamesServiceCallbackObject::OnGamesServiceAnswer);
    });
}

// ---- the installed client ----

namespace {
std::mutex& InstalledMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<IGamesServiceClient>& InstalledSlot() {
    static std::shared_ptr<IGamesServiceClient> c;
    return c;
}
}  // namespace

// Creates the simulated client on first use, and again after Install(nullptr). The mutex is held
// during construction, so two threads cannot create two clients, and the constructor must not ask
// for the installed client.
std::shared_ptr<IGamesServiceClient> GamesService::Installed() {
    std::lock_guard lock(InstalledMutex());
    auto& c = InstalledSlot();
    if (!c)
        c = std::make_shared<SimulatedGamesService>(
            LoadGamesServiceSettings(engine::Application::PersistentDataPath() / kGamesServiceSettingsFile));
    return c;
}

void GamesService::Install(std::shared_ptr<IGamesServiceClient> client) {
    std::shared_ptr<IGamesServiceClient> old;
    {
        std::lock_guard lock(InstalledMutex());
        old = std::exchange(InstalledSlot(), client);
    }
    // Installing the same client again must not shut it down, since it remains in use.
    if (!old || old == client) return;
    // Stops the social layer from using a client that is about to shut down. The new client is not
    // made active here; Activate does that.
    if (engine::Social::Active() == old) engine::Social::SetActive(nullptr);
    // Outside the lock: joining its thread may wait for work that asks for the installed client.
    old->Shutdown();
}

void GamesService::Activate() {
    engine::Social::SetActive(Installed());
}

}  // namespace platform
