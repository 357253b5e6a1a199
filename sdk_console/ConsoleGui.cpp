/*
 * Notes the controls drawn in a pass and can act as the user's mouse and keyboard. Click() and
 * Type() queue a request, BeginPass() arms it, Button() or TextArea() carries it out, and
 * EndPass() publishes the controls and the outcome. The queries read the last finished pass, so a
 * pass being drawn doesn't disturb them.
 */
#include "sdk_console/ConsoleGui.h"

namespace BattleGame {

void RecordingConsoleGui::BeginPass() {
    current_.clear();
    enabled_ = true;
    scope_.clear();
    clicking_ = std::move(click_);
    // A moved-from optional still holds a value, so without the reset the following pass would ask
    // for a click again.
    click_.reset();
    typing_ = std::move(text_);
    text_.reset();
    clicked_ = typed_ = sawDisabledClick_ = sawDisabledText_ = false;
    if (inner_) inner_->BeginPass();
}

void RecordingConsoleGui::EndPass() {
    if (inner_) inner_->EndPass();
    last_ = std::move(current_);
    current_.clear();
    // Done outranks Disabled: if a disabled "OK" is drawn before an enabled one, the second is
    // clicked and the result is Done.
    auto outcome = [](bool asked, bool done, bool sawDisabled) {
        if (!asked) return Outcome::None;
        if (done) return Outcome::Done;
        return sawDisabled ? Outcome::Disabled : Outcome::NotDrawn;
    };
    clickOutcome_ = outcome(clicking_.has_value(), clicked_, sawDisabledClick_);
    typeOutcome_ = outcome(typing_.has_value(), typed_, sawDisabledText_);
    clicking_.reset();
    typing_.reset();
}

void RecordingConsoleGui::BeginComponent(const std::string& scope) {
    scope_ = scope;
    // Each component starts enabled in the record, so one that ends disabled doesn't mark the next
    // one's controls.
    enabled_ = true;
    if (inner_) inner_->BeginComponent(scope);
}

void RecordingConsoleGui::EndComponent() {
    if (inner_) inner_->EndComponent();
    scope_.clear();
}

void RecordingConsoleGui::SetScreenResolution(float width, float height) {
    resolution_ = {width, height};
    if (inner_) inner_->SetScreenResolution(width, height);
}

void RecordingConsoleGui::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (inner_) inner_->SetEnabled(enabled);
}

// Stamps the control with the enabled state and scope of this moment; a later SetEnabled doesn't
// change it.
void RecordingConsoleGui::Add(ConsoleControlKind kind, const std::string& label, const engine::Vector2& size,
                              int fontSize) {
    current_.push_back({kind, label, size, fontSize, enabled_, scope_});
}

bool RecordingConsoleGui::Button(const std::string& label, const engine::Vector2& size, int fontSize) {
    Add(ConsoleControlKind::Button, label, size, fontSize);
    // The inner GUI is called even when a scripted click is pending, so the button is still passed
    // on and a real click still counts.
    bool clicked = inner_ && inner_->Button(label, size, fontSize);
    // clicked_ limits the request to one button: of two enabled "OK" buttons, only the first gets
    // the scripted click.
    if (clicking_ && !clicked_ && *clicking_ == label) {
        if (enabled_) clicked = clicked_ = true;
        else sawDisabledClick_ = true;
    }
    return clicked;
}

void RecordingConsoleGui::Label(const std::string& text, const engine::Vector2& size, int fontSize) {
    Add(ConsoleControlKind::Label, text, size, fontSize);
    if (inner_) inner_->Label(text, size, fontSize);
}

// The record keeps the text passed in, not the edited result. Scripted text replaces whatever the
// inner GUI returned.
std::string RecordingConsoleGui::TextArea(const std::string& text, const engine::Vector2& size, int fontSize) {
    Add(ConsoleControlKind::TextArea, text, size, fontSize);
    std::string edited = inner_ ? inner_->TextArea(text, size, fontSize) : text;
    if (typing_ && !typed_) {
        if (enabled_) {
            edited = *typing_;
            typed_ = true;
        } else {
            sawDisabledText_ = true;
        }
    }
    return edited;
}

void RecordingConsoleGui::BeginScrollArea(const engine::Rect& rect, engine::Vector2* scroll) {
    Add(ConsoleControlKind::ScrollArea, "", {rect.width, rect.height}, 0);
    if (inner_) inner_->BeginScrollArea(rect, scroll);
}

void RecordingConsoleGui::EndScrollArea() {
    if (inner_) inner_->EndScrollArea();
}

// One slot each: a second call before the next pass replaces the first.
void RecordingConsoleGui::Click(std::string label) { click_ = std::move(label); }
void RecordingConsoleGui::Type(std::string text) { text_ = std::move(text); }

// Returns the first match in drawing order, or null. The pointer goes into last_, so it must not
// be kept past the next EndPass().
const ConsoleControl* RecordingConsoleGui::Find(const std::string& label, ConsoleControlKind kind) const {
    for (const auto& c : last_)
        if (c.kind == kind && c.label == label) return &c;
    return nullptr;
}

std::vector<std::string> RecordingConsoleGui::ButtonLabels(bool enabledOnly) const {
    std::vector<std::string> out;
    for (const auto& c : last_)
        if (c.kind == ConsoleControlKind::Button && (!enabledOnly || c.enabled)) out.push_back(c.label);
    return out;
}

std::vector<std::string> RecordingConsoleGui::LabelTexts() const {
    std::vector<std::string> out;
    for (const auto& c : last_)
        if (c.kind == ConsoleControlKind::Label) out.push_back(c.label);
    return out;
}

}  // namespace BattleGame
