#pragma once
// The games-service front: sign-in through the engine's social interface under the player's login
// consent (with one retry), a login gate for later requests, the achievements screen and score
// reports. The platform's implementation supplies the rest.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/GameServiceCommon.h"

namespace engine {
struct Texture2D;
}

namespace BattleGame {

class ILoginManager;

// Bit flags.
enum class EServiceFlag : int { None = 0, CloudSave = 1 };
inline bool HasFlag(EServiceFlag flags, EServiceFlag flag) {
    return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}

class GameServiceImpl {
public:
    using EResult = GameService::Common::EResult;
    using ResultCallback = std::function<void(EResult)>;
    using LoginCallback = std::function<void(EResult, const std::string&)>;
    using LoadCallback = std::function<void(EResult, const std::string&)>;

    virtual ~GameServiceImpl() = default;

    virtual void Initialize(EServiceFlag /*serviceFlag*/) {}
    // Answers once: Success with the user id, Fail, or LoginDisabled without consent.
    virtual void Login(LoginCallback onLogin, bool neededAlert);
    virtual void Logout() {}
    virtual void ShowLeaderBoard(const std::string& id, std::function<void()> onLogin) = 0;
    virtual void SaveToCloud(const std::string& dataToSave, const std::string& filename, ResultCallback onFinish) = 0;
    virtual void LoadFromCloud(const std::string& filename, LoadCallback onFinish) = 0;
    virtual void UnlockAchievement(const std::string& achievementID, float progress, ResultCallback onFinish) = 0;

    // The engine's local user is authenticated.
    bool IsLogin() const;
    std::optional<std::string> GetName() const;
    std::shared_ptr<const engine::Texture2D> GetImage() const;
    // Success at once when signed in, else the answer of Login.
    void DoAfterLogin(ResultCallback loginAction, bool neededAlert);
    // `onLogin` runs first whatever the gate answers; the screen opens only on Success.
    void ShowAchievement(std::function<void()> onLogin);
    void PostScoreToLeaderBoard(int64_t score, const std::string& leaderboardID, ResultCallback onFinish);

protected:
    // The consent and its popups, through the start-up seam; without one: consent given, no popup.
    static ILoginManager& Consent();

private:
    static void Attempt(LoginCallback onLogin, bool retryAllowed);
    static void OnFirstResult(LoginCallback onLogin, bool result);
    static void Final(const LoginCallback& onLogin, bool result);
    // Runs `onResult` with the answer; false when the request threw (logged).
    static bool Authenticate(std::function<void(bool)> onResult);
};

}  // namespace BattleGame
