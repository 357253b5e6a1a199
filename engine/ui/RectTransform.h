#pragma once
// Screen-space UI: canvases, their scaler and rectangle transforms.
//
// Canvas space has its origin at the lower left of the root canvas, X right and Y up, in canvas
// units (screen pixels divided by the canvas's scale factor). Screen coordinates are pixels with
// the same orientation. Rectangles are recomputed from the anchors on every read, so a change
// shows at once; layout groups and size fitters write them during the UI update.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/anim/Tween.h"

namespace engine {

class Camera;
class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;
class LayoutGroup;
class ContentSizeFitter;
class LayoutElement;
class Text;

// The UI components on one object, looked up once and kept until the object's components change.
struct UiParts {
    Graphic* graphic = nullptr;
    RectMask* mask = nullptr;
    LayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* element = nullptr;
    Text* text = nullptr;
    CanvasGroup* canvasGroup = nullptr;
};

enum class RectAxis { Horizontal = 0, Vertical = 1 };

// The rectangle of a UI element inside its parent's rectangle. Added next to the object's
// Transform; a plain Transform parent counts as a rectangle of size zero.
// Position tweens of UI elements (AnchorPos) move anchoredPosition.
class RectTransform : public Component, public TweenAnchoredTarget {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};  // pivot relative to the anchor reference point
    Vector2 sizeDelta{100, 100};     // size minus the anchors' span

    // The rectangle around the pivot in local units: x = -pivot.x * width.
    Rect rect() const;
    // The rectangle in root canvas space.
    Rect canvasRect() const;
    Vector2 size() const;

    RectTransform* parentRect() const;
    // The nearest canvas on this object or its ancestors, and the root canvas above it.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // Keeps the anchors and sets sizeDelta so that the size along one axis becomes `size`.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Screen pixel inside this rectangle (and not clipped away by an enclosing mask).
    bool ContainsScreenPoint(const Vector2& screenPoint) const;
    // Screen pixel to a point in this rectangle's local space (relative to the pivot).
    bool ScreenPointToLocalPoint(const Vector2& screenPoint, Vector2& localPoint) const;

    void OnCreated() override;
    void OnRemoved() override;

    Vector2 GetTweenAnchoredPosition() const override { return anchoredPosition; }
    void SetTweenAnchoredPosition(const Vector2& position) override { anchoredPosition = position; }

    // The rectangle in canvas space given the parent's canvas rectangle.
    Rect CanvasRectWithParent(const Rect& parent) const;
    // The size given the parent's size.
    Vector2 SizeIn(const Vector2& parentSize) const {
        return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    }
    const UiParts& parts() const;
    // The rectangle transform of an object (null for none).
    static RectTransform* Of(const GameObject* go);

private:
    friend class Canvas;
    Canvas* ownCanvas_ = nullptr;  // a canvas on the same object
    mutable UiParts parts_;
    mutable size_t partsCount_ = 0;
    mutable Ref<Component> partsLast_;
};

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

// The root of a UI tree. A root canvas covers the screen; its rectangle is kept at the screen
// size divided by the scale factor. Overlay canvases draw above camera canvases; inside each
// mode a higher sorting order draws later (on top).
class Canvas : public Behaviour {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Ref<GameObject> worldCamera;  // camera mode: the camera object drawing it
    float planeDistance = 100.0f;

    bool isRootCanvas() const;
    // Canvas units per screen pixel: from a CanvasScaler on the same object, else 1.
    float scaleFactor() const;
    // The canvas size in canvas units.
    Vector2 size() const;
    Vector2 ScreenToCanvas(const Vector2& screen) const { return screen / scaleFactor(); }
    Vector2 CanvasToScreen(const Vector2& canvasPoint) const { return canvasPoint * scaleFactor(); }
    // A world position seen by `camera` as a point in canvas units; false when it is behind the
    // camera (the point is still computed).
    bool WorldToCanvas(const Camera& camera, const Vector3& world, Vector2& canvasPoint) const;

    // The screen size in pixels (engine::Screen: the window's size, headless 1280x720).
    static void SetScreenSize(int width, int height);
    static Vector2 screenSize();
    // Runs the layout of every canvas now (otherwise done each frame before input and drawing).
    static void ForceUpdateCanvases();

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;

    // Keeps the root rectangle at the canvas size.
    void SyncRootRect();
};

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Scales a canvas to the screen: a constant factor, or from a reference resolution blending
// width and height by `matchWidthOrHeight` (0 = width, 1 = height) on a log scale.
class CanvasScaler : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.0f;

    float ComputeScaleFactor(const Vector2& screen) const;
};

// Clips its descendants' drawing and pointer hits to its rectangle.
class RectMask : public Behaviour {};

}  // namespace engine
