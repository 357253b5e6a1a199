#pragma once
#include <optional>

#include "app/StartupServices.h"
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/input/TouchCamera.h"
#include "stage/camera/CameraFollow.h"
#include "stage/camera/CameraMode.h"
#include "stage/camera/CameraMultitarget.h"

namespace BattleGame {

// Switches the stage camera among its four modes by enabling its parts, takes over the scene's
// own camera and the stage's pan limits, and slides the unit setting panel away while the touch
// camera is dragged or pinched. It is the stage session's camera seam while it exists.
class CameraController : public engine::Behaviour {
public:
    // One mode for the whole run, across stage loads.
    static inline engine::Reactive<CameraMode> cameraMode{CameraMode::MobileTouch};

    engine::Ref<CameraMultitarget> cameraMultiTarget;
    engine::Ref<engine::TouchCamera> touchCamera;
    engine::Ref<engine::TouchInput> touchInput;
    engine::Ref<engine::TouchPicking> touchPicking;
    engine::Ref<CameraFollow> cameraFollow;

    void ChangeCameraMode(CameraMode mode);
    // The next mode, after the last the first.
    static void ChangeCameraMode();
    static void PauseCamera();
    static void ResumeCamera();

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStart() override;
    void OnFrame() override;
    void OnRemoved() override;

private:
    class Seam : public ICameraControl {
    public:
        void PauseCamera() override { CameraController::PauseCamera(); }
        void ResumeCamera() override { CameraController::ResumeCamera(); }
    };
    void DisableParts();
    void TakeOverSceneCamera();
    void TakeOverBoundary();
    void WatchSettingPanel();

    Seam seam_;
    engine::Subscription pickSubscription_;
    engine::Ref<engine::GameObject> settingPanel_;
    std::optional<bool> panelAway_;
    bool warnedNoTouchCamera_ = false;
};

}  // namespace BattleGame
