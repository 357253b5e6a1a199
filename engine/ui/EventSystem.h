#pragma once
// Pointer events for the UI: the top-most raycast target under the pointer receives them, handed
// up the hierarchy to the nearest object with a handler of that kind.
//
// Press, release and click: a click goes to the object that took the press when the release
// happens over that same object. Drags start once the pointer has moved `dragThreshold` pixels
// from the press; the drag handler found from the pressed element gets begin, drag and end. When
// the drag handler is not the pressed object, the press is cancelled (no click). A drag handler
// may pass its events on to an enclosing scroll view (ScrollRect is a drag handler too), so one
// gesture can both scroll a list and drag a cell.
//
// Input comes from a PointerInput; the default one is fed by Inject* calls (tests, headless
// runs). A window's input layer can be plugged in with SetInput.
#include <deque>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class Graphic;

struct PointerEventData {
    Vector2 position;                       // screen pixels
    Vector2 delta;                          // since the previous event
    Vector2 pressPosition;                  // where the press happened
    Ref<GameObject> pointerCurrentRaycast;  // element under the pointer now
    Ref<GameObject> pointerPress;           // object that took the press
    Ref<GameObject> rawPointerPress;        // element hit at the press
    Ref<GameObject> pointerDrag;            // object receiving drag events
    bool dragging = false;
    bool eligibleForClick = false;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// One reading of the pointer (mouse or first touch).
struct PointerSample {
    Vector2 position;
    bool pressed = false;
};
// Text typed and keys for the focused input field.
struct TextSample {
    std::string text;
    bool submit = false;  // enter
    bool backspace = false;
};

// Where the event system reads the pointer. Each call returns the samples since the last one,
// in order (several per frame are allowed, so a press and release in one frame are both seen).
class PointerInput {
public:
    virtual ~PointerInput() = default;
    virtual std::vector<PointerSample> ReadPointer() = 0;
    virtual std::vector<TextSample> ReadText() { return {}; }
};

class EventSystem {
public:
    static inline float dragThreshold = 10.0f;  // screen pixels

    // Injected input (used while no other PointerInput is set).
    static void InjectPointerMove(const Vector2& screen);
    static void InjectPointerDown(const Vector2& screen);
    static void InjectPointerUp(const Vector2& screen);
    static void InjectText(std::string text);
    static void InjectSubmit();
    static void InjectBackspace();
    // Another input source; null returns to injected input. Not owned.
    static void SetInput(PointerInput* input);
    // Reads the mouse (as the pointer) and typed keys from engine::Input (the window's input).
    static void UseEngineInput();
    // Handles pending input now (otherwise done at the start of each frame).
    static void Process();

    // Top-most raycast target at a screen point, or null.
    static GameObject* Raycast(const Vector2& screen);
    // Every raycast target at a screen point, top-most first.
    static std::vector<GameObject*> RaycastAll(const Vector2& screen);
    // Is the pointer over a UI element now (then the 3D scene must not be picked).
    static bool IsPointerOverUI();
    static bool IsPointerOverUI(const Vector2& screen);
    static Vector2 pointerPosition();
    static bool pointerPressed();

    // The element holding keyboard focus (an input field), or null.
    static GameObject* selected();
    static void SetSelected(GameObject* go);

    // The nearest object from `go` upwards with a component of handler type H.
    template <class H>
    static GameObject* FindHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            for (auto& c : t->gameObject()->components())
                if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return t->gameObject();
        return nullptr;
    }
    // Calls fn on every active handler of type H on `go`; false when there were none.
    template <class H, class Fn>
    static bool Execute(GameObject* go, Fn&& fn) {
        if (!go) return false;
        std::vector<Ref<Component>> targets;
        for (auto& c : go->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
        for (auto& r : targets)
            if (Component* c = r.get())
                if (c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
        return !targets.empty();
    }
};

}  // namespace engine
