/*
 * Computes UI rectangles on demand and converts between screen pixels and canvas units. A
 * rectangle's position comes from walking up its parents to the root canvas, whose size is the
 * screen size divided by its scale factor, so changes to anchors, offsets or screen size show up
 * in the next query. The registry in UiSystem maps objects to their RectTransform, and each
 * RectTransform keeps a cached list of the UI components beside it.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// ---- RectTransform ----

void RectTransform::OnCreated() {
    UiSystem::Get().rects[gameObject()] = this;
    // Canvas::OnCreated() sets the same link, so it is made whichever of the two components is
    // created first.
    if (auto* c = GetComponent<Canvas>()) ownCanvas_ = c;
}

void RectTransform::OnRemoved() {
    auto& rects = UiSystem::Instance().rects;
    // Erases the entry only if it still points here, so one that now belongs to another
    // RectTransform of the same object survives.
    if (auto it = rects.find(gameObject()); it != rects.end() && it->second == this) rects.erase(it);
}

RectTransform* RectTransform::Of(const GameObject* go) {
    if (!go) return nullptr;
    auto& rects = UiSystem::Instance().rects;
    if (auto it = rects.find(go); it != rects.end()) return it->second;
    // Not created yet (an object never active): look it up.
    return go->GetComponent<RectTransform>();
}

const UiParts& RectTransform::parts() const {
    const auto& list = gameObject()->components();
    Component* last = list.empty() ? nullptr : list.back().get();
    // The component list is rescanned when its length or last entry differs from the previous
    // scan. The first component of each kind wins. Enabled state is not part of the cache, so
    // callers must check it themselves.
    if (list.size() != partsCount_ || partsLast_.get() != last) {
        parts_ = {};
        for (auto& c : list) {
            Component* p = c.get();
            if (!parts_.graphic) parts_.graphic = dynamic_cast<Graphic*>(p);
            if (!parts_.mask) parts_.mask = dynamic_cast<RectMask*>(p);
            if (!parts_.group) parts_.group = dynamic_cast<LayoutGroup*>(p);
            if (!parts_.fitter) parts_.fitter = dynamic_cast<ContentSizeFitter*>(p);
            if (!parts_.element) parts_.element = dynamic_cast<LayoutElement*>(p);
            if (!parts_.text) parts_.text = dynamic_cast<Text*>(p);
            if (!parts_.canvasGroup) parts_.canvasGroup = dynamic_cast<CanvasGroup*>(p);
        }
        partsCount_ = list.size();
        partsLast_ = Ref<Component>(last);
    }
    return parts_;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? Of(p->gameObject()) : nullptr;
}

// The size is the parent's share between the anchors plus sizeDelta. In a 400 by 200 parent at the
// origin, anchors (0, 0) to (1, 0), sizeDelta (-20, 50), pivot (0.5, 0) and offset (0, 10) put the
// pivot at (200, 10) and give the rectangle (10, 10, 380, 50).
Rect RectTransform::CanvasRectWithParent(const Rect& p) const {
    Vector2 span{anchorMax.x - anchorMin.x, anchorMax.y - anchorMin.y};
    Vector2 sz{p.width * span.x + sizeDelta.x, p.height * span.y + sizeDelta.y};
    Vector2 anchorRef{p.x + p.width * (anchorMin.x + span.x * pivot.x),
                      p.y + p.height * (anchorMin.y + span.y * pivot.y)};
    Vector2 pivotPos = anchorRef + anchoredPosition;
    return {pivotPos.x - pivot.x * sz.x, pivotPos.y - pivot.y * sz.y, sz.x, sz.y};
}

Rect RectTransform::canvasRect() const {
    RectTransform* parent = parentRect();
    // A root canvas ends the recursion with a rectangle at the origin; a nested canvas under a
    // parent rectangle is placed like any other child. Without a parent rectangle, anchors resolve
    // against an empty one.
    if (ownCanvas_ && (!parent || ownCanvas_->isRootCanvas())) {
        Vector2 s = ownCanvas_->size();
        return {0, 0, s.x, s.y};
    }
    return CanvasRectWithParent(parent ? parent->canvasRect() : Rect{});
}

Rect RectTransform::rect() const {
    Rect r = canvasRect();
    // Relative to the pivot: a width of 100 with pivot 0.5 starts at x -50.
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

Vector2 RectTransform::size() const {
    Rect r = canvasRect();
    return {r.width, r.height};
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>(true);
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

// Solves the size formula of CanvasRectWithParent() for sizeDelta: 380 wanted in a 400 wide parent
// with full-width anchors gives -20. The pivot stays put, so the rectangle grows around it.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float value) {
    int a = static_cast<int>(axis);
    RectTransform* parent = parentRect();
    Rect p = parent ? parent->canvasRect() : Rect{};
    float parentSize = a == 0 ? p.width : p.height;
    float span = a == 0 ? anchorMax.x - anchorMin.x : anchorMax.y - anchorMin.y;
    if (a == 0)
        sizeDelta.x = value - parentSize * span;
    else
        sizeDelta.y = value - parentSize * span;
}

bool RectTransform::ScreenPointToLocalPoint(const Vector2& screenPoint, Vector2& localPoint) const {
    Canvas* root = rootCanvas();
    float scale = root ? root->scaleFactor() : 1.0f;
    // Screen pixels become canvas units first: at scale 2, (300, 100) is (150, 50). The result is
    // measured from the pivot like rect(), and points outside the rectangle convert as well.
    Vector2 cp = screenPoint / scale;
    Rect r = canvasRect();
    localPoint = {cp.x - (r.x + pivot.x * r.width), cp.y - (r.y + pivot.y * r.height)};
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
    Canvas* root = rootCanvas();
    float scale = root ? root->scaleFactor() : 1.0f;
    Vector2 cp = screenPoint / scale;
    if (!canvasRect().Contains(cp)) return false;
    // Enabled masks on ancestors also have to contain the point, so a part that is clipped away
    // does not count as hit. The object's own mask is not consulted.
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        RectTransform* rt = Of(t->gameObject());
        RectMask* mask = rt ? rt->parts().mask : nullptr;
        if (mask && mask->isActiveAndEnabled() && !rt->canvasRect().Contains(cp)) return false;
    }
    return true;
}

// ---- Canvas ----

void Canvas::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Canvas: ignoring screen size {0}x{1}", width, height);
        return;
    }
    Screen::SetSize(width, height);
}

Vector2 Canvas::screenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::ForceUpdateCanvases() {
    UiSystem::Get().UpdateLayout();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    // A nested canvas takes the scale of the outermost one, so a scaler on the nested canvas has
    // no effect.
    if (!isRootCanvas()) {
        Canvas* root = nullptr;
        for (const Transform* t = transform()->parent(); t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
        return root ? root->scaleFactor() : 1.0f;
    }
    if (auto* scaler = GetComponent<CanvasScaler>()) return scaler->ComputeScaleFactor(screenSize());
    return 1.0f;
}

Vector2 Canvas::size() const {
    if (!isRootCanvas()) {
        if (auto* rt = GetComponent<RectTransform>()) return rt->size();
    }
    // In canvas units: a 1920 by 1080 screen at scale 1.5 gives 1280 by 720.
    return screenSize() / scaleFactor();
}

bool Canvas::WorldToCanvas(const Camera& camera, const Vector3& world, Vector2& canvasPoint) const {
    Vector3 sp = camera.WorldToScreenPoint(world);
    canvasPoint = ScreenToCanvas({sp.x, sp.y});
    // The point is written even when the result is false, which means the world position is not in
    // front of the camera.
    return sp.z > 0;
}

void Canvas::OnCreated() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    rt->ownCanvas_ = this;
    SyncRootRect();
}

void Canvas::OnActivated() {
    UiSystem::Get().AddCanvas(this);
}

void Canvas::OnDeactivated() {
    UiSystem::Instance().RemoveCanvas(this);
}

void Canvas::SyncRootRect() {
    if (!isRootCanvas()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Vector2 s = size();
    // Zero anchors and pivot make sizeDelta the full size and start rect() at (0, 0). These fields
    // are a snapshot, while canvasRect() asks the canvas for its size each time.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2::zero;
    rt->anchoredPosition = Vector2::zero;
    rt->sizeDelta = s;
}

// ---- CanvasScaler ----

float CanvasScaler::ComputeScaleFactor(const Vector2& screen) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Keeps zero and negative sizes out of the division and the logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms treats doubling and halving alike: twice the reference width and half
    // its height at match 0.5 give 1, where averaging the ratios would give 1.25. Match 0 follows
    // the width alone, 1 the height.
    return std::pow(2.0f, logW + (logH - logW) * m);
}

}  // namespace engine
