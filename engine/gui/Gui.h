#pragma once
// The engine's immediate-mode GUI for developer windows and consoles (Dear ImGui underneath;
// game code sees only these calls).
//
// Register a window with AddWindow; its callback runs once per rendered frame, between the
// frame's begin and end, and makes calls like Begin/Text/Button/End. Outside that pass every
// call is a no-op returning false, so code may call them anywhere. Headless, RunFrame does one
// pass without drawing (tests).
//
// Every Begin*/Push* needs its End*/Pop* in the same window; whatever a window leaves open is
// closed when its callback returns (or when the window or area around it ends).
#include <functional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine::gui {

int AddWindow(std::function<void()> draw);
void RemoveWindow(int id);

// One pass over the windows without a window system (display size in pixels).
void RunFrame(float dt, int width, int height);
// True inside a pass.
bool inFrame();

bool Begin(std::string_view title, bool* open = nullptr);
void End();
void SetNextWindowPos(const Vector2& pos);  // pixels from the top-left corner
void SetNextWindowSize(const Vector2& size);
void Text(std::string_view text);
void TextColored(const Color& color, std::string_view text);
bool Button(std::string_view label);
bool Checkbox(std::string_view label, bool* value);
bool SliderFloat(std::string_view label, float* value, float min, float max);
bool SliderInt(std::string_view label, int* value, int min, int max);
bool InputText(std::string_view label, std::string* value);
bool CollapsingHeader(std::string_view label);
bool Selectable(std::string_view label, bool selected = false);
void SameLine();
void Separator();

// Virtual resolution for the passes after it: display size w x h, framebuffer scale real/virtual
// per axis, mouse mapped back. (0, 0) turns it off.
void SetVirtualResolution(float width, float height);
void BeginDisabled(bool disabled = true);  // controls after it are disabled until EndDisabled
void EndDisabled();
void PushFontSize(int pixels);  // "NotoSans" baked at 20, 25, 30 (nearest); PopFontSize()
void PopFontSize();
bool ButtonSized(std::string_view label, const Vector2& size);  // fixed size
void Label(std::string_view text);                               // wrapped to the area width
bool TextArea(std::string_view id, std::string* text, const Vector2& size);  // multi-line, no length cap
// Scroll area: vertical bar always, horizontal when needed; takes and returns the scroll position.
void BeginScrollArea(std::string_view id, const Vector2& size, Vector2* scroll);
void EndScrollArea();
void PushId(std::string_view id);
void PopId();
bool BeginHostWindow(std::string_view id);  // one full-screen window, no decoration
void EndHostWindow();
void SetCursorTopLeft();  // the next control starts at the host's top left

// True when the GUI wants the mouse or keyboard (the window then keeps them from the game).
bool WantsMouse();
bool WantsKeyboard();

namespace detail {
// The window's hooks: set up the context, begin and end a drawn frame.
void EnsureContext();
void BeginPass();
void EndPass();
void DestroyContext();
// Headless input for the next RunFrame calls: the mouse in display pixels and the left button,
// and typed text (tests).
void FeedMouse(const Vector2& position, bool down);
void FeedText(std::string_view text);
// The pixel size of the font in use (0 outside a pass).
float FontSize();
}  // namespace detail

}  // namespace engine::gui
