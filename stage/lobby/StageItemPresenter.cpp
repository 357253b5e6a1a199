/*
 * Shows one stage slot and turns a click into the selection. The click only writes the record and
 * saves it; the marks follow through the watch each slot keeps on the current stage.
 */
#include "stage/lobby/StageItemPresenter.h"

#include <functional>

#include "app/PublicMethod.h"
#include "app/data/GameSaveData.h"
#include "engine/Watch.h"
#include "stage/lobby/StageMapBinders.h"

namespace BattleGame {

void StageItemPresenter::SetItemData(int stage, StageDifficulty shownDifficulty) {
    stageTID = stage;
    difficulty = shownDifficulty;
    PublicMethod::SetText_StageName(titleText.get(), stageTID);
    PublicMethod::SetActive_ClearStage(clearedObject.get(), stageTID, difficulty);
    // An empty slot is never the selection, whatever the record holds.
    PublicMethod::SetActive(selectedObject.get(),
                            stageTID != -1 && stageTID == GameSaveData::Data().currentStageTID);
}

void StageItemPresenter::OnClickStart() {
    GameSaveData::Data().currentStageTID = stageTID;
    GameSaveData::Save();
}

void StageItemPresenter::OnCreated() {
    if (engine::Button* button = startButton.get()) {
        click_ = button->onClick.Subscribe([this] { OnClickStart(); });
        click_.AddTo(this);
    }
}

void StageItemPresenter::OnStart() {
    // Refilling with the slot's own stage and difficulty re-evaluates the marks: going from stage
    // 3 to 4, slot 3 drops its selected mark and slot 4 gains one.
    engine::Watch<int>(
        this, [] { return GameSaveData::Data().currentStageTID; },
        [this](const int&) { SetItemData(stageTID, difficulty); })
        .AddTo(this);
}

}  // namespace BattleGame
