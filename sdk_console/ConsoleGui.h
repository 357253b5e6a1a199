#pragma once
// The console's drawing seam: the few controls its screens use. The engine GUI implements it for
// the window (EngineConsoleGui.h); RecordingConsoleGui notes every control of a pass and can press
// a button or type into a text area in the next one, for tests and for console scripts.
//
// The enabled state set with SetEnabled holds for every control drawn after it in the pass.
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace BattleGame {

class IConsoleGui {
public:
    virtual ~IConsoleGui() = default;

    // Around one pass over every console component.
    virtual void BeginPass() {}
    virtual void EndPass() {}
    // Each component draws from the top left of the virtual screen, inside its own id scope.
    virtual void BeginComponent(const std::string& scope) = 0;
    virtual void EndComponent() = 0;

    // The virtual screen the controls are laid out in, scaled to the real one.
    virtual void SetScreenResolution(float width, float height) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // True when clicked in this pass.
    virtual bool Button(const std::string& label, const engine::Vector2& size, int fontSize) = 0;
    // A wrapped label; a size of 0 on an axis fits the text.
    virtual void Label(const std::string& text, const engine::Vector2& size, int fontSize) = 0;
    // Returns the edited text (no length cap).
    virtual std::string TextArea(const std::string& text, const engine::Vector2& size, int fontSize) = 0;
    // A scroll view filling `rect` (virtual units, from the top left); `scroll` is read and written.
    virtual void BeginScrollArea(const engine::Rect& rect, engine::Vector2* scroll) = 0;
    virtual void EndScrollArea() = 0;
};

enum class ConsoleControlKind { Button, Label, TextArea, ScrollArea };

struct ConsoleControl {
    ConsoleControlKind kind = ConsoleControlKind::Button;
    std::string label;  // the text shown
    engine::Vector2 size;
    int fontSize = 0;
    bool enabled = true;
    std::string scope;  // the component that drew it
};

// Records each pass; forwards every call to `inner` when one is given.
class RecordingConsoleGui final : public IConsoleGui {
public:
    explicit RecordingConsoleGui(IConsoleGui* inner = nullptr) : inner_(inner) {}

    void BeginPass() override;
    void EndPass() override;
    void BeginComponent(const std::string& scope) override;
    void EndComponent() override;
    void SetScreenResolution(float width, float height) override;
    void SetEnabled(bool enabled) override;
    bool Button(const std::string& label, const engine::Vector2& size, int fontSize) override;
    void Label(const std::string& text, const engine::Vector2& size, int fontSize) override;
    std::string TextArea(const std::string& text, const engine::Vector2& size, int fontSize) override;
    void BeginScrollArea(const engine::Rect& rect, engine::Vector2* scroll) override;
    void EndScrollArea() override;

    // The next pass clicks the first enabled button of that label.
    void Click(std::string label);
    // The next pass's first enabled text area returns this text.
    void Type(std::string text);

    enum class Outcome { None, Done, Disabled, NotDrawn };
    // What became of the last pass's click or typing (None when there was none).
    Outcome clickOutcome() const { return clickOutcome_; }
    Outcome typeOutcome() const { return typeOutcome_; }

    // The controls of the last finished pass, in drawing order.
    const std::vector<ConsoleControl>& controls() const { return last_; }
    const ConsoleControl* Find(const std::string& label, ConsoleControlKind kind = ConsoleControlKind::Button) const;
    // The labels of the last pass's buttons, all or only the enabled ones.
    std::vector<std::string> ButtonLabels(bool enabledOnly = false) const;
    // Every label's text of the last pass.
    std::vector<std::string> LabelTexts() const;
    engine::Vector2 screenResolution() const { return resolution_; }

private:
    void Add(ConsoleControlKind kind, const std::string& label, const engine::Vector2& size, int fontSize);

    IConsoleGui* inner_;
    bool enabled_ = true;
    std::string scope_;
    engine::Vector2 resolution_;
    std::vector<ConsoleControl> current_, last_;
    std::optional<std::string> click_, clicking_, text_, typing_;
    Outcome clickOutcome_ = Outcome::None, typeOutcome_ = Outcome::None;
    bool clicked_ = false, typed_ = false, sawDisabledClick_ = false, sawDisabledText_ = false;
};

}  // namespace BattleGame
