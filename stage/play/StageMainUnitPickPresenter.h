#pragma once
// The deployment panel: the budget, starting the battle, clearing and reloading the placement,
// the budget video, and taps on placed units (refunds).
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "platform/AdNetwork.h"

namespace BattleGame {

class StageMainUnitPickPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ingamePanel;
    engine::Ref<engine::Button> battleStart;
    engine::Ref<engine::Button> clearUnitPickButton;
    engine::Ref<engine::Button> loadUnitPickButton;
    engine::Ref<engine::Button> mineralAdButton;
    engine::Ref<engine::Text> mineralText;

    // Stores the placement, hides the install ground, swaps the panels, releases the units and
    // starts the battle. Runs once: later calls do nothing.
    void StartBattle();
    void ClearUnitPick();
    void LoadUnitPick();
    void OnAdsRewardBasedVideoRewarded(const platform::Reward& reward);
    // A tap on a 3D object (the touch camera's pick event).
    void OnPickItem(const engine::RaycastHit& hitInfo);

    void OnActivated() override;
    void OnDeactivated() override;
    void OnStart() override;
    void OnFrame() override;

private:
    engine::Subscription rewarded_;
    engine::Subscription pick_;
    int lastMineral_ = 0;
    bool mineralShown_ = false;
    bool battleStarted_ = false;
};

}  // namespace BattleGame
