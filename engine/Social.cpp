/*
 * Holds the slot for the active social platform and supplies the no-op one that fills it when it
 * is empty. Active() puts that platform in on demand, so callers get an object to call rather than
 * null. One mutex guards the slot, and platforms are handed out as shared pointers, so one that a
 * caller still holds survives a later SetActive().
 */
#include "engine/Social.h"

#include <mutex>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

class NoLocalUser final : public ILocalUser {
public:
    void Authenticate(std::function<void(bool)> callback) override {
        Log::Info("Social: no social platform is active; sign-in refused");
        // The answer comes before Authenticate() returns, so a caller must have its own state
        // ready before it calls.
        if (callback) callback(false);
    }
    bool authenticated() const override { return false; }
    std::string id() const override { return {}; }
    std::string userName() const override { return {}; }
    std::shared_ptr<const Texture2D> image() const override { return nullptr; }
};

class NoSocialPlatform final : public ISocialPlatform {
public:
    std::shared_ptr<ILocalUser> localUser() override { return user_; }
    void ReportProgress(const std::string& achievementID, double,
                        std::function<void(bool)> callback) override {
        Log::Info("Social: no social platform is active; progress of {0} not reported",
                  ForLog(achievementID));
        if (callback) callback(false);
    }
    void ReportScore(int64_t, const std::string& board, std::function<void(bool)> callback) override {
        Log::Info("Social: no social platform is active; score for {0} not reported", ForLog(board));
        if (callback) callback(false);
    }
    void ShowAchievementsUI() override {
        Log::Info("Social: no social platform is active; no achievements screen");
    }
    void ShowLeaderboardUI() override {
        Log::Info("Social: no social platform is active; no leaderboard screen");
    }

private:
    std::shared_ptr<ILocalUser> user_ = std::make_shared<NoLocalUser>();
};

// The mutex and the slot are function statics, built on first use, so start-up code in other files
// can already call Social.
std::mutex& SlotMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<ISocialPlatform>& Slot() {
    static std::shared_ptr<ISocialPlatform> p;
    return p;
}

}  // namespace

std::shared_ptr<ISocialPlatform> Social::Active() {
    std::lock_guard lock(SlotMutex());
    auto& p = Slot();
    // Also reached after SetActive(nullptr). The new platform is stored, so later calls get the
    // same one.
    if (!p) p = std::make_shared<NoSocialPlatform>();
    return p;
}

void Social::SetActive(std::shared_ptr<ISocialPlatform> platform) {
    std::shared_ptr<ISocialPlatform> old;
    {
        std::lock_guard lock(SlotMutex());
        old = std::exchange(Slot(), std::move(platform));
    }
    // Released outside the lock: its teardown may ask for the active platform.
}

}  // namespace engine
