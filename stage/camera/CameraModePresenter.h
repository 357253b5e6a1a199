#pragma once
#include "engine/GameObject.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace BattleGame {

// The mode button cycles the camera mode; the joystick shows only in the joystick mode.
class CameraModePresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Button> buttonChangeMode;
    engine::Ref<engine::GameObject> joystic;
    engine::Ref<engine::Text> cameraModeTextForDebug;

    void OnStart() override;
};

}  // namespace BattleGame
