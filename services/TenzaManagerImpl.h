#pragma once
// The platform strategies of the connection manager: how the client configuration ends, which
// provider stands for the games service, how a login is completed and how achievements and
// leaderboards are reached. The base holds the common login and log-out over the SDK facade.
// Strategies pass every SDK answer on; they never latch or retry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/TenzaCallbackObject.h"
#include "sdk/TenzaJSONResult.h"
#include "services/TenzaSupport.h"

namespace BattleGame {

using TenzaResultAction = std::function<void(const tenza::TenzaJSONResult&)>;

class TenzaManagerImpl {
public:
    virtual ~TenzaManagerImpl() = default;

    int AccountNumber = 0;
    bool IsLogin = false;
    ELogin LoginType = ELogin::None;

    // Called once the SDK is initialised.
    virtual void Initialize(ELogin login) { LoginType = login; }
    virtual tenza::LoginProviderType GameServiceLoginProvider() const = 0;
    virtual void LoginWithGameService(TenzaResultAction onLogin, bool persistLoginEnabled) = 0;
    virtual void ShowAchievement(TenzaResultAction onFinish) = 0;
    virtual void UnlockAchievement(const std::string& achievementID, TenzaResultAction onFinish) = 0;
    virtual void ShowLeaderboard(const std::string& leaderboardID, TenzaResultAction onFinish) = 0;
    virtual void PostScoreToLeaderboard(int64_t score, const std::string& leaderboardID,
                                        TenzaResultAction onFinish) = 0;
    virtual void FillStoreConfiguration(tenza::TenzaJSONNode& config) = 0;

    tenza::LoginProviderType LoginProvider() const;
    // `onLogin` and `onLogout` receive exactly one answer.
    void Login(TenzaResultAction onLogin, bool persistLoginEnabled);
    void Logout(TenzaResultAction onLogout);
    tenza::TenzaJSONNode MakeClientConfig();

protected:
    // Answer handlers hold it weakly: an answer after the strategy is gone is dropped.
    std::shared_ptr<char> alive_ = std::make_shared<char>();

private:
    void ProviderLogin(TenzaResultAction onLogin);
    // Takes an accepted answer: marks the login, or turns an answer without an account into a failure.
    const tenza::TenzaJSONResult& AcceptLogin(const tenza::TenzaJSONResult& answer);
};

class TenzaAndroidImpl final : public TenzaManagerImpl {
public:
    tenza::LoginProviderType GameServiceLoginProvider() const override {
        return tenza::LoginProviderType::GOOGLE_PLAY_GAME_SERVICES;
    }
    void LoginWithGameService(TenzaResultAction onLogin, bool persistLoginEnabled) override;
    void ShowAchievement(TenzaResultAction onFinish) override;
    void UnlockAchievement(const std::string& achievementID, TenzaResultAction onFinish) override;
    void ShowLeaderboard(const std::string& leaderboardID, TenzaResultAction onFinish) override;
    void PostScoreToLeaderboard(int64_t score, const std::string& leaderboardID, TenzaResultAction onFinish) override;
    void FillStoreConfiguration(tenza::TenzaJSONNode& config) override;
};

// Game Center. The Android bridge has no Game Center operations, so the build never makes it.
class TenzaIOSImpl final : public TenzaManagerImpl {
public:
    void Initialize(ELogin login) override;
    tenza::LoginProviderType GameServiceLoginProvider() const override {
        return tenza::LoginProviderType::APPLE_GAMECENTER;
    }
    void LoginWithGameService(TenzaResultAction onLogin, bool persistLoginEnabled) override;
    void ShowAchievement(TenzaResultAction onFinish) override;
    void UnlockAchievement(const std::string& achievementID, TenzaResultAction onFinish) override;
    void ShowLeaderboard(const std::string& leaderboardID, TenzaResultAction onFinish) override;
    void PostScoreToLeaderboard(int64_t score, const std::string& leaderboardID, TenzaResultAction onFinish) override;
    void FillStoreConfiguration(tenza::TenzaJSONNode& config) override;

    // One Game Center player change notice.
    void OnGameCenterUserStatusChange(const tenza::TenzaJSONResult& notice);
};

// Always successful; for tests only.
class TenzaImplMock final : public TenzaManagerImpl {
public:
    tenza::LoginProviderType GameServiceLoginProvider() const override { return tenza::LoginProviderType::NONE; }
    void LoginWithGameService(TenzaResultAction onLogin, bool persistLoginEnabled) override;
    void ShowAchievement(TenzaResultAction onFinish) override;
    void UnlockAchievement(const std::string& achievementID, TenzaResultAction onFinish) override;
    void ShowLeaderboard(const std::string& leaderboardID, TenzaResultAction onFinish) override;
    void PostScoreToLeaderboard(int64_t score, const std::string& leaderboardID, TenzaResultAction onFinish) override;
    void FillStoreConfiguration(tenza::TenzaJSONNode&) override {}
};

}  // namespace BattleGame
