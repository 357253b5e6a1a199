#pragma once
// The phone's games-service client: sign-in, achievements, leaderboards and saved games, and the
// engine's social platform once activated. A real client implements IGamesServiceClient; the
// stand-in keeps everything in the data directory's "games_service/" folder and behaves as the
// settings file "games_service.json" of the data directory (or the setters) says:
//   {"scenario": "success" | "auth_failed" | "auth_fails_once" | "auth_throws" | "report_fails" |
//    "saved_games_fail", "latency_ms": 100, "user_id": "player-0001", "user_name": "Simulated Player"}
//
// Main thread only. Every request is answered once, on the main thread, through the engine's
// named-message queue: latency_ms after the request, or at the next delivery with 0. Answers come
// in the order of their requests.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Social.h"

namespace platform {

struct GamesServiceConfiguration {
    bool savedGames = false;  // the saved-game calls answer errors unless enabled
};

enum class SavedGameRequestStatus {
    Success,
    AuthenticationError,  // nobody is signed in
    BadInputError,        // a bad name, a game that is not open, data over the size limit
    InternalError,        // the service failed, saved games are not enabled, the store cannot be written
};
// "Success", "AuthenticationError", "BadInputError", "InternalError".
std::string_view SavedGameStatusName(SavedGameRequestStatus status);

// How an open settles versions committed from different opens: the longest played time wins, then
// the latest commit.
enum class ConflictResolutionStrategy { UseLongestPlaytime };

struct SavedGameMetadata {
    std::string filename;
    std::chrono::milliseconds totalTimePlayed{0};
    std::chrono::system_clock::time_point lastModified{};
    uint64_t openId = 0;  // the client's: the open this came from; 0 when not open

    bool isOpen() const { return openId != 0; }
};

// The largest saved game the service takes.
inline constexpr std::size_t kMaxSavedGameBytes = 3 * 1024 * 1024;

class IGamesServiceClient : public engine::ISocialPlatform {
public:
    using engine::ISocialPlatform::ShowLeaderboardUI;
    using SavedGameCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
    using FetchCallback = std::function<void(SavedGameRequestStatus, const std::vector<SavedGameMetadata>&)>;
    using ReadCallback = std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)>;

    virtual void InitializeInstance(const GamesServiceConfiguration& configuration) = 0;
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    // Nothing happens when nobody is signed in.
    virtual void SignOut() = 0;
    // One leaderboard's screen.
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;

    // Saved games are named by keys: 1 to 100 letters, digits and "-._~". An open of a name that
    // was never committed gives an empty game with no played time; it is stored by its commit.
    virtual void OpenWithAutomaticConflictResolution(const std::string& filename,
                                                     ConflictResolutionStrategy strategy,
                                                     SavedGameCallback callback) = 0;
    // Closes the open game. Its played time becomes the opened one's plus the real time since it
    // was opened. A commit over a game committed by another open since keeps both versions: the
    // next open resolves them.
    virtual void CommitUpdate(const SavedGameMetadata& game, std::vector<uint8_t> data,
                              SavedGameCallback callback) = 0;
    // Every stored saved game, by name (none of them open).
    virtual void FetchAllSavedGames(FetchCallback callback) = 0;
    // The bytes of an open game as it was opened.
    virtual void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) = 0;

    // Stops answering and releases the client's threads; called when it is replaced.
    virtual void Shutdown() {}
};

enum class GamesServiceScenario {
    Success,         // everything works
    AuthFailed,      // every sign-in fails
    AuthFailsOnce,   // the first sign-in fails, later ones work
    AuthThrows,      // a sign-in request throws instead of being answered
    ReportFails,     // achievement and score reports are refused
    SavedGamesFail,  // every saved-game request fails
};

// "success", "auth_failed", "auth_fails_once", "auth_throws", "report_fails", "saved_games_fail".
std::string_view GamesServiceScenarioName(GamesServiceScenario scenario);
std::optional<GamesServiceScenario> ParseGamesServiceScenario(std::string_view name);

struct GamesServiceSettings {
    GamesServiceScenario scenario = GamesServiceScenario::Success;
    std::chrono::milliseconds latency{100};
    std::string userId = "player-0001";
    std::string userName = "Simulated Player";
};

