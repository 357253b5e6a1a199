#include "stage/lobby/StatueItemPresenter.h"

#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "stage/lobby/StatueBinders.h"

namespace BattleGame {

void StatueItemPresenter::SetItemData(int tid) {
    statueTID = tid;
    // Without notifying: refilling a cell (scrolling, a difficulty change) must neither save nor
    // ask the player anything.
    if (engine::Toggle* toggle = selectedToggle.get())
        toggle->SetIsOnWithoutNotify(GameSaveData::Data().GetStatueData(tid).selected);

    PublicMethod::SetText_StatueName(nameText.get(), tid);
    PublicMethod::SetText_StatueRewardInfo(unlockConditionText.get(), tid);
    PublicMethod::SetText_StatueBuffValue(buffValueText.get(), tid);
    PublicMethod::SetImage_StatueBuffIcon(buffTypeImage.get(), tid);
    PublicMethod::SetImage_Statue(statueImage.get(), tid);
    PublicMethod::SetImage_StatueGrade(gradeImage.get(), tid);
    PublicMethod::SetImage_StatueUnlockBackground(unlockBackgroundImage.get(), tid);
    PublicMethod::SetActive(unlockConditionText.get(), !PublicMethod::IsEnableStatue(tid));
}

void StatueItemPresenter::SetItemData(int stageGroupTID, StageDifficulty difficulty) {
    const StageGroupTable* row = StageGroupTable::Get(stageGroupTID);
    if (!row) return;
    switch (difficulty) {
        case StageDifficulty::Normal:
            SetItemData(row->RewardStatueTID_Normal);
            break;
        case StageDifficulty::Hard:
            SetItemData(row->RewardStatueTID_Hard);
            break;
        case StageDifficulty::Hell:
            SetItemData(row->RewardStatueTID_Hell);
            break;
        default:
            break;
    }
}

void StatueItemPresenter::OnStart() {
    engine::Toggle* toggle = selectedToggle.get();
    if (!toggle) return;
    // A cell filled before it started already shows the saved state; apply only a toggle that
    // disagrees with it, so creating cells while scrolling never writes the save.
    if (statueTID > 0 && toggle->isOn() != GameSaveData::Data().GetStatueData(statueTID).selected)
        OnToggle(toggle->isOn());
    toggle_ = toggle->onValueChanged.Subscribe([this](bool value) { OnToggle(value); });
    toggle_.AddTo(this);
}

void StatueItemPresenter::OnDeactivated() {
    // A recycled or hidden cell must not switch the statue it showed.
    statueTID = -1;
}

void StatueItemPresenter::OnToggle(bool value) {
    if (statueTID <= 0) return;
    const bool on = PublicMethod::SetActiveStatue(statueTID, value, true);
    if (engine::Toggle* toggle = selectedToggle.get()) toggle->SetIsOnWithoutNotify(on);
}

}  // namespace BattleGame
