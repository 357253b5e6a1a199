/*
 * Keeps the totals on screen in step with the record by polling: each frame takes a fresh snapshot
 * and rewrites the texts only if it differs from the last one. The allowed number is not in the
 * snapshot and arrives through its own subscription instead.
 */
#include "stage/lobby/StatueInfoPresenter.h"

#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "stage/lobby/StatueBinders.h"

namespace BattleGame {

StatueInfoPresenter::Seen StatueInfoPresenter::Current() {
    Seen s;
    s.count = PublicMethod::GetActivateStatueCount();
    s.reduce = PublicMethod::GetStatueBuffValue(StatueBuffType::Reduce);
    s.damage = PublicMethod::GetStatueBuffValue(StatueBuffType::Damage);
    s.attackSpeed = PublicMethod::GetStatueBuffValue(StatueBuffType::AttackSpeed);
    s.movementSpeed = PublicMethod::GetStatueBuffValue(StatueBuffType::MovementSpeed);
    return s;
}

void StatueInfoPresenter::OnStart() {
    // A default snapshot has count -1, which no real count matches; taking a real one here keeps
    // the first frame from refreshing without a change.
    seen_ = Current();
    maxCount_ = GameSaveData::Data().statueMaxActivateCount.Subscribe([this](const int&) { Refresh(); });
    maxCount_.AddTo(this);
}

void StatueInfoPresenter::OnFrame() {
    // The totals are watched with the count: swapping one statue for another within a frame
    // keeps the count but changes the sums.
    const Seen now = Current();
    if (now == seen_) return;
    seen_ = now;
    Refresh();
}

// Reads the totals again instead of taking them from seen_, so it does not depend on OnFrame
// having run.
void StatueInfoPresenter::Refresh() {
    PublicMethod::SetText_StatueCountInfo(totalStatueCountInfoText.get(), "COUNT: ");
    PublicMethod::SetText_StatueBuffValue(totalDefenceValueText.get(), StatueBuffType::Reduce);
    PublicMethod::SetText_StatueBuffValue(totalDamageValueText.get(), StatueBuffType::Damage);
    PublicMethod::SetText_StatueBuffValue(totalAttackSpeedValueText.get(), StatueBuffType::AttackSpeed);
    PublicMethod::SetText_StatueBuffValue(totalMovementSpeedValueText.get(), StatueBuffType::MovementSpeed);
}

}  // namespace BattleGame
