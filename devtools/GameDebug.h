#pragma once
// The testers' panel under the root object ("/AppMain/Canvas/DebugPanel"): deployment budget,
// save record resets, every stage cleared or uncleared, a forced outcome of the running battle,
// display switches and the rewarded video. The panel is authored inactive and the root object
// hides it at start-up; the controls are wired the first time something shows it.
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Controls.h"

namespace BattleGame {

class GameDebug : public engine::Behaviour {
public:
    static constexpr const char* kPanelPath = "/AppMain/Canvas/DebugPanel";
    static constexpr const char* kDebugTextPath = "/AppMain/Canvas/DebugPanel/DebugText";
    static constexpr const char* kCanvasPath = "/Canvas";
    static constexpr const char* kMapPath = "/Dummy_Map";
    static constexpr int kMineralStep = 1000;

    // Each control is optional: one that is not set is not wired.
    engine::Ref<engine::Button> mineral1000Button;
    engine::Ref<engine::Button> mineralResetButton;
    engine::Ref<engine::Button> allUnitMaxLevelButton;    // no action
    engine::Ref<engine::Button> allUnitResetLevelButton;  // no action
    engine::Ref<engine::Button> gameSaveDataResetButton;
    engine::Ref<engine::Button> allStageSuccessButton;
    engine::Ref<engine::Button> allStageResetButton;
    engine::Ref<engine::Button> ingameSuccessButton;
    engine::Ref<engine::Button> ingameFailButton;
    engine::Ref<engine::Toggle> visibleDebugTextToggle;
    engine::Ref<engine::Toggle> visibleUiToggle;
    engine::Ref<engine::Toggle> visibleUnitButton;
    engine::Ref<engine::Toggle> visibleMapButton;
    engine::Ref<engine::Toggle> visibleLightButton;
    engine::Ref<engine::Button> requestRewardBasedVideoButton;
    engine::Ref<engine::Button> showRewardBasedVideoButton;

    // Runs at the panel's first activation (it stays inactive until something shows it): wires
    // the controls once. It never hides its own object, or it would undo that first showing.
    void OnCreated() override;

    // Button actions.
    void OnClickMineral1000();
    void OnClickMineralReset();
    void OnClickGameSaveDataReset();
    void OnClickAllStageSuccess();
    void OnClickAllStageReset();
    void OnClickIngameSuccess() { ForceOutcome(true); }
    void OnClickIngameFail() { ForceOutcome(false); }
    void OnClickRequestRewardBasedVideo();
    void OnClickShowRewardBasedVideo();

    // Toggle actions: off hides what is found and keeps it; on shows what was kept.
    void OnVisibleDebugText(bool on) { SwitchObject(on, kDebugTextPath, hiddenDebugText_); }
    void OnVisibleUi(bool on) { SwitchObject(on, kCanvasPath, hiddenCanvas_); }
    void OnVisibleMap(bool on) { SwitchObject(on, kMapPath, hiddenMap_); }
    void OnVisibleUnit(bool on);
    void OnVisibleLight(bool on);

    bool wired() const { return wired_; }

private:
    void Wire();
    void Bind(const engine::Ref<engine::Button>& button, void (GameDebug::*action)());
    void Bind(const engine::Ref<engine::Toggle>& toggle, void (GameDebug::*action)(bool));
    // Marks every saved stage row with `cleared`, selects Normal and saves.
    void MarkAllStages(int cleared, bool log);
    // Ends the running stage battle with the player (true) or the enemy as the winner.
    void ForceOutcome(bool playerWins);
    static void SwitchObject(bool on, const char* path, engine::Ref<engine::GameObject>& kept);
    static void SwitchObjects(bool on, std::vector<engine::GameObject*> found,
                              std::vector<engine::Ref<engine::GameObject>>& kept);

    bool wired_ = false;
    engine::Ref<engine::GameObject> hiddenDebugText_, hiddenCanvas_, hiddenMap_;
    std::vector<engine::Ref<engine::GameObject>> hiddenUnits_, hiddenLights_;
    std::vector<engine::Subscription> subscriptions_;
};

// `--debug-panel`: once the start-up is done it shows the panel; F12 then hides and shows it.
// Register it with the running engine (engine shutdown drops it).
class DebugPanelSwitch final : public engine::EngineSystem {
public:
    void OnSystemsUpdate(float dt) override;
    void OnShutdown() override { shown_ = false; }

private:
    bool shown_ = false;  // shown once after the start-up
};

}  // namespace BattleGame
