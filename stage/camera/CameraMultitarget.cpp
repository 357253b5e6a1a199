/*
 * Moves and aims a camera so that a changing group of targets stays in view. Each frame the
 * targets' box gives a look point and a distance, both the look point and the camera position are
 * eased toward their goals, and a fading shake is added on top. The eased values live in the
 * component between frames and are seeded at start. Objectives enter and leave the target list by
 * themselves, through the framing component on the object tagged as main camera.
 */
#include "stage/camera/CameraMultitarget.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace BattleGame {

namespace {

constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979f;

bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A target counts while it has a set objective and a renderer.
engine::Renderer* TrackedRenderer(engine::GameObject* go) {
    if (!go) return nullptr;
    auto* objective = go->GetComponent<CameraMultiTargetObjective>();
    if (!objective || !objective->enableTracking) return nullptr;
    return go->GetComponent<engine::Renderer>();
}

// Looked up by tag on every call instead of being kept, so a replaced main camera is picked up.
// Null when there is no such object or it has no framing component; adding and removing then do
// nothing.
CameraMultitarget* MainFraming() {
    engine::GameObject* main = engine::GameObject::FindWithTag("MainCamera");
    return main ? main->GetComponent<CameraMultitarget>() : nullptr;
}

}  // namespace

// The position is written to this component's own transform but the rotation to the one returned
// here, so the two differ if the main camera is another object.
engine::Transform* CameraMultitarget::MainCameraTransform() const {
    if (engine::Camera* main = engine::Camera::main()) return main->transform();
    return transform();
}

engine::Bounds CameraMultitarget::GetElementsBounds() const {
    engine::Bounds box(engine::Vector3{0, 0, 0}, engine::Vector3{1, 1, 1});
    bool first = true;
    for (const auto& ref : targetObjects) {
        engine::GameObject* go = ref.get();
        engine::Renderer* renderer = TrackedRenderer(go);
        if (!renderer) continue;
        const engine::Bounds b = renderer->bounds();
        // The first tracked target replaces the starting unit box instead of growing it; otherwise
        // the world origin would always be part of the framed area.
        if (first) {
            box = engine::Bounds(go->transform()->position(), b.size());
            first = false;
        } else {
            box.Encapsulate(b);
        }
    }
    return box;
}

float CameraMultitarget::FittingDistance(float half) const {
    const engine::Camera* camera = GetComponent<engine::Camera>();
    const float fov = camera ? camera->fieldOfView : 60.0f;
    const float aspect = camera ? camera->aspect() : 16.0f / 9.0f;
    const float hfov = std::atan(std::tan(fov * 0.5f * kDeg2Rad) * aspect) * kRad2Deg;
    const float m = std::min(fov, hfov);
    // With a 60 degree view at 16:9, m is about 45.7. A safe area of 20 takes off 12 degrees, the
    // sine of half the rest is about 0.29, and a half diagonal of 5 needs a distance of about
    // 17.2. A safe area of 200 takes off 120, the angle turns negative and the minimum distance is
    // returned.
    const float s = std::sin((m - fov * screenSafeArea / 100.0f) * 0.5f * kDeg2Rad);
    // No margin left on screen: as close as allowed; a margin of exactly the view: as far.
    if (!std::isfinite(s) || s < 0) return minDistanceToTarget;
    if (s == 0) return std::max(minDistanceToTarget, maxDistanceToTarget);
    // The lower limit is applied last, so it wins if the two limits contradict each other.
    const float d = std::max(minDistanceToTarget, std::min(half / s, maxDistanceToTarget));
    return std::isfinite(d) ? d : minDistanceToTarget;
}

// Starts the easing from where the camera stands, so the first frame doesn't jump. The direction
// from the targets to the camera is measured only here and then reused, which is why later target
// movement doesn't turn the view around them. A camera sitting right on the centre takes its own
// backward axis, as a zero vector has no direction.
void CameraMultitarget::OnStart() {
    posAt = transform()->position();
    currentBounds = GetElementsBounds();
    const engine::Vector3 away = posAt - currentBounds.center;
    cameraDirection = away.magnitude() > 1e-5f ? away.normalized() : transform()->forward() * -1.0f;
    lookAt = currentLookAt = currentBounds.center;
    orbitRotation = {0, 0, 0};
}

