#pragma once
// The stage session's panels: success and failure results, the in-battle panel with its back
// button, the play clock, the game speed and the two result banners.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "platform/AdNetwork.h"

namespace BattleGame {

class StageMainGameResultSuccessPresenter : public engine::Behaviour {
public:
    engine::Reactive<int> rewardCount{0};
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Button> unitMenuButton;
    engine::Ref<engine::Button> nextStageButton;
    engine::Ref<engine::Button> retryButton;
    engine::Ref<engine::Button> adsRewardBasedVideoButton;

    void OnClickOk();
    void OnClickUnitMenu();
    void OnClickRetry();
    // Next stage of the table (or stage 1 of the next difficulty when it is open), or the chapter
    // gate popup.
    void OnClickNextStage();
    // Rewarded video watched on this panel: the win reward once more, saved.
    void OnAdsRewardBasedVideoRewarded(const platform::Reward& reward);

    void OnActivated() override;
    void OnDeactivated() override;
    void OnStart() override;

private:
    std::vector<engine::Subscription> subscriptions_;
    engine::Subscription rewarded_;
};

class StageMainGameResultFailPresenter : public engine::Behaviour {
public:
    engine::Reactive<int> rewardCount{0};
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Button> unitMenuButton;

    void OnClickOk();
    void OnClickUnitMenu();

    void OnStart() override;

private:
    std::vector<engine::Subscription> subscriptions_;
};

// The in-battle panel: multi-touch while enabled, the back button's question.
class StageMainIngamePresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Button> backButton;

    void OnClickBack();

    void OnActivated() override;
    void OnDeactivated() override;
    void OnStart() override;

private:
    engine::Subscription click_;
};

// "mm:ss.t" of scaled play time since the panel was enabled.
class StagePlayTimePresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> timeText;
    float playTime = 0;

    // The clock's text for a play time.
    static std::string FormatPlayTime(float seconds);

    void OnActivated() override;
    void OnFrame() override;
};

// The game-speed slider sets the time scale; disabling the presenter returns it to 1.
class GameSpeedPresenter : public engine::Behaviour {
public:
    void OnValueChanged_GameSpeedSlider(float value);
    void OnDeactivated() override;
};

// A banner shown when the player won (success) or lost (failure): hidden when enabled, then shown
// or hidden by the battle's outcome.
template <bool ShowOnWin>
class GameResultBanner : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> root;
    void OnActivated() override;
    void OnDeactivated() override;

private:
    engine::Subscription endEvent_;
};
using GameResultSuccessPresenter = GameResultBanner<true>;
using GameResultFailPresenter = GameResultBanner<false>;

// What the session's panels share: showing and hiding panels (through their tween group when they
// have one), the units' displays, and the ways back to the lobby.
namespace StageSession {
void ShowPanel(engine::GameObject* panel);
void HidePanel(engine::GameObject* panel);
void HideAllInGameUI();
void ShowAllInGameUI();
// The stage's recorded clear (0 without a save row), without adding a row.
int ClearedDifficulty(int stageTID);
// Sets the lobby menu the root object opens once "Main" is loaded.
void SetLinkMenuName(const std::string& name);
// Loads "Main" singly.
void LoadMain();
void GoMainMenu(const std::string& linkMenuName);
}  // namespace StageSession

}  // namespace BattleGame
