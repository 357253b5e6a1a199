/*
 * Turns the console's drawing calls into engine GUI calls, which come in begin/end pairs that must
 * nest. A pass opens the host window, a component pushes an id scope inside it, and a disabled
 * block may be open within that. The class tracks that block itself, so callers can switch the
 * state without pairing their calls.
 */
#include "sdk_console/EngineConsoleGui.h"

#include "engine/gui/Gui.h"

namespace BattleGame {

namespace gui = engine::gui;

void EngineConsoleGui::BeginPass() {
    disabled_ = false;
    gui::BeginHostWindow("SdkConsole");
}

void EngineConsoleGui::EndPass() {
    CloseDisabled();
    gui::EndHostWindow();
}

void EngineConsoleGui::CloseDisabled() {
    if (!disabled_) return;
    gui::EndDisabled();
    disabled_ = false;
}

void EngineConsoleGui::BeginComponent(const std::string& scope) {
    gui::PushId(scope);
    gui::SetCursorTopLeft();
    // Restarting the count gives a text area the same id from pass to pass, as long as the drawing
    // order holds.
    areas_ = 0;
}

void EngineConsoleGui::EndComponent() {
    // The block was opened inside the id scope, so it closes first; left open, it would reach into
    // the next component.
    CloseDisabled();
    gui::PopId();
}

void EngineConsoleGui::SetScreenResolution(float width, float height) { gui::SetVirtualResolution(width, height); }

void EngineConsoleGui::SetEnabled(bool enabled) {
    if (enabled) {
        CloseDisabled();
    } else if (!disabled_) {
        // A second disable in a row opens nothing, because CloseDisabled ends just one block.
        gui::BeginDisabled();
        disabled_ = true;
    }
}

bool EngineConsoleGui::Button(const std::string& label, const engine::Vector2& size, int fontSize) {
    gui::PushFontSize(fontSize);
    const bool clicked = gui::ButtonSized(label, size);
    gui::PopFontSize();
    return clicked;
}

void EngineConsoleGui::Label(const std::string& text, const engine::Vector2&, int fontSize) {
    gui::PushFontSize(fontSize);
    gui::Label(text);
    gui::PopFontSize();
}

std::string EngineConsoleGui::TextArea(const std::string& text, const engine::Vector2& size, int fontSize) {
    std::string edited = text;
    gui::PushFontSize(fontSize);
    gui::TextArea("##area" + std::to_string(areas_++), &edited, size);
    gui::PopFontSize();
    return edited;
}

void EngineConsoleGui::BeginScrollArea(const engine::Rect& rect, engine::Vector2* scroll) {
    // A window of its own: the host has no cursor positioning below its top left.
    gui::SetNextWindowPos({rect.x, rect.y});
    gui::SetNextWindowSize({rect.width, rect.height});
    gui::Begin("Result Log");
    gui::BeginScrollArea("##log", {0, 0}, scroll);
}

void EngineConsoleGui::EndScrollArea() {
    gui::EndScrollArea();
    gui::End();
}

}  // namespace BattleGame
