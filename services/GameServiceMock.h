#pragma once
// A stand-alone games service that answers at once: every request succeeds except loads.
#include "services/GameServiceImpl.h"

namespace BattleGame::GameService {

class GameServiceMock final : public GameServiceImpl {
public:
    void ShowLeaderBoard(const std::string& id, std::function<void()> onLogin) override;
    void SaveToCloud(const std::string& dataToSave, const std::string& filename, ResultCallback onFinish) override;
    // Always (Fail, "").
    void LoadFromCloud(const std::string& filename, LoadCallback onFinish) override;
    void UnlockAchievement(const std::string& achievementID, float progress, ResultCallback onFinish) override;
};

}  // namespace BattleGame::GameService
