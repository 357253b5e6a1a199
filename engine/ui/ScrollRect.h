#pragma once
// A scroll view: drags move `content` inside `viewport` along the enabled axes, kept inside the
// viewport's bounds; after release the content glides on and slows down (inertia).
#include "engine/Reactive.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class RectTransform;

enum class ScrollMovement { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    // Elastic is kept inside the bounds like Clamped (no spring past the edges).
    ScrollMovement movementType = ScrollMovement::Elastic;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    Event<Vector2> onValueChanged;    // the normalised position

    bool dragging() const { return dragging_; }
    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    // 0 at the left / bottom, 1 at the right / top.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2& p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    RectTransform* viewRect() const;

    // Public so that a child's drag handler can pass its events on.
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnFrame() override;
    void OnDeactivated() override;

private:
    void SetContentPosition(Vector2 pos);
    Vector2 ClampPosition(Vector2 pos) const;
    // The content's position range: (min x, min y, max x, max y) of anchoredPosition.
    Vector4 Bounds() const;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 velocity_;
    Vector2 prevPosition_;
    Vector2 lastValue_{-1, -1};
};

}  // namespace engine
