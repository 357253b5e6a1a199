#pragma once
// Input: the mouse stands in for a touch screen, the keyboard for the phone's keys (Escape is the
// back key), and virtual axes "Horizontal" and "Vertical" come from the arrow keys and WASD
// unless something (an on-screen joystick) sets them.
//
// Everything arrives as queued events, from the window or injected by tests, and is applied at
// the start of the next frame (the engine's input step), so a whole frame sees one consistent
// state: "down" and "up" hold for exactly the frame that applied them. Positions are screen
// pixels, origin bottom-left, y up.
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    LeftShift,
    LeftControl,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    // Mouse (buttons 0 left, 1 right, 2 middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseDelta();        // movement this frame
    static Vector2 mouseScrollDelta();  // wheel this frame
    // The wheel read as a pinch: positive spreads (zoom in), negative pinches.
    static float pinchDelta();

    // Touches: the left mouse button as finger 0 while it is held, and in its up frame.
    static int touchCount();
    static Touch GetTouch(int index);

    // Keyboard.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // Virtual axes, -1..1. Unknown names log once and read 0.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);
    // Overrides an axis (a joystick) until cleared.
    static void SetVirtualAxis(std::string_view axis, float value);
    static void ClearVirtualAxis(std::string_view axis);

    // Injected events (tests, and the window's event pump), applied at the next input step.
    static void InjectMouseMove(const Vector2& position);
    static void InjectMouseButton(int button, bool down);
    static void InjectMouseButton(int button, bool down, const Vector2& position);
    static void InjectScroll(const Vector2& delta);
    static void InjectKey(KeyCode key, bool down);
    // Forgets every state and queued event.
    static void Reset();
};

}  // namespace engine
