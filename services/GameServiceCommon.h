#pragma once
// Small shared pieces of the games-service front: the result codes, guarded calls, UTF-8 text as
// bytes, one-frame-late actions, and the components that keep their object across scene loads.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace BattleGame {

namespace GameService {

class GameServiceBehaviour;

namespace Common {

enum class EResult { Success = 0, Fail = 1, LoginDisabled = 2, NotExistFile = 3 };

// "Success", "Fail", "LoginDisabled", "NotExistFile".
const char* ToDisplayString(EResult result);

class GameServiceCommon {
public:
    // Runs the action with the arguments when it is set.
    template <class... P, class... A>
    static void SafeInvoke(const std::function<void(P...)>& action, A&&... args) {
        if (action) action(std::forward<A>(args)...);
    }

    // The text's bytes as they are: texts are UTF-8 throughout the game.
    static std::vector<uint8_t> StringToBytes(const std::string& stringToConvert);
    static std::string BytesToString(const std::vector<uint8_t>& bytes);

    // Runs `action` one frame later on the shared behaviour object.
    static void DoDealyedAction(std::function<void()> action);
    // Replaces the shared behaviour object with a new "GameServiceObj".
    static void MakeGameServiceObject();
    static engine::Routine DelayedAction(std::function<void()> action);

    static GameServiceBehaviour* behaviour() { return _gameServiceBehaviour.get(); }

private:
    static inline engine::Ref<GameServiceBehaviour> _gameServiceBehaviour;
};

}  // namespace Common

// Keeps its object across scene loads.
class GameServiceBehaviour : public engine::Behaviour {
public:
    void OnCreated() override;
};

}  // namespace GameService

namespace AGC {

// Keeps its object across scene loads.
class GameCenterBehaviour : public engine::Behaviour {
public:
    void OnCreated() override;
};

}  // namespace AGC

// "BattleGame.GameServiceBehaviour", "BattleGame.GameCenterBehaviour".
void RegisterGameServiceTypes();

}  // namespace BattleGame
