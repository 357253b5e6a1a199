#pragma once
// The engine's achievement and leaderboard interface: the local user with sign-in, progress and
// score reports, and the achievements and leaderboard screens, served by the active social
// platform. Until a platform is made active a no-op one answers: nobody signs in, every report is
// refused and no screen opens.
//
// Main thread only. Answers arrive on the main thread, each once; a platform may answer later.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

struct Texture2D;

class ILocalUser {
public:
    virtual ~ILocalUser() = default;
    // Signs the player in; `callback` receives whether that worked. May throw when the request
    // cannot even be made: the caller catches and logs it, and then no answer comes.
    virtual void Authenticate(std::function<void(bool)> callback) = 0;
    virtual bool authenticated() const = 0;
    // Empty while not authenticated.
    virtual std::string id() const = 0;
    virtual std::string userName() const = 0;
    // The player's picture; none while not authenticated.
    virtual std::shared_ptr<const Texture2D> image() const = 0;
};

class ISocialPlatform {
public:
    virtual ~ISocialPlatform() = default;
    virtual std::shared_ptr<ILocalUser> localUser() = 0;
    // `progress` in percent; 100 unlocks the achievement.
    virtual void ReportProgress(const std::string& achievementID, double progress,
                                std::function<void(bool)> callback) = 0;
    virtual void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> callback) = 0;
    virtual void ShowAchievementsUI() = 0;
    // Every leaderboard.
    virtual void ShowLeaderboardUI() = 0;
};

class Social {
public:
    static std::shared_ptr<ISocialPlatform> Active();
    // Null goes back to the no-op platform.
    static void SetActive(std::shared_ptr<ISocialPlatform> platform);

    static std::shared_ptr<ILocalUser> localUser() { return Active()->localUser(); }
    static void ReportProgress(const std::string& achievementID, double progress,
                               std::function<void(bool)> callback) {
        Active()->ReportProgress(achievementID, progress, std::move(callback));
    }
    static void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> callback) {
        Active()->ReportScore(score, board, std::move(callback));
    }
    static void ShowAchievementsUI() { Active()->ShowAchievementsUI(); }
    static void ShowLeaderboardUI() { Active()->ShowLeaderboardUI(); }
};

}  // namespace engine
