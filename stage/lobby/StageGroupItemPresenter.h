#pragma once
// One chapter row of the stage map: illustration, name, lock mark, the stage slots (matched to
// the stage table's UIslot by their order in the row) and the statue the chapter rewards.
#include <vector>

#include "app/data/StageDifficulty.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class StageItemPresenter;
class StatueItemPresenter;

class StageGroupItemPresenter : public engine::Behaviour {
public:
    // Collected from the row's active descendants when the row is created.
    std::vector<engine::Ref<StageItemPresenter>> stageItemArray;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Text> groupNameText;
    engine::Ref<engine::GameObject> lockObject;
    engine::Ref<StatueItemPresenter> statueItemPresenter;  // optional
    int stageGroupTID = 0;
    StageDifficulty stageDifficulty = StageDifficulty::Normal;

    void SetItemData(int stageGroupTID, StageDifficulty difficulty);

    void OnCreated() override;
};

}  // namespace BattleGame