void CameraMultitarget::CalculateWithCentralBoundingBoxPosition() {
    currentBounds = GetElementsBounds();
    lookAt = currentBounds.center;
    const float half = currentBounds.size().magnitude() * 0.5f;
    const float distance = FittingDistance(half);

    engine::Vector3 direction = cameraDirection;
    std::vector<engine::GameObject*> listed;
    for (const auto& ref : targetObjects)
        if (engine::GameObject* go = ref.get()) listed.push_back(go);
    // The first two live entries are used whether or not they are tracked. The view direction is
    // the horizontal normal of the line between them, so swapping the two entries puts the camera
    // on the opposite side.
    if (useLateralAlignedView && listed.size() >= 2) {
        pos1 = listed[0]->transform()->position();
        pos2 = listed[1]->transform()->position();
        const engine::Vector3 across = engine::Vector3::Cross(pos2 - pos1, engine::Vector3::up);
        // Two targets on one vertical line give no side to look from.
        if (across.magnitude() > 1e-5f) {
            perpendicular = across.normalized();
            direction = perpendicular;
        }
    }
    // The orbit is applied to the base direction afresh each frame and not stored back into it, so
    // a constant orbit rotation doesn't add up to a spin.
    currentCameraDirection = engine::Quaternion::Euler(orbitRotation) * direction;

    const float dt = engine::Time::deltaTime();
    if (useConstantFocusSpeed) {
        // The look point has to be eased first, because the position goal below is built on it. In
        // this branch the speeds are units per second; in the other they set the share of the
        // remaining gap closed per second, so movement slows as it arrives.
        currentLookAt = engine::Vector3::MoveTowards(currentLookAt, lookAt, targetInterpolationSpeed * dt);
        posAt = engine::Vector3::MoveTowards(posAt, currentLookAt + currentCameraDirection * distance,
                                             positionInterpolationSpeed * dt);
    } else {
        currentLookAt = engine::Vector3::Lerp(currentLookAt, lookAt, targetInterpolationSpeed * dt);
        posAt = engine::Vector3::Lerp(posAt, currentLookAt + currentCameraDirection * distance,
                                      positionInterpolationSpeed * dt);
    }

    // Distance doesn't change how large things appear in an orthographic view, so the box is
    // fitted through the view size instead. The defaults add 200 / 4 = 50 to the half diagonal; a
    // divisor of 0 leaves the size alone.
    if (engine::Camera* camera = GetComponent<engine::Camera>();
        camera && camera->orthographic && orthographicSafeAreaMulti != 0)
        camera->orthographicSize = half + screenSafeArea / orthographicSafeAreaMulti;

    // The shake keeps its amount while the timer runs, then fades by a share per frame.
    shakeTimer -= dt;
    randV = {engine::Random::value() - 0.5f, engine::Random::value() - 0.5f, engine::Random::value() - 0.5f};
    // Each frame past the timer takes off 5 percent: 1 becomes 0.95, then 0.9025. The fade
    // therefore depends on the frame rate, unlike the timer.
    if (shakeTimer < 0) shakeAmount = engine::Mathf::Lerp(shakeAmount, 0.0f, shakeFrequencyInterp);
    shakingVector = engine::Vector3::Lerp(shakingVector, randV, shakeSmoothing) * shakeAmount;

    engine::Transform* own = transform();
    // A second smoothing: the camera closes a quarter of the gap to the eased position per frame.
    // A result that isn't finite is dropped, so the transform keeps its last usable position.
    const engine::Vector3 next = engine::Vector3::Lerp(own->position(), posAt, 0.25f) + shakingVector;
    if (Finite(next)) own->SetPosition(next);
}

void CameraMultitarget::CalculateWithRelativeScreenSpacePositions() {
    CalculateWithCentralBoundingBoxPosition();
    engine::Camera* main = engine::Camera::main();
    engine::Transform* view = MainCameraTransform();
    // The view has to be turned before the targets are projected below, since their screen heights
    // depend on its rotation.
    view->LookAt(currentLookAt);
    if (!main) return;
    float highest = -1000000.0f, lowest = 1000000.0f;
    bool any = false;
    for (const auto& ref : targetObjects) {
        engine::GameObject* go = ref.get();
        if (!TrackedRenderer(go)) continue;
        const float y = main->WorldToScreenPoint(go->transform()->position()).y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
        any = true;
    }
    if (!any) return;  // nothing to centre on screen
    // Lowers the screen centre by half the targets' vertical spread: on a screen 1080 high,
    // targets at 700 and 300 give 540 - 200 = 340.
    const engine::Vector3 q{static_cast<float>(main->pixelWidth() / 2),
                            static_cast<float>(main->pixelHeight() / 2) - (highest - lowest) * 0.5f, 0};
    correction = main->ScreenPointToRay(q);
    // A ray has no depth of its own, so the point is taken as far out as the look point is from
    // the camera.
    screenCorrection = correction.GetPoint(engine::Vector3::Distance(view->position(), currentLookAt));
    if (Finite(screenCorrection))
        focusOffset = engine::Vector3::MoveTowards(focusOffset, screenCorrection, 0.5f);
}

void CameraMultitarget::OnFrame() {
    engine::Transform* view = MainCameraTransform();
    if (!useScreenSpace) {
        CalculateWithCentralBoundingBoxPosition();
        if (!keepCameraLookAt) view->LookAt(currentLookAt + focusOffset + shakingVector);
    } else {
        CalculateWithRelativeScreenSpacePositions();
        // In this mode the focus offset holds a world point that creeps toward the screen
        // correction by at most 0.5 per frame, so it is looked at directly. In the other mode it
        // is a true offset added to the look point.
        if (!keepCameraLookAt) view->LookAt(focusOffset + shakingVector);
    }
    // The roll has to come after the look-at calls, which would otherwise overwrite it.
    // Multiplying on the right turns the camera around its own forward axis.
    if (additionalZRotation != 0)
        view->SetRotation(view->rotation() *
                          engine::Quaternion::AngleAxis(additionalZRotation, engine::Vector3::forward));
}

void CameraMultiTargetObjective::AddTracking() {
    CameraMultitarget* framing = MainFraming();
    if (!framing) return;
    // An object already in the list isn't added twice, so repeated calls are harmless.
    for (const auto& ref : framing->targetObjects)
        if (ref.get() == gameObject()) return;
    framing->targetObjects.emplace_back(gameObject());
}

void CameraMultiTargetObjective::RemoveTracking() {
    CameraMultitarget* framing = MainFraming();
    if (!framing) return;
    auto& list = framing->targetObjects;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const engine::Ref<engine::GameObject>& r) {
                                  // Entries whose object no longer exists are cleared out along
                                  // with this one.
                                  return !r || r.get() == gameObject();
                              }),
               list.end());
}

}  // namespace BattleGame
