/*
 * Ignores the ids, data and progress it is given and runs the callback inside the call, so callers
 * must be ready for an answer before the call returns.
 */
#include "services/GameServiceMock.h"

namespace BattleGame::GameService {

using Common::GameServiceCommon;

void GameServiceMock::ShowLeaderBoard(const std::string&, std::function<void()> onLogin) {
    GameServiceCommon::SafeInvoke(onLogin);
}

void GameServiceMock::SaveToCloud(const std::string&, const std::string&, ResultCallback onFinish) {
    GameServiceCommon::SafeInvoke(onFinish, EResult::Success);
}

void GameServiceMock::LoadFromCloud(const std::string&, LoadCallback onFinish) {
    // SaveToCloud keeps nothing, so there is no text to return.
    GameServiceCommon::SafeInvoke(onFinish, EResult::Fail, std::string());
}

void GameServiceMock::UnlockAchievement(const std::string&, float, ResultCallback onFinish) {
    GameServiceCommon::SafeInvoke(onFinish, EResult::Success);
}

}  // namespace BattleGame::GameService
