/*
 * Passes the game's requests to the one service it owns and answers for it while there is none.
 * Initialize must come first for a request to reach the platform; before that, and after Shutdown,
 * requests are dropped or answered at once.
 */
#include "services/GameServiceManager.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Social.h"
#include "platform/GamesService.h"
#include "services/PlayGameService.h"

namespace BattleGame {

using engine::Log;

GameServiceManager& GameServiceManager::Instance() {
    static GameServiceManager _instance;
    return _instance;
}

void GameServiceManager::Initialize(EServiceFlag serviceFlag) {
    // The new service is built before the assignment destroys an earlier one, so for a moment both
    // exist.
    _gameServiceImpl = std::make_unique<GPGS::PlayGameService>();
    _gameServiceImpl->Initialize(serviceFlag);
}

void GameServiceManager::Shutdown() {
    // The service goes first, while the client and the social platform are still installed, so its
    // destructor runs with both in place.
    _gameServiceImpl.reset();
    platform::GamesService::Install(nullptr);
    engine::Social::SetActive(nullptr);
}

void GameServiceManager::InitializeWithoutCloudSave() {
    Initialize(EServiceFlag::None);
}

bool GameServiceManager::IsLogin() {
    return _gameServiceImpl && _gameServiceImpl->IsLogin();
}

void GameServiceManager::UnlockAchievement(const std::string& id, float progress) {
    if (!_gameServiceImpl) {
        Log::Warning("GameServiceManager: no games service yet; achievement {0} not reported", engine::ForLog(id));
        return;
    }
    _gameServiceImpl->UnlockAchievement(id, progress, nullptr);
}

void GameServiceManager::ShowAchievement(std::function<void()> onDone) {
    if (!_gameServiceImpl) {
        Log::Warning("GameServiceManager: no games service yet; no achievements screen");
        // The callback still runs without a service, so a caller waiting for it can carry on.
        if (onDone) onDone();
        return;
    }
    _gameServiceImpl->ShowAchievement(std::move(onDone));
}

void GameServiceManager::Login(std::function<void(bool success)> onLogin, bool neededAlert) {
    if (!_gameServiceImpl) {
        Log::Warning("GameServiceManager: no games service yet; login not possible");
        if (onLogin) onLogin(false);
        return;
    }
    _gameServiceImpl->Login(
        [onLogin = std::move(onLogin)](GameServiceImpl::EResult result, const std::string&) {
            // The result is narrowed to a bool: Fail and LoginDisabled both arrive as false.
            if (onLogin) onLogin(result == GameServiceImpl::EResult::Success);
        },
        neededAlert);
}

void GameServiceManager::Logout() {
    if (_gameServiceImpl) _gameServiceImpl->Logout();
}

}  // namespace BattleGame
