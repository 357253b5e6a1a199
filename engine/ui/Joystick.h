#pragma once
// An on-screen stick: pressing or dragging inside its rectangle moves the handle there and sets
// the virtual axes (horizontal and vertical, -1..1 from the centre to the rectangle's edges, held
// inside the unit circle); releasing puts the handle back and hands the axes back to the keys,
// which read 0 while none is held. Hiding or removing it while held releases it too.
#include <string>

#include "engine/ui/Controls.h"

namespace engine {

class Joystick : public Selectable,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
public:
    Ref<RectTransform> handle;  // anchored at the centre of this rectangle
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    // The stick's current value (zero while released).
    Vector2 value() const { return value_; }
    bool isHeld() const { return held_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDeactivated() override;
    void OnRemoved() override;

private:
    void SetFromPointer(const Vector2& screen);
    void Release();
    void Apply();
    Vector2 value_;
    bool held_ = false;
};

}  // namespace engine
