/*
 * Supplies the text conversions and the one-frame delay that the games-service code shares. A
 * delayed action needs a component to run on, so the first request makes a host object and later
 * ones reuse it through a static reference. The host marks itself in OnCreated to survive scene
 * loads.
 */
#include "services/GameServiceCommon.h"

#include "engine/TypeRegistry.h"

namespace BattleGame {

namespace GameService {

namespace Common {

const char* ToDisplayString(EResult result) {
    switch (result) {
        case EResult::Success: return "Success";
        case EResult::Fail: return "Fail";
        case EResult::LoginDisabled: return "LoginDisabled";
        case EResult::NotExistFile: return "NotExistFile";
    }
    // The switch has no default, so this catches a number cast to EResult that matches no
    // enumerator, such as 7.
    return "Unknown";
}

std::vector<uint8_t> GameServiceCommon::StringToBytes(const std::string& stringToConvert) {
    return {stringToConvert.begin(), stringToConvert.end()};
}

std::string GameServiceCommon::BytesToString(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

void GameServiceCommon::DoDealyedAction(std::function<void()> action) {
    if (!_gameServiceBehaviour) MakeGameServiceObject();
    _gameServiceBehaviour->StartRoutine(DelayedAction(std::move(action)));
}

void GameServiceCommon::MakeGameServiceObject() {
    // Destroys the whole object, not just the component, so that a repeated call leaves no earlier
    // host behind.
    if (GameServiceBehaviour* old = _gameServiceBehaviour.get()) engine::Destroy(old->gameObject());
    engine::GameObject* go = engine::GameObject::Create("GameServiceObj");
    _gameServiceBehaviour = engine::Ref<GameServiceBehaviour>(go->AddComponent<GameServiceBehaviour>());
}

engine::Routine GameServiceCommon::DelayedAction(std::function<void()> action) {
    // The action is a by-value parameter, so the coroutine frame keeps it through the wait after
    // the caller has returned.
    co_await engine::WaitNextFrame{};
    if (action) action();
}

}  // namespace Common

void GameServiceBehaviour::OnCreated() {
    engine::DontDestroyOnLoad(gameObject());
}

}  // namespace GameService

namespace AGC {

void GameCenterBehaviour::OnCreated() {
    engine::DontDestroyOnLoad(gameObject());
}

}  // namespace AGC

void RegisterGameServiceTypes() {
    engine::TypeRegistry::Component<GameService::GameServiceBehaviour>("BattleGame.GameServiceBehaviour");
    engine::TypeRegistry::Component<AGC::GameCenterBehaviour>("BattleGame.GameCenterBehaviour");
}

}  // namespace BattleGame
