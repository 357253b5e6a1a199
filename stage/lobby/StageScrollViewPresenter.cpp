/*
 * Drives the chapter list. Creation hands the list the chapter count and the row callback,
 * activation goes to the top row and advances the selection past a cleared stage, and start
 * watches the difficulty and scrolls to the selection's chapter. Rows take their difficulty from
 * the record when they are filled. The list must be initialised before it is moved or refreshed.
 */
#include "stage/lobby/StageScrollViewPresenter.h"

#include <algorithm>
#include <functional>

#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "engine/Log.h"
#include "engine/Watch.h"
#include "stage/lobby/StageGroupItemPresenter.h"

namespace BattleGame {

namespace {

int ChapterCount() { return static_cast<int>(StageGroupTable::dicTable.size()); }

StageDifficulty CurrentDifficulty() {
    return static_cast<StageDifficulty>(GameSaveData::Data().currentDifficulty);
}

}  // namespace

void StageScrollViewPresenter::AutoAdvance() {
    GameSaveData& record = GameSaveData::Data();
    if (record.currentStageTID == 0) record.currentStageTID = 1;
    const StageDifficulty difficulty = CurrentDifficulty();
    if (!StageTable::Get(record.currentStageTID) || !PublicMethod::IsClearStage(record.currentStageTID, difficulty))
        return;

    // Stage ids are taken as consecutive: no row for the next id means the end of the map.
    const int next = record.currentStageTID + 1;
    if (StageTable::Get(next)) {
        // Keeps the selection where it is, so replaying an earlier stage does not push the player
        // forward.
        if (PublicMethod::IsClearStage(next, difficulty)) return;
        // Within a chapter the step is free; crossing into the next needs the whole chapter
        // cleared. If stage 5 ends chapter 1 and stage 3 is still open, the selection stays on 5.
        const int chapter = PublicMethod::GetStageGroupTID(record.currentStageTID);
        if (PublicMethod::GetStageGroupTID(next) == chapter || PublicMethod::IsClearStageGroup(chapter, difficulty))
            record.currentStageTID = next;
        return;
    }
    // Past the last stage: on to the next difficulty, but never on to Hell by itself.
    if (PublicMethod::IsClearStage(difficulty) && record.currentDifficulty + 1 <= 2) {
        // From Normal, 1 + 1 = 2 passes and the selection restarts at stage 1 on Hard; from Hard,
        // 2 + 1 = 3 fails and nothing changes.
        ++record.currentDifficulty;
        record.currentStageTID = 1;
    }
}

void StageScrollViewPresenter::OnCreated() {
    engine::RecyclingListView* list = loopListView.get();
    if (!list) {
        engine::Log::Warning("StageScrollViewPresenter {0}: no list view", name());
        return;
    }
    list->InitListView(ChapterCount(),
                       [this](engine::RecyclingListView& lv, int index) { return OnGetItemByIndex(lv, index); });
}

void StageScrollViewPresenter::OnActivated() {
    engine::RecyclingListView* list = loopListView.get();
    if (list && list->initialized()) list->MovePanelToItemIndex(0, 0);
    AutoAdvance();
}

void StageScrollViewPresenter::OnStart() {
    engine::Watch<int>(
        this, [] { return GameSaveData::Data().currentDifficulty; },
        [this](const int&) {
            if (engine::RecyclingListView* list = loopListView.get(); list && list->initialized())
                list->RefreshAllShownItem();
        })
        .AddTo(this);
    engine::RecyclingListView* list = loopListView.get();
    if (!list || !list->initialized()) return;
    // A selection outside the table has chapter 0: the top row stands in for it.
    const int row = PublicMethod::GetStageGroupTID(GameSaveData::Data().currentStageTID) - 1;
    // Chapter 3 gives row 2; chapter 0 gives -1, which is raised to 0.
    list->MovePanelToItemIndex(std::max(0, row), 0);
}

engine::RecyclingListItem* StageScrollViewPresenter::OnGetItemByIndex(engine::RecyclingListView& list, int index) {
    if (index < 0 || index >= ChapterCount()) return nullptr;
    engine::RecyclingListItem* item = list.NewListViewItem(0);
    if (!item) return nullptr;
    item->isInitHandlerCalled = true;
    // The chapter id is derived from the index, so chapters are expected to be numbered from 1
    // without gaps.
    if (auto* row = item->GetComponent<StageGroupItemPresenter>())
        row->SetItemData(index + 1, CurrentDifficulty());
    return item;
}

}  // namespace BattleGame
