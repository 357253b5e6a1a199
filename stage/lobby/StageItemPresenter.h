#pragma once
// One stage slot of a chapter row: title, cleared and selected marks, and the button that makes
// the slot's stage the current one (locked stages too; the info panel shows the lock).
#include "app/data/StageDifficulty.h"
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class StageItemPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Button> startButton;
    engine::Ref<engine::GameObject> clearedObject;
    engine::Ref<engine::GameObject> selectedObject;
    int stageTID = -1;  // -1: no stage in this slot
    StageDifficulty difficulty = StageDifficulty::Normal;

    void SetItemData(int stageTID, StageDifficulty difficulty);
    // Selects the slot's stage and saves the record.
    void OnClickStart();

    void OnCreated() override;
    void OnStart() override;

private:
    engine::Subscription click_;
};

}  // namespace BattleGame