inline constexpr const char* kGamesServiceSettingsFile = "games_service.json";
inline constexpr const char* kGamesServiceStoreFolder = "games_service";

// A missing file gives the defaults; a damaged file or a bad value is logged and leaves the default.
GamesServiceSettings LoadGamesServiceSettings(const std::filesystem::path& file);

// What a screen of the stand-in lists.
struct GamesServiceScreen {
    std::string title;               // "Achievements", "Leaderboards" or "Leaderboard <id>"
    std::vector<std::string> lines;  // "<id>: unlocked", "<id>: 40%", "<board>: 1200", "<board>: no score"
};

class SimulatedGamesService final : public IGamesServiceClient {
public:
    // The scene object that receives the answers handed to the main thread.
    static constexpr const char* kReceiverObject = "GamesServiceCallbackObject";
    using Clock = std::chrono::steady_clock;

    // `storeDir` empty: the data directory's kGamesServiceStoreFolder. The store is read here; a
    // damaged store file is kept aside and that part starts empty.
    explicit SimulatedGamesService(GamesServiceSettings settings = {}, std::filesystem::path storeDir = {});
    ~SimulatedGamesService() override;
    SimulatedGamesService(const SimulatedGamesService&) = delete;
    SimulatedGamesService& operator=(const SimulatedGamesService&) = delete;

    std::shared_ptr<engine::ILocalUser> localUser() override { return user_; }
    void ReportProgress(const std::string& achievementID, double progress,
                        std::function<void(bool)> callback) override;
    void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> callback) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;

    void InitializeInstance(const GamesServiceConfiguration& configuration) override;
    void SetDebugLogEnabled(bool enabled) override;
    void SignOut() override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void OpenWithAutomaticConflictResolution(const std::string& filename, ConflictResolutionStrategy strategy,
                                             SavedGameCallback callback) override;
    void CommitUpdate(const SavedGameMetadata& game, std::vector<uint8_t> data,
                      SavedGameCallback callback) override;
    void FetchAllSavedGames(FetchCallback callback) override;
    void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) override;
    // Drops the answers not delivered yet and joins the client's thread. Calls after it are ignored.
    void Shutdown() override;

    // Take effect for requests made from now on.
    void SetScenario(GamesServiceScenario scenario);
    void SetLatency(std::chrono::milliseconds latency);
    void SetUser(std::string id, std::string name);
    // The clock played time is measured with (tests); empty: the steady clock.
    void SetClock(std::function<Clock::time_point()> clock);
    // Screens as windows or as log lines; none: windows while the program's window is open.
    void SetWindowedScreens(std::optional<bool> windowed);
    GamesServiceSettings settings() const;

    // The progress stored for an achievement (100: unlocked), or the best score of a leaderboard.
    std::optional<double> AchievementProgress(const std::string& achievementID) const;
    std::optional<int64_t> BestScore(const std::string& board) const;

    // The screen open as a window, if any; the window's close button closes it.
    const std::optional<GamesServiceScreen>& openScreen() const { return screen_; }
    void CloseScreen();

    struct Core;

private:
    void Show(GamesServiceScreen screen);
    void DrawScreen();

    std::shared_ptr<Core> core_;
    std::shared_ptr<engine::ILocalUser> user_;
    std::thread worker_;
    std::optional<bool> windowedScreens_;
    std::optional<GamesServiceScreen> screen_;
    int window_ = 0;
};

class GamesService {
public:
    // The installed client; by default a simulated one set up from the data directory's settings.
    static std::shared_ptr<IGamesServiceClient> Installed();
    // Replaces it (tests, a real client): the old one is shut down, and stops being the engine's
    // social platform if it was. Null goes back to a fresh default on next use.
    static void Install(std::shared_ptr<IGamesServiceClient> client);
    // Makes the installed client the engine's social platform.
    static void Activate();
};

// The receiver of answers handed to the main thread, on the object kReceiverObject (made by the
// first request).
class GamesServiceCallbackObject : public engine::Behaviour {
public:
    void OnGamesServiceAnswer(const std::string& text);
};

void RegisterGamesServiceTypes();

}  // namespace platform
