/*
 * Registers the stage map's components with the engine's type registry, tying each type and its
 * listed members to a string name. The names are separate from the C++ identifiers, so renaming a
 * member does not change the name it is registered under. Private state such as the click
 * subscriptions is left out.
 */
#include "engine/TypeRegistry.h"
#include "stage/StageTypes.h"
#include "stage/lobby/ButtonStageDifficulty.h"
#include "stage/lobby/StageGroupItemPresenter.h"
#include "stage/lobby/StageInfoPresenter.h"
#include "stage/lobby/StageItemPresenter.h"
#include "stage/lobby/StageScrollViewPresenter.h"
#include "stage/lobby/StatueItemPresenter.h"

namespace BattleGame {

void RegisterStageMapTypes() {
    using engine::TypeRegistry;
    // The numbers match those the record holds in currentDifficulty, which is cast straight to
    // this enum; AutoAdvance also relies on 2 being Hard.
    TypeRegistry::Enum<StageDifficulty>({{"Normal", 1}, {"Hard", 2}, {"Hell", 3}});
    TypeRegistry::Component<StageScrollViewPresenter>("BattleGame.StageScrollViewPresenter")
        .Field("loopListView", &StageScrollViewPresenter::loopListView);
    // stageItemArray is rebuilt in OnCreated, and SetItemData overwrites the chapter id and
    // difficulty, so values set beforehand do not outlast creation and the first fill.
    TypeRegistry::Component<StageGroupItemPresenter>("BattleGame.StageGroupItemPresenter")
        .Field("stageItemArray", &StageGroupItemPresenter::stageItemArray)
        .Field("backgroundImage", &StageGroupItemPresenter::backgroundImage)
        .Field("groupNameText", &StageGroupItemPresenter::groupNameText)
        .Field("lockObject", &StageGroupItemPresenter::lockObject)
        .Field("statueItemPresenter", &StageGroupItemPresenter::statueItemPresenter)
        .Field("stageGroupTID", &StageGroupItemPresenter::stageGroupTID)
        .Field("stageDifficulty", &StageGroupItemPresenter::stageDifficulty);
    // OnClickStart is registered by name as well as being subscribed to startButton in OnCreated.
    TypeRegistry::Component<StageItemPresenter>("BattleGame.StageItemPresenter")
        .Field("titleText", &StageItemPresenter::titleText)
        .Field("startButton", &StageItemPresenter::startButton)
        .Field("clearedObject", &StageItemPresenter::clearedObject)
        .Field("selectedObject", &StageItemPresenter::selectedObject)
        .Field("stageTID", &StageItemPresenter::stageTID)
        .Field("difficulty", &StageItemPresenter::difficulty)
        .Method("OnClickStart", &StageItemPresenter::OnClickStart);
    // OnClickBeginBattle reads the stage from the record, so a call by name needs no stage set on
    // the panel.
    TypeRegistry::Component<StageInfoPresenter>("BattleGame.StageInfoPresenter")
        .Field("stageNameText", &StageInfoPresenter::stageNameText)
        .Field("beginBattleButton", &StageInfoPresenter::beginBattleButton)
        .Field("lockObject", &StageInfoPresenter::lockObject)
        .Field("previewImage", &StageInfoPresenter::previewImage)
        .Field("currentStageDifficulty", &StageInfoPresenter::currentStageDifficulty)
        .Method("OnClickBeginBattle", &StageInfoPresenter::OnClickBeginBattle);
    TypeRegistry::Component<ButtonStageDifficulty>("BattleGame.ButtonStageDifficulty")
        .Field("difficulty", &ButtonStageDifficulty::difficulty)
        .Field("selectedObject", &ButtonStageDifficulty::selectedObject)
        .Field("lockObject", &ButtonStageDifficulty::lockObject)
        .Field("button", &ButtonStageDifficulty::button)
        .Method("OnClick", &ButtonStageDifficulty::OnClick);
}

}  // namespace BattleGame
