/*
 * Turns the pointer into gestures and uses them to move a camera over a ground plane and to pick
 * objects. GestureTracker compares the event system's pointer with its previous reading, at most
 * once per frame number, so callers may read it in any order within a frame. TouchCamera pulls the
 * gesture from the TouchInput on its own object, then pans, zooms or glides and finally clamps.
 * TouchPicking keeps a separate tracker and needs no TouchInput; its taps become physics raycasts
 * reported through onPickItem.
 */
#include "engine/input/TouchCamera.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// Prefers the camera on the component's own object. The result can be null, and callers check for
// that.
Camera* ViewOf(const Component* c) {
    if (Camera* own = c->GetComponent<Camera>()) return own;
    return Camera::main();
}

// Where a ray meets the horizontal plane at `height`, ahead of its origin.
bool HitGround(const Ray& ray, float height, Vector3* point) {
    // A nearly level ray would divide by almost zero and land extremely far away.
    if (std::fabs(ray.direction.y) < 1e-6f) return false;
    const float t = (height - ray.origin.y) / ray.direction.y;
    // Written as !(t > 0) so that NaN fails as well. From height 10 with direction y -0.5 to
    // height 0, t is -10 / -0.5 = 20; looking upwards makes t negative and misses.
    if (!(t > 0) || !std::isfinite(t)) return false;
    *point = ray.GetPoint(t);
    return true;
}

}  // namespace

// ---- gestures ----

const TouchGesture& GestureTracker::Read() {
    const int frame = Time::frameCount();
    if (frame == frame_) return gesture_;
    const bool first = frame_ < 0;
    frame_ = frame;
    // A copy, because g refers to gesture_ and overwrites it below. Fields not assigned each
    // frame, such as overUI and dragging, carry over.
    const TouchGesture prev = gesture_;
    TouchGesture& g = gesture_;
    g.pressed = EventSystem::pointerPressed();
    g.position = EventSystem::pointerPosition();
    // Without a previous reading the pointer counts as not having moved, which avoids a jump from
    // (0, 0).
    g.previousPosition = first ? g.position : prev.position;
    g.began = g.pressed && !prev.pressed;
    g.ended = !g.pressed && prev.pressed;
    g.tap = false;
    // overUI is decided at the press and kept for the whole gesture, so sliding off a button does
    // not start a pan.
    if (g.began) {
        pressPosition_ = g.position;
        g.overUI = EventSystem::IsPointerOverUI(g.position);
        g.dragging = false;
    }
    // Once set, dragging stays set until release, even if the pointer returns to where it was
    // pressed.
    if (g.pressed && !g.overUI && !g.dragging &&
        Vector2::Distance(g.position, pressPosition_) >= dragThreshold)
        g.dragging = true;
    if (g.ended) {
        // The distance is tested again because the pointer may have jumped past the threshold
        // between the last held frame and the release.
        g.tap = !g.overUI && !prev.dragging && Vector2::Distance(g.position, pressPosition_) < dragThreshold;
        g.dragging = false;
    }
    // Cleared one frame after the release, so the release frame still tells whether the gesture
    // belonged to the UI.
    if (!g.pressed && !g.ended) {
        g.overUI = false;
        // A window click can press and release inside one frame.
        if (!prev.pressed && Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0)) {
            const Vector3 m = Input::mousePosition();
            g.tap = !EventSystem::IsPointerOverUI({m.x, m.y});
            if (g.tap) g.position = {m.x, m.y};
        }
    }
    // A wheel over a list scrolls the list, not the camera.
    const float wheel = Input::pinchDelta();
    // Tested at the pointer's current position, independent of where a press began.
    g.pinch = (wheel != 0 && !EventSystem::IsPointerOverUI(g.position)) ? wheel : 0.0f;
    return g;
}

void GestureTracker::Reset() {
    gesture_ = {};
    frame_ = -1;
}

const TouchGesture& TouchInput::gesture() {
    // The tracker is not advanced while disabled.
    if (!isActiveAndEnabled()) return idle_;
    tracker_.dragThreshold = dragThreshold;
    return tracker_.Read();
}

// ---- camera ----

bool TouchCamera::GroundPoint(const Vector2& screen, Vector3* point) const {
    Camera* camera = ViewOf(this);
    if (!camera) return false;
    return HitGround(camera->ScreenPointToRay({screen.x, screen.y, 0}), groundLevelOffset, point);
}

bool TouchCamera::ViewCenterOnGround(Vector3* point) const {
    Camera* camera = ViewOf(this);
    Ray ray = camera ? camera->ViewportPointToRay({0.5f, 0.5f, 0})
                     : Ray(transform()->position(), transform()->forward());
    return HitGround(ray, groundLevelOffset, point);
}

