#pragma once
// The games service over the phone's games-service client: sign-out, leaderboards, achievement
// progress and one text per named saved game. The game's achievement ids are in app/GPGSIds.h.
#include <memory>
#include <string>

#include "app/GPGSIds.h"
#include "platform/GamesService.h"
#include "services/GameServiceImpl.h"

namespace BattleGame {

namespace GPGS {

class PlayGameService final : public GameServiceImpl {
public:
    // Configures the installed client (saved games with CloudSave) and makes it the engine's
    // social platform; again: reconfigures it.
    void Initialize(EServiceFlag serviceFlag) override;
    void Logout() override;
    // An empty id shows every leaderboard.
    void ShowLeaderBoard(const std::string& id, std::function<void()> onLogin) override;
    void SaveToCloud(const std::string& dataToSave, const std::string& filename, ResultCallback onFinish) override;
    void LoadFromCloud(const std::string& filename, LoadCallback onFinish) override;
    void UnlockAchievement(const std::string& achievementID, float progress, ResultCallback onFinish) override;
    // Opens and reads without the gate and the search.
    void LoadData(const std::string& filename, LoadCallback onFinish);

private:
    using Client = std::weak_ptr<platform::IGamesServiceClient>;
    static void LoadData(const Client& client, const std::string& filename, LoadCallback onFinish);
    std::shared_ptr<platform::IGamesServiceClient> client_;
};

}  // namespace GPGS

}  // namespace BattleGame
