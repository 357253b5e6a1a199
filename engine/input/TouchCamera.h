#pragma once
// The touch screen's camera pieces: gestures read from the pointer, a camera that pans over the
// ground and zooms, and picking of 3D objects by a tap.
//
// The pointer is read as the event system sees it (the mouse in a window, injected input
// headless), once a frame; the wheel stands in for a pinch. A gesture that starts over a UI
// element belongs to the UI: it never pans and never picks.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reactive.h"
#include "engine/physics/Physics.h"

namespace engine {

// One frame's reading of the pointer's gesture.
struct TouchGesture {
    bool pressed = false;      // held this frame
    bool overUI = false;       // the current press began over a UI element
    bool began = false;        // pressed this frame
    bool ended = false;        // released this frame
    bool dragging = false;     // moved past the threshold since the press (and not over UI)
    bool tap = false;          // released this frame without having dragged, not over UI
    Vector2 position;          // screen pixels
    Vector2 previousPosition;  // last frame's
    float pinch = 0;           // wheel this frame: positive spreads (zoom in)
};

// Follows the pointer from frame to frame; the same frame reads the same gesture.
class GestureTracker {
public:
    float dragThreshold = 10.0f;  // screen pixels
    const TouchGesture& Read();
    void Reset();

private:
    TouchGesture gesture_;
    Vector2 pressPosition_;
    int frame_ = -1;
};

// Touch gestures for the touch camera on the same object.
class TouchInput : public Behaviour {
public:
    float dragThreshold = 10.0f;

    // This frame's gesture; an idle gesture while disabled.
    const TouchGesture& gesture();

    void OnDeactivated() override { tracker_.Reset(); }
    void OnFrame() override { gesture(); }

private:
    GestureTracker tracker_;
    TouchGesture idle_;
};

// A camera over a ground plane: drags through the touch input on its object pan it (the ground
// point under the finger stays under it), the wheel moves it along its view, and the point it
// looks at stays inside the pan limits. With the dragging flag set by code it glides to
// targetPosition instead.
class TouchCamera : public Behaviour {
public:
    // Pan limits: corners (x, z) of the ground rectangle at height groundLevelOffset.
    Vector2 boundaryMin{-100, -100};
    Vector2 boundaryMax{100, 100};
    float groundLevelOffset = 0;
    float zoomSpeed = 1.0f;    // world units per wheel step
    float minDistance = 2.0f;  // to the ground along the view
    float maxDistance = 200.0f;
    float glideSpeed = 5.0f;  // approach rate per second towards targetPosition
    Vector3 targetPosition;

    bool isDragging() const { return dragging_ || gestureDragging_; }
    bool isPinching() const { return pinching_; }
    // Set: glide towards targetPosition (until cleared or a finger takes over).
    void SetDragging(bool value) { dragging_ = value; }

    void OnDeactivated() override;
    void OnFrame() override;

    // Where the camera's view centre meets the ground, if it does.
    bool ViewCenterOnGround(Vector3* point) const;

private:
    bool GroundPoint(const Vector2& screen, Vector3* point) const;
    void ClampToLimits();
    bool dragging_ = false;
    bool gestureDragging_ = false;
    bool pinching_ = false;
};

// Picks the 3D object under a tap: the ray from the main camera through the tap point.
class TouchPicking : public Behaviour {
public:
    float maxDistance = 10000.0f;
    int layerMask = Physics::DefaultRaycastLayers;
    float dragThreshold = 10.0f;
    Event<const RaycastHit&> onPickItem;

    void OnDeactivated() override { tracker_.Reset(); }
    void OnFrame() override;
    // Picks at a screen point now; false when nothing was hit or there is no main camera.
    bool PickAt(const Vector2& screen);

private:
    GestureTracker tracker_;
};

void RegisterInputTypes();

}  // namespace engine
