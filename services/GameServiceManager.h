#pragma once
// Holds the run's one games service, made by Initialize; the start-up reaches it through the
// IGameServiceManager seam.
#include <functional>
#include <memory>
#include <string>

#include "app/StartupServices.h"
#include "services/GameServiceImpl.h"

namespace BattleGame {

class GameServiceManager final : public IGameServiceManager {
public:
    using EServiceFlag = BattleGame::EServiceFlag;

    static GameServiceManager& Instance();

    // None before Initialize.
    GameServiceImpl* GameService() const { return _gameServiceImpl.get(); }
    // A new platform service replaces any earlier one.
    void Initialize(EServiceFlag serviceFlag);
    // Drops the service and the client behind it (its worker thread joined) and leaves the engine
    // without a social platform: the teardown before the engine goes.
    void Shutdown();

    void InitializeWithoutCloudSave() override;
    bool IsLogin() override;
    void UnlockAchievement(const std::string& id, float progress) override;
    void ShowAchievement(std::function<void()> onDone) override;
    bool HasGameService() override { return _gameServiceImpl != nullptr; }
    void Login(std::function<void(bool success)> onLogin, bool neededAlert) override;
    void Logout() override;

private:
    GameServiceManager() = default;
    std::unique_ptr<GameServiceImpl> _gameServiceImpl;
};

}  // namespace BattleGame
