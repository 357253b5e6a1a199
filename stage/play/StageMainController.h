#pragma once
// One stage session: the stage scene loads "StageMain", whose controller shows the map variant,
// sets the deployment budget, clears the player's side, prepares the enemy and shows the
// deployment panel; at the battle end it pays the gems, raises the stage-result event, records the
// cleared difficulty, unlocks achievements and shows the success or failure panel.
#include "app/GameEvents.h"
#include "app/data/StageDifficulty.h"
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "platform/AdNetwork.h"

namespace BattleGame {

class StageMainGameResultSuccessPresenter;
class StageMainGameResultFailPresenter;

class StageMainController : public engine::Behaviour {
public:
    // Raised once per battle end with (isSuccess, stageTID, difficulty).
    static inline GameEvents::StageResultEvent& onStageResultEvent = GameEvents::onStageResultEvent;
    // The deployment budget still to spend in this stage.
    static inline engine::Reactive<int> currentStageMineral{0};
    // The save record's currentDifficulty.
    static StageDifficulty currentStageDifficulty();

    engine::Ref<engine::GameObject> unitSettingPanel;
    engine::Ref<engine::GameObject> ingamePanel;
    engine::Ref<engine::GameObject> gameResultSuccessPanel;
    engine::Ref<engine::GameObject> gameResultFailPanel;
    engine::Ref<StageMainGameResultSuccessPresenter> successPresenter;
    engine::Ref<StageMainGameResultFailPresenter> failPresenter;

    // The battle-end handler (subscribed to the battle-field manager's end event while enabled).
    void OnGameReslt(bool isSuccess);
    // The number of stage save rows cleared at the difficulty or above.
    static int GetStageClearCount(StageDifficulty difficulty);
    void ChangeStageDifficulty(int difficulty);
    void OnAdsRewardBasedVideoRewarded_GameResultSuccess(const platform::Reward& reward);
    void OnAdsRewardBasedVideoRewarded_GameResultFail(const platform::Reward& reward);

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStart() override;

private:
    engine::Subscription endEvent_;
};

// On every stage scene: loads "StageMain" additively when it starts.
class StageMainLoader : public engine::Behaviour {
public:
    void OnStart() override;
};

}  // namespace BattleGame
