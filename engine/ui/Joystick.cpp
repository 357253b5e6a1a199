/*
 * Turns pointer events into a held flag, a stick value and two virtual input axes. A press starts
 * the hold, drags count only while it lasts, and pointer-up, end of drag, deactivation and removal
 * all go through Release(), which undoes the three together and recentres the handle.
 */
#include "engine/ui/Joystick.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Joystick::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    held_ = true;
    SetFromPointer(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (!held_) return;
    if (!IsInteractable()) {
        Release();
        return;
    }
    SetFromPointer(e.position);
}

void Joystick::OnPointerUp(PointerEventData&) {
    Release();
}

void Joystick::OnEndDrag(PointerEventData&) {
    Release();
}

void Joystick::OnDeactivated() {
    Release();
}

void Joystick::OnRemoved() {
    Release();
}

void Joystick::SetFromPointer(const Vector2& screen) {
    RectTransform* rt = RectTransform::Of(gameObject());
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(screen, local)) return;
    const Rect r = rt->rect();
    const float halfW = r.width * 0.5f, halfH = r.height * 0.5f;
    if (halfW <= 0 || halfH <= 0) return;
    const Vector2 centre{r.x + halfW, r.y + halfH};
    // Half the width or height maps to 1, so a pointer at the upper right corner gives (1, 1),
    // which the next step shortens to about (0.71, 0.71).
    Vector2 v{(local.x - centre.x) / halfW, (local.y - centre.y) / halfH};
    if (v.sqrMagnitude() > 1) v = v.normalized();
    value_ = v;
    Apply();
}

void Joystick::Release() {
    // One gesture can end in both pointer-up and end-drag; the guard makes the second call do
    // nothing and keeps a stick that is not held from clearing the axes.
    if (!held_) return;
    held_ = false;
    value_ = {};
    // Cleared rather than held at 0, so the keys steer again once the stick is let go.
    Input::ClearVirtualAxis(horizontalAxis);
    Input::ClearVirtualAxis(verticalAxis);
    if (RectTransform* h = handle.get()) h->anchoredPosition = {};
}

void Joystick::Apply() {
    Input::SetVirtualAxis(horizontalAxis, value_.x);
    Input::SetVirtualAxis(verticalAxis, value_.y);
    if (RectTransform* h = handle.get()) {
        const Rect r = RectTransform::Of(gameObject())->rect();
        h->anchoredPosition = {value_.x * r.width * 0.5f, value_.y * r.height * 0.5f};
    }
}

}  // namespace engine
