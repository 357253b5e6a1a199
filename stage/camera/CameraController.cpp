/*
 * Switches one camera object between its modes by turning all camera parts off and then on again
 * only those the mode needs. OnCreated collects the parts and publishes the seam, OnStart takes
 * over the pose and pan limits found in the scene, and from then on a change of cameraMode arrives
 * through a subscription. Enabling and disabling the controller serve as resume and pause. Each
 * frame steers the simulator camera and moves the setting panel out of the way of a drag or pinch.
 */
#include "stage/camera/CameraController.h"

#include "app/PublicMethodTween.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "stage/camera/Boundary.h"

namespace BattleGame {

namespace {

constexpr const char* kSettingPanelPath = "Canvas/UnitPickPanel";
constexpr const char* kSettingPanelTween = "UnitSettingPanel";

template <class T>
void SetPartEnabled(const engine::Ref<T>& part, bool value) {
    // A part that is missing is skipped, so a camera object need not carry all of them.
    if (T* p = part.get(); p && p->enabled() != value) p->SetEnabled(value);
}

}  // namespace

void CameraController::OnCreated() {
    cameraMultiTarget = GetComponent<CameraMultitarget>();
    touchCamera = GetComponent<engine::TouchCamera>();
    touchInput = GetComponent<engine::TouchInput>();
    touchPicking = GetComponent<engine::TouchPicking>();
    cameraFollow = GetComponent<CameraFollow>();
    if (engine::TouchPicking* picking = touchPicking.get())
        pickSubscription_ = picking->onPickItem.Subscribe(
            [this](const engine::RaycastHit& hit) { seam_.onPickItem.Invoke(hit); });
    // Stays set while paused, so that the drag that paused the camera can resume it.
    StartupServices services = GetStartupServices();
    // The services are read, changed and written back whole, so the other entries survive.
    services.camera = &seam_;
    SetStartupServices(services);
}

void CameraController::OnRemoved() {
    pickSubscription_.Dispose();
    // Another controller may have published its own seam since; only this one's entry is
    // withdrawn.
    if (GetStartupServices().camera == &seam_) {
        StartupServices services = GetStartupServices();
        services.camera = nullptr;
        SetStartupServices(services);
    }
}

void CameraController::DisableParts() {
    SetPartEnabled(cameraMultiTarget, false);
    SetPartEnabled(touchCamera, false);
    SetPartEnabled(touchInput, false);
    SetPartEnabled(touchPicking, false);
    SetPartEnabled(cameraFollow, false);
}

void CameraController::ChangeCameraMode(CameraMode mode) {
    engine::TouchCamera* touch = touchCamera.get();
    if (!touch && !warnedNoTouchCamera_) {
        warnedNoTouchCamera_ = true;
        engine::Log::Warning("CameraController: no touch camera on {0}", gameObject()->name());
    }
    // Ends the drag that BattleSimulator mode holds on, so it does not carry over into the next
    // mode.
    if (touch) touch->SetDragging(false);
    DisableParts();
    switch (mode) {
        case CameraMode::BattleSimulator:
            SetPartEnabled(touchCamera, true);
            // Glides to where the joystick points each frame.
            if (touch) touch->SetDragging(true);
            break;
        case CameraMode::SingleTarget:
            SetPartEnabled(cameraFollow, true);
            break;
        case CameraMode::MultiTarget:
            SetPartEnabled(cameraMultiTarget, true);
            break;
        case CameraMode::MobileTouch:
            SetPartEnabled(touchCamera, true);
            SetPartEnabled(touchInput, true);
            SetPartEnabled(touchPicking, true);
            break;
    }
}

void CameraController::ChangeCameraMode() {
    // The last mode wraps round to 0. The remainder keeps the sign in C++, so a stored -2 gives
    // -1, which the next line turns into 0.
    const int next = (static_cast<int>(cameraMode.value()) + 1) % kCameraModeCount;
    // Only the value is set here; the subscription made in OnStart switches the parts.
    cameraMode = static_cast<CameraMode>(next < 0 ? 0 : next);
}

void CameraController::PauseCamera() {
    for (CameraController* c : engine::FindObjectsOfType<CameraController>(true)) {
        c->SetEnabled(false);
        // Only the first controller found is changed.
        return;
    }
}

void CameraController::ResumeCamera() {
    for (CameraController* c : engine::FindObjectsOfType<CameraController>(true)) {
        c->SetEnabled(true);
        return;
    }
}

void CameraController::OnActivated() {
    // OnDeactivated turned every part off, so the current mode is applied from scratch.
    ChangeCameraMode(cameraMode.value());
}

void CameraController::OnDeactivated() {
    DisableParts();
}

void CameraController::TakeOverSceneCamera() {
    engine::Camera* own = GetComponent<engine::Camera>();
    bool first = true;
    for (engine::Camera* camera : engine::FindObjectsOfType<engine::Camera>()) {
        if (!camera->CompareTag("MainCamera") || camera->gameObject() == gameObject()) continue;
        // With two other main cameras in the scene, the first one found gives its pose and lens,
        // and both are switched off.
        if (first) {
            first = false;
            engine::Transform* from = camera->transform();
            engine::Transform* to = transform();
            to->SetPositionAndRotation(from->position(), from->rotation());
            to->SetLocalScale(from->localScale());
            if (own) {
                own->fieldOfView = camera->fieldOfView;
                own->backgroundColor = camera->backgroundColor;
            }
        }
        camera->gameObject()->SetActive(false);
    }
}

void CameraController::TakeOverBoundary() {
    Boundary* boundary = engine::FindObjectOfType<Boundary>();
    if (!boundary) return;
    // Switched off even without a touch camera. The limits are copied once, so later changes to
    // the Boundary have no effect on the camera.
    boundary->SetEnabled(false);
    if (engine::TouchCamera* touch = touchCamera.get()) {
        touch->boundaryMin = boundary->boundaryMin;
        touch->boundaryMax = boundary->boundaryMax;
        touch->groundLevelOffset = boundary->groundLevelOffset;
    }
}

void CameraController::OnStart() {
    TakeOverSceneCamera();
    TakeOverBoundary();
    settingPanel_ = engine::GameObject::Find(kSettingPanelPath);
    cameraMode
        .Subscribe([this](const CameraMode& mode) {
            // A paused camera takes the new mode when it resumes.
            if (isActiveAndEnabled()) ChangeCameraMode(mode);
        })
        .AddTo(this);
}

void CameraController::WatchSettingPanel() {
    engine::GameObject* panel = settingPanel_.get();
    engine::TouchCamera* touch = touchCamera.get();
    if (!panel || !panel->activeInHierarchy() || !touch || !touch->isActiveAndEnabled()) return;
    const bool away = touch->isDragging() || touch->isPinching();
    // panelAway_ starts empty, so the first check always plays a tween; after that only a change
    // does. Away values of false, false, true, true give Play, nothing, PlayBackwards, nothing.
    if (panelAway_ && *panelAway_ == away) return;
    panelAway_ = away;
    if (away)
        PublicMethod::TweenGroup_PlayBackwards(kSettingPanelTween, false);
    else
        PublicMethod::TweenGroup_Play(kSettingPanelTween);
}

void CameraController::OnFrame() {
    if (cameraMode.value() == CameraMode::BattleSimulator) {
        if (engine::TouchCamera* touch = touchCamera.get()) {
            const float vertical = engine::Input::GetAxis("Vertical");
            const float horizontal = engine::Input::GetAxis("Horizontal");
            // Measured from the present position each frame, so the offset does not add up and
            // released sticks make the camera's own place the target. Vertical 1 and horizontal
            // 0.5 give an offset of (-1, 0, 0.5).
            touch->targetPosition = transform()->position() + engine::Vector3{-vertical, 0, horizontal};
        }
    }
    WatchSettingPanel();
}

}  // namespace BattleGame
