/*
 * Moves a content rectangle inside a view rectangle by changing its anchoredPosition. Drag events
 * place it relative to where the drag began, while OnFrame measures the drag's speed, lets the
 * content glide after release, clamps it and reports a changed normalised position. Bounds derives
 * the allowed range from both canvas rectangles, so its result holds just for their current sizes.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// Shifting anchoredPosition shifts the rectangle by the same amount, so each limit is the current
// position plus the gap between two edges. A view from y 0 to 100 with content from -200 to 100 at
// position 0 gives 0 (tops aligned) to 200 (bottoms aligned).
Vector4 ScrollRect::Bounds() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    Vector2 p = c->anchoredPosition;
    Vector4 b;
    if (cr.width > vr.width) {
        b.x = p.x + vr.xMax() - cr.xMax();
        b.z = p.x + vr.xMin() - cr.xMin();
    } else {
        b.x = b.z = p.x + vr.xMin() - cr.xMin();  // narrow content stays at the left edge
    }
    if (cr.height > vr.height) {
        b.y = p.y + vr.yMax() - cr.yMax();
        b.w = p.y + vr.yMin() - cr.yMin();
    } else {
        b.y = b.w = p.y + vr.yMax() - cr.yMax();  // short content stays at the top
    }
    return b;
}

Vector2 ScrollRect::ClampPosition(Vector2 pos) const {
    if (movementType == ScrollMovement::Unrestricted) return pos;
    Vector4 b = Bounds();
    pos.x = Mathf::Clamp(pos.x, b.x, b.z);
    pos.y = Mathf::Clamp(pos.y, b.y, b.w);
    return pos;
}

void ScrollRect::SetContentPosition(Vector2 pos) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) pos.x = c->anchoredPosition.x;
    if (!vertical) pos.y = c->anchoredPosition.y;
    c->anchoredPosition = pos;
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    Vector2 n;
    // Content that fits has no range to divide by, so it reports 0 or 1 from the order of the left
    // edges.
    n.x = cr.width <= vr.width ? (vr.xMin() > cr.xMin() ? 1.0f : 0.0f)
                               : (vr.xMin() - cr.xMin()) / (cr.width - vr.width);
    n.y = cr.height <= vr.height ? (vr.yMin() > cr.yMin() ? 1.0f : 0.0f)
                                 : (vr.yMin() - cr.yMin()) / (cr.height - vr.height);
    return n;
}

void ScrollRect::SetNormalizedPosition(const Vector2& n) {
    SetHorizontalNormalizedPosition(n.x);
    SetVerticalNormalizedPosition(n.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return;
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    // With a view from 0 to 100 and content 300 wide, 0.5 puts the left edge at -100. This
    // bypasses the `horizontal` switch and keeps the velocity.
    float target = vr.xMin() - Mathf::Clamp01(x) * (cr.width - vr.width);
    c->anchoredPosition.x += target - cr.xMin();
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return;
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    float target = vr.yMin() - Mathf::Clamp01(y) * (cr.height - vr.height);
    c->anchoredPosition.y += target - cr.yMin();
}

static Vector2 CanvasPoint(const RectTransform* rt, const Vector2& screen) {
    Canvas* root = rt ? rt->rootCanvas() : nullptr;
    return screen / (root ? root->scaleFactor() : 1.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    pointerStart_ = CanvasPoint(viewRect(), e.position);
    contentStart_ = content->anchoredPosition;
    prevPosition_ = contentStart_;
    velocity_ = {};
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    // Measured from the drag's start, not the last event, so after overshooting an edge the
    // content moves again only once the pointer is back in range.
    Vector2 offset = CanvasPoint(viewRect(), e.position) - pointerStart_;
    SetContentPosition(ClampPosition(contentStart_ + offset));
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDeactivated() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::OnFrame() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 pos = c->anchoredPosition;
    if (dt > 0) {
        if (dragging_ && inertia) {
            Vector2 v = (pos - prevPosition_) / dt;
            // Smoothed speed: a frame of 0.02 s moves it a fifth of the way to the latest reading,
            // so one odd frame counts little at release.
            velocity_ = Vector2::Lerp(velocity_, v, dt * 10.0f);
        } else if (!dragging_ && inertia && velocity_.sqrMagnitude() > 0) {
            // Raising the rate to dt makes the decay independent of the frame rate: at 0.135, a
            // speed of 1000 falls to 135 after a second.
            velocity_ *= std::pow(decelerationRate, dt);
            if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
            if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
            Vector2 next = pos + velocity_ * dt;
            Vector2 clamped = ClampPosition(next);
            if (clamped.x != next.x) velocity_.x = 0;
            if (clamped.y != next.y) velocity_.y = 0;
            SetContentPosition(clamped);
        } else if (!dragging_) {
            velocity_ = {};
        }
    }
    // Runs without any motion too, since the content or viewport may have changed size or
    // position.
    if (!dragging_ && movementType != ScrollMovement::Unrestricted)
        SetContentPosition(ClampPosition(c->anchoredPosition));
    prevPosition_ = c->anchoredPosition;
    Vector2 n = normalizedPosition();
    if (!(n == lastValue_)) {
        lastValue_ = n;
        onValueChanged.Invoke(n);
    }
}

}  // namespace engine
