/*
 * Registers the stage camera's mode enum and components with the engine's type registry, tying
 * text names to members and methods. The names are separate strings, so renaming a member in code
 * doesn't change the name it is registered under. Only the members listed here are registered;
 * state that the components work out while running is left out. The order of the blocks carries no
 * dependency visible in the calls themselves.
 */
#include "battle/fsm/CharacterFSMController.h"
#include "engine/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "stage/StageTypes.h"
#include "stage/camera/Boundary.h"
#include "stage/camera/CameraController.h"
#include "stage/camera/CameraFollow.h"
#include "stage/camera/CameraModePresenter.h"
#include "stage/camera/CameraMultitarget.h"
#include "stage/camera/UnitPositionIconPresenter.h"

namespace BattleGame {

void RegisterCameraTypes() {
    using R = engine::TypeRegistry;
    // These pairs repeat the values of the enum by hand, and the names match those given by
    // CameraModeName. A new or renumbered mode has to be changed here as well, or text and number
    // would disagree.
    R::Enum<CameraMode>(
        {{"BattleSimulator", 0}, {"SingleTarget", 1}, {"MultiTarget", 2}, {"MobileTouch", 3}});
    // ChangeCameraMode is overloaded: a static form without arguments steps to the next mode, and
    // a member form takes the mode to set. The cast picks the member form, as the bare name would
    // be ambiguous.
    R::Component<CameraController>("BattleGame.CameraController")
        .Field("cameraMultiTarget", &CameraController::cameraMultiTarget)
        .Field("touchCamera", &CameraController::touchCamera)
        .Field("touchInput", &CameraController::touchInput)
        .Field("touchPicking", &CameraController::touchPicking)
        .Field("cameraFollow", &CameraController::cameraFollow)
        .Method("ChangeCameraMode",
                static_cast<void (CameraController::*)(CameraMode)>(&CameraController::ChangeCameraMode));
    R::Component<CameraModePresenter>("BattleGame.CameraModePresenter")
        .Field("buttonChangeMode", &CameraModePresenter::buttonChangeMode)
        .Field("joystic", &CameraModePresenter::joystic)
        .Field("cameraModeTextForDebug", &CameraModePresenter::cameraModeTextForDebug);
    // All three target methods end in OffsetTarget: next and previous pass 1 and -1, and passing 0
    // directly only checks the current target.
    R::Component<CameraFollow>("BattleGame.CameraFollow")
        .Field("target", &CameraFollow::target)
        .Field("smoothing", &CameraFollow::smoothing)
        .Field("offset", &CameraFollow::offset)
        .Method("OffsetTarget", &CameraFollow::OffsetTarget)
        .Method("NextTarget", &CameraFollow::NextTarget)
        .Method("PrevTarget", &CameraFollow::PrevTarget)
        .Method("ResetOffset", &CameraFollow::ResetOffset);
    // The name "Shake" is bound to ShakeOnce, which takes just the amount and fixes the time at
    // one second; the member called Shake needs two values. Eased positions, bounds and shake
    // state aren't registered, since they are seeded at start or recomputed each frame.
    R::Component<CameraMultitarget>("BattleGame.CameraMultitarget")
        .Field("targetObjects", &CameraMultitarget::targetObjects)
        .Field("useLateralAlignedView", &CameraMultitarget::useLateralAlignedView)
        .Field("orbitRotation", &CameraMultitarget::orbitRotation)
        .Field("focusOffset", &CameraMultitarget::focusOffset)
        .Field("useScreenSpace", &CameraMultitarget::useScreenSpace)
        .Field("minDistanceToTarget", &CameraMultitarget::minDistanceToTarget)
        .Field("maxDistanceToTarget", &CameraMultitarget::maxDistanceToTarget)
        .Field("screenSafeArea", &CameraMultitarget::screenSafeArea)
        .Field("positionInterpolationSpeed", &CameraMultitarget::positionInterpolationSpeed)
        .Field("targetInterpolationSpeed", &CameraMultitarget::targetInterpolationSpeed)
        .Field("orthographicSafeAreaMulti", &CameraMultitarget::orthographicSafeAreaMulti)
        .Field("additionalZRotation", &CameraMultitarget::additionalZRotation)
        .Field("useConstantFocusSpeed", &CameraMultitarget::useConstantFocusSpeed)
        .Field("keepCameraLookAt", &CameraMultitarget::keepCameraLookAt)
        .Method("Shake", &CameraMultitarget::ShakeOnce);
    // Tracking is also added on start and removed on removal, so these two are for changing it in
    // between. Turning off enableTracking keeps the object in the list but leaves it out of the
    // bounds.
    R::Component<CameraMultiTargetObjective>("BattleGame.CameraMultiTargetObjective")
        .Field("enableTracking", &CameraMultiTargetObjective::enableTracking)
        .Method("AddTracking", &CameraMultiTargetObjective::AddTracking)
        .Method("RemoveTracking", &CameraMultiTargetObjective::RemoveTracking);
    R::Component<Boundary>("BattleGame.Boundary")
        .Field("boundaryMin", &Boundary::boundaryMin)
        .Field("boundaryMax", &Boundary::boundaryMax)
        .Field("groundLevelOffset", &Boundary::groundLevelOffset);
    // "OnIconClick" is bound to OnIconClickAt, the form that takes the marker's path as text; the
    // member of that name wants a transform pointer. The two marker maps are left out because they
    // are filled on activation from the units in the scene.
    R::Component<UnitPositionIconPresenter>("BattleGame.UnitPositionIconPresenter")
        .Field("camera", &UnitPositionIconPresenter::camera)
        .Field("canvas", &UnitPositionIconPresenter::canvas)
        .Field("localRectTransform", &UnitPositionIconPresenter::localRectTransform)
        .Field("playerIcon", &UnitPositionIconPresenter::playerIcon)
        .Field("enemyIcon", &UnitPositionIconPresenter::enemyIcon)
        .Method("OnIconClick", &UnitPositionIconPresenter::OnIconClickAt);
}

}  // namespace BattleGame
