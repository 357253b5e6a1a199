/*
 * Keeps the panel in step with the save record. A watch on the selected stage and difficulty calls
 * Refresh, which either starts the Preview routine or, while the panel is hidden, leaves a mark
 * for OnActivated to pick up. The begin button loads whatever stage the record names at the time
 * of the click.
 */
#include "stage/lobby/StageInfoPresenter.h"

#include <functional>
#include <utility>

#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "engine/Log.h"
#include "engine/Watch.h"
#include "stage/lobby/StageMapBinders.h"

namespace BattleGame {

void StageInfoPresenter::OnCreated() {
    if (engine::Button* button = beginBattleButton.get()) {
        click_ = button->onClick.Subscribe([this] { OnClickBeginBattle(); });
        click_.AddTo(this);
    }
}

void StageInfoPresenter::OnStart() {
    // The difficulty is watched too: a tab may change it and keep the stage.
    using Selection = std::pair<int, int>;
    engine::Watch<Selection>(
        this,
        [] {
            const GameSaveData& record = GameSaveData::Data();
            return Selection{record.currentStageTID, record.currentDifficulty};
        },
        [this](const Selection& selection) { Refresh(selection.first); })
        .AddTo(this);
}

void StageInfoPresenter::OnActivated() {
    if (!refreshPending_) return;
    // Cleared first, because Refresh sets it again if the object is still not active in the
    // hierarchy.
    refreshPending_ = false;
    Refresh(GameSaveData::Data().currentStageTID);
}

void StageInfoPresenter::Refresh(int stageTID) {
    // A hidden panel cannot host the routine; it catches up when it is shown again.
    if (!gameObject()->activeInHierarchy()) {
        // The stage id is not kept: the catch-up reads the record again, so several changes while
        // hidden end in one refresh for the latest stage.
        refreshPending_ = true;
        return;
    }
    StartRoutine(Preview(stageTID));
}

void StageInfoPresenter::OnClickBeginBattle() {
    const int stageTID = GameSaveData::Data().currentStageTID;
    engine::Log::Info("beginBattleButton: {0}", stageTID);
    PublicMethod::LoadScene_Stage(stageTID);
}

engine::Routine StageInfoPresenter::Preview(int stageTID) {
    for (const char* rootName : {kPreviewRootPivot, kPreviewRootDefault})
        PublicMethod::DestroyChildrenObject(engine::GameObject::Find(rootName));

    // Hidden before the table lookup, so an id without a row leaves an empty panel instead of the
    // previous stage's name and button.
    PublicMethod::SetActive(stageNameText.get(), false);
    PublicMethod::SetActive(beginBattleButton.get(), false);
    PublicMethod::SetActive(previewImage.get(), false);
    PublicMethod::SetActive(lockObject.get(), false);

    if (!StageTable::Get(stageTID)) {
        engine::Log::Warning("존재하지 않는 Stage 아이디 입니다. tid:{0}", stageTID);
        co_return;
    }
    PublicMethod::SetActive(stageNameText.get(), true);
    // Button and lock mark are opposites: a locked stage can be selected and named but offers no
    // start.
    const bool unlocked = PublicMethod::IsUnlockStage(
        stageTID, static_cast<StageDifficulty>(GameSaveData::Data().currentDifficulty));
    PublicMethod::SetActive(beginBattleButton.get(), unlocked);
    PublicMethod::SetActive(lockObject.get(), !unlocked);
    PublicMethod::SetText_StageName(stageNameText.get(), stageTID);
    co_return;
}

}  // namespace BattleGame
