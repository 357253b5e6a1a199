#pragma once
// The engine's immediate-mode GUI for developer windows and consoles (Dear ImGui underneath;
// game code sees only these calls).
//
// Register a window with AddWindow; its callback runs once per rendered frame, between the
// frame's begin and end, and makes calls like Begin/Text/Button/End. Outside that pass every
// call is a no-op returning false, so code may call them anywhere. Headless, RunFrame does one
// pass without drawing (tests).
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
// True when the GUI wants the mouse or keyboard (the window then keeps them from the game).
bool WantsMouse();
bool WantsKeyboard();

namespace detail {
// The window's hooks: set up the context, begin and end a drawn frame.
void EnsureContext();
void BeginPass();
void EndPass();
void DestroyContext();
}  // namespace detail

}  // namespace engine::gui