// Clamps the ground point in view, not the camera itself: with a limit of 100 and the view centre
// at x 103, the camera shifts by -3. When the view misses the ground, the camera's own position is
// clamped instead.
void TouchCamera::ClampToLimits() {
    // Sorting each axis lets the two corners be given in any order. The y of these vectors is
    // world z.
    const Vector2 lo{std::fmin(boundaryMin.x, boundaryMax.x), std::fmin(boundaryMin.y, boundaryMax.y)};
    const Vector2 hi{std::fmax(boundaryMin.x, boundaryMax.x), std::fmax(boundaryMin.y, boundaryMax.y)};
    Transform* t = transform();
    Vector3 anchor;
    if (!ViewCenterOnGround(&anchor)) anchor = t->position();
    const Vector3 clamped{Mathf::Clamp(anchor.x, lo.x, hi.x), anchor.y, Mathf::Clamp(anchor.z, lo.y, hi.y)};
    const Vector3 shift = clamped - anchor;
    if (shift.x != 0 || shift.z != 0) t->SetPosition(t->position() + shift);
}

// dragging_ is left alone, so a glide set by code continues after reactivation.
void TouchCamera::OnDeactivated() {
    gestureDragging_ = false;
    pinching_ = false;
}

void TouchCamera::OnFrame() {
    TouchInput* input = GetComponent<TouchInput>();
    static const TouchGesture kIdle;
    const TouchGesture& g = input ? input->gesture() : kIdle;
    Transform* t = transform();
    if (g.began && !g.overUI) dragging_ = false;  // a finger takes over from a glide

    gestureDragging_ = g.pressed && g.dragging;
    bool moved = false;
    if (gestureDragging_) {
        Vector3 from, to;
        // Both points are projected from the same camera pose. If the finger's ground point goes
        // from x 5 to x 7, the camera moves by -2, which brings the grabbed point back under the
        // finger.
        if (GroundPoint(g.previousPosition, &from) && GroundPoint(g.position, &to)) {
            Vector3 delta = from - to;
            delta.y = 0;
            if (delta.x != 0 || delta.z != 0) {
                t->SetPosition(t->position() + delta);
                moved = true;
            }
        }
        // Keeps the glide target with the camera, so a later glide without a new target does not
        // pull it back to an old place.
        targetPosition = t->position();
    }

    pinching_ = g.pinch != 0;
    if (pinching_) {
        Vector3 centre;
        const Vector3 forward = t->forward();
        if (ViewCenterOnGround(&centre)) {
            const float distance = Vector3::Distance(t->position(), centre);
            // At distance 50, a pinch of 3 with zoomSpeed 1 gives 47; at distance 4 it would give
            // 1 and is held at minDistance 2.
            const float wanted = Mathf::Clamp(distance - g.pinch * zoomSpeed, minDistance, maxDistance);
            t->SetPosition(centre - forward * wanted);
        } else {
            // With no ground in view there is no distance to limit, so the camera just moves along
            // its view.
            t->SetPosition(t->position() + forward * (g.pinch * zoomSpeed));
        }
        moved = true;
    }

    if (!gestureDragging_ && !pinching_ && dragging_) {
        // Covers a share of the remaining way each frame: glideSpeed 5 and a 0.02 s frame give a
        // tenth, so the approach slows near the target.
        const Vector3 next = Vector3::Lerp(t->position(), targetPosition, glideSpeed * Time::deltaTime());
        if (next != t->position()) {
            t->SetPosition(next);
            moved = true;
        }
    }
    // Runs last, on the combined result, and only after a move made here; a camera placed outside
    // the limits by other code stays there until then.
    if (moved) ClampToLimits();
}

// ---- picking ----

void TouchPicking::OnFrame() {
    tracker_.dragThreshold = dragThreshold;
    const TouchGesture& g = tracker_.Read();
    if (g.tap) PickAt(g.position);
}

bool TouchPicking::PickAt(const Vector2& screen) {
    Camera* camera = Camera::main();
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
    RaycastHit hit;
    // A miss returns before the event, so listeners always get a filled hit.
    if (!Physics::Raycast(ray.origin, ray.direction, &hit, maxDistance, layerMask)) return false;
    onPickItem.Invoke(hit);
    return true;
}

void RegisterInputTypes() {
    using R = TypeRegistry;
    R::Component<TouchInput>("engine.TouchInput").Field("dragThreshold", &TouchInput::dragThreshold);
    // The dragging flag is private and is registered only through SetDragging.
    R::Component<TouchCamera>("engine.TouchCamera")
        .Field("boundaryMin", &TouchCamera::boundaryMin)
        .Field("boundaryMax", &TouchCamera::boundaryMax)
        .Field("groundLevelOffset", &TouchCamera::groundLevelOffset)
        .Field("zoomSpeed", &TouchCamera::zoomSpeed)
        .Field("minDistance", &TouchCamera::minDistance)
        .Field("maxDistance", &TouchCamera::maxDistance)
        .Field("glideSpeed", &TouchCamera::glideSpeed)
        .Field("targetPosition", &TouchCamera::targetPosition)
        .Method("SetDragging", &TouchCamera::SetDragging);
    R::Component<TouchPicking>("engine.TouchPicking")
        .Field("maxDistance", &TouchPicking::maxDistance)
        .Field("layerMask", &TouchPicking::layerMask)
        .Field("dragThreshold", &TouchPicking::dragThreshold)
        .Field("onPickItem", &TouchPicking::onPickItem);
}

}  // namespace engine
