/*
 * Drives one difficulty button in the lobby: its highlight, its lock picture and what a click
 * does. The saved difficulty is the shared state; a click writes it, and the highlight follows by
 * watching it. An accepted click also selects the first stage, saves, and scrolls the stage list
 * back to its start.
 */
#include "stage/lobby/ButtonStageDifficulty.h"

#include <functional>

#include "app/AppMain.h"
#include "app/GamePopup.h"
#include "app/PublicMethod.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "engine/Log.h"
#include "engine/Watch.h"
#include "stage/lobby/StageScrollViewPresenter.h"

namespace BattleGame {

void ButtonStageDifficulty::OnStart() {
    // Watching the saved value instead of setting the highlight on click lets this button lose its
    // highlight when another difficulty is chosen.
    engine::Watch<int>(
        this, [] { return GameSaveData::Data().currentDifficulty; },
        [this](const int& current) {
            PublicMethod::SetActive(selectedObject.get(), current == static_cast<int>(difficulty));
        })
        .AddTo(this);
    if (lockObject) {
        engine::Watch<bool>(
            this, [this] { return PublicMethod::IsUnlockStageDifficulty(difficulty); },
            [this](const bool& unlocked) { PublicMethod::SetActive(lockObject.get(), !unlocked); })
            .AddTo(this);
    }
    button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (engine::Button* b = button.get()) {
        click_ = b->onClick.Subscribe([this] { OnClick(); });
        click_.AddTo(this);
    } else {
        engine::Log::Warning("ButtonStageDifficulty {0}: no button on this object", name());
    }
}

void ButtonStageDifficulty::OnClick() {
    // The unlock state is checked again at the click, so a locked difficulty is refused even on a
    // button without a lock picture.
    if (!PublicMethod::IsUnlockStageDifficulty(difficulty)) {
        GamePopup::Popup_Confirm().SetTitle("").SetText(AppMain::GetText("Msg_StageNeedDifficulty")).Open();
        return;
    }
    GameSaveData& record = GameSaveData::Data();
    record.currentDifficulty = static_cast<int>(difficulty);
    // Without a first stage the selection stays where it is rather than pointing at no stage.
    if (const int first = PublicMethod::GetStageTID(1, 0); first != -1)
        record.currentStageTID = first;
    else
        engine::Log::Warning("ButtonStageDifficulty {0}: chapter 1 has no stage at slot 0; stage {1} stays selected",
                             name(), record.currentStageTID);
    // Saved only after both fields are settled, so the difficulty and its stage are stored
    // together.
    GameSaveData::Save();
    // The stage list may be absent or not yet set up; the selection is already saved by then, and
    // only the scrolling is skipped.
    if (auto* map = engine::FindObjectOfType<StageScrollViewPresenter>())
        if (engine::RecyclingListView* list = map->LoopListView(); list && list->initialized())
            list->MovePanelToItemIndex(0, 0);
}

}  // namespace BattleGame
