#pragma once
// The console's controls drawn with the engine GUI: one full-screen host window per pass, each
// component from its top left in an id scope of its own, font sizes from the baked set.
#include <string>

#include "sdk_console/ConsoleGui.h"

namespace BattleGame {

class EngineConsoleGui final : public IConsoleGui {
public:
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

private:
    void CloseDisabled();
    bool disabled_ = false;
    int areas_ = 0;  // text areas drawn in the component so far (their ids)
};

}  // namespace BattleGame
