/*
 * Ties the mode button, the joystick and the debug label to the one shared camera mode. A click
 * only asks the controller for the next mode; the joystick and label are set by the subscription
 * to that value, so they also follow mode changes that don't come from this button.
 */
#include "stage/camera/CameraModePresenter.h"

#include <string>

#include "app/PublicMethod.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "stage/camera/CameraController.h"

namespace BattleGame {

void CameraModePresenter::OnStart() {
    if (engine::Button* button = buttonChangeMode.get())
        button->onClick.Subscribe([] { CameraController::ChangeCameraMode(); }).AddTo(this);
    CameraController::cameraMode
        .Subscribe([this](const CameraMode& mode) {
            if (engine::GameObject* stick = joystic.get()) {
                stick->SetActive(false);
                if (mode == CameraMode::BattleSimulator) stick->SetActive(true);
            }
            if (engine::Text* text = cameraModeTextForDebug.get())
                text->SetText("CAM MODE:" + std::string(CameraModeName(mode)));
        })
        .AddTo(this);
}

}  // namespace BattleGame
