/*
 * Fills one chapter row of the map: the binders write the illustration, name and lock mark, then
 * the slots and the statue get their own data. Slots must be collected at creation before a fill
 * can reach them.
 */
#include "stage/lobby/StageGroupItemPresenter.h"

#include "app/data/StageRules.h"
#include "stage/lobby/StageItemPresenter.h"
#include "stage/lobby/StageMapBinders.h"
#include "stage/lobby/StatueItemPresenter.h"

namespace BattleGame {

void StageGroupItemPresenter::OnCreated() {
    stageItemArray.clear();
    for (StageItemPresenter* slot : GetComponentsInChildren<StageItemPresenter>())
        stageItemArray.emplace_back(slot);
}

void StageGroupItemPresenter::SetItemData(int groupTID, StageDifficulty difficulty) {
    stageGroupTID = groupTID;
    stageDifficulty = difficulty;
    PublicMethod::SetImage_StageGroupBackgroundImage(backgroundImage.get(), stageGroupTID);
    PublicMethod::SetText_StageGroupName(groupNameText.get(), stageGroupTID);
    // Judged at the record's current difficulty, not the one passed in; the scroll view passes
    // that same value.
    PublicMethod::SetActive_StageGroupLock(lockObject.get(), stageGroupTID);
    for (int i = 0; i < static_cast<int>(stageItemArray.size()); ++i)
        if (StageItemPresenter* slot = stageItemArray[static_cast<size_t>(i)].get())
            slot->SetItemData(PublicMethod::GetStageTID(stageGroupTID, i), stageDifficulty);
    if (StatueItemPresenter* statue = statueItemPresenter.get()) statue->SetItemData(stageGroupTID, stageDifficulty);
}

}  // namespace BattleGame
