#pragma once
// One statue cell: name, picture, grade frame, buff icon and value, how to earn it, and a toggle
// that switches the statue on or off. The statue grid fills its cells by id; a chapter row of the
// stage map fills its cell with the statue the chapter rewards at a difficulty.
#include "app/data/StageDifficulty.h"
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class StatueItemPresenter : public engine::Behaviour {
public:
    int statueTID = -1;  // -1 while the cell shows none (and whenever it is disabled)
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> unlockConditionText;
    engine::Ref<engine::Toggle> selectedToggle;
    engine::Ref<engine::Image> statueImage;
    engine::Ref<engine::Image> gradeImage;
    engine::Ref<engine::Image> unlockBackgroundImage;
    engine::Ref<engine::Image> buffTypeImage;
    engine::Ref<engine::Text> buffValueText;

    void SetItemData(int statueTID);
    // The statue the chapter rewards at that difficulty; unchanged without a chapter row or for
    // another difficulty value.
    void SetItemData(int stageGroupTID, StageDifficulty difficulty);
    void Select() {}
    void UpdateInfo() {}

    void OnStart() override;
    void OnDeactivated() override;

private:
    void OnToggle(bool value);
    engine::Subscription toggle_;
};

}  // namespace BattleGame
