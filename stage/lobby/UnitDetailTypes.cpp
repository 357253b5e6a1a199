/*
 * Registers the statue grid, the plain unit list and the unit detail panel with the engine's type
 * registry. Each component gets a chain that ties field and method names to member pointers, so a
 * member has to be public to appear here. The strings are separate from the C++ names: renaming a
 * member breaks the build until its pointer is changed, while the string keeps its old spelling
 * unless it is edited too. The chains do not depend on one another.
 */
#include "engine/TypeRegistry.h"
#include "stage/StageTypes.h"
#include "stage/camera/CameraFollow.h"
#include "stage/lobby/StatueInfoPresenter.h"
#include "stage/lobby/StatueItemPresenter.h"
#include "stage/lobby/StatueScrollViewPresenter.h"
#include "stage/lobby/UnitItemPresenter.h"
#include "stage/lobby/UnitScrollViewPresenter.h"
#include "stage/lobby/UnitStatsPresenter.h"
#include "stage/widgets/TransformAnimation.h"

namespace BattleGame {

void RegisterUnitDetailTypes() {
    using engine::TypeRegistry;
    // cols can be set to something below 1 through this field; OnCreated then logs an error and
    // uses 1, before the row count is worked out.
    TypeRegistry::Component<StatueScrollViewPresenter>("BattleGame.StatueScrollViewPresenter")
        .Field("loopListView", &StatueScrollViewPresenter::loopListView)
        .Field("cols", &StatueScrollViewPresenter::cols);
    // SetItemData is not registered for this class, unlike UnitItemPresenter below. In the grid it
    // is called directly by the row callback, which works out the id for each cell.
    TypeRegistry::Component<StatueItemPresenter>("BattleGame.StatueItemPresenter")
        .Field("statueTID", &StatueItemPresenter::statueTID)
        .Field("nameText", &StatueItemPresenter::nameText)
        .Field("unlockConditionText", &StatueItemPresenter::unlockConditionText)
        .Field("selectedToggle", &StatueItemPresenter::selectedToggle)
        .Field("statueImage", &StatueItemPresenter::statueImage)
        .Field("gradeImage", &StatueItemPresenter::gradeImage)
        .Field("unlockBackgroundImage", &StatueItemPresenter::unlockBackgroundImage)
        .Field("buffTypeImage", &StatueItemPresenter::buffTypeImage)
        .Field("buffValueText", &StatueItemPresenter::buffValueText)
        .Method("Select", &StatueItemPresenter::Select)
        .Method("UpdateInfo", &StatueItemPresenter::UpdateInfo);
    TypeRegistry::Component<StatueInfoPresenter>("BattleGame.StatueInfoPresenter")
        .Field("totalStatueCountInfoText", &StatueInfoPresenter::totalStatueCountInfoText)
        .Field("totalDefenceValueText", &StatueInfoPresenter::totalDefenceValueText)
        .Field("totalDamageValueText", &StatueInfoPresenter::totalDamageValueText)
        .Field("totalAttackSpeedValueText", &StatueInfoPresenter::totalAttackSpeedValueText)
        .Field("totalMovementSpeedValueText", &StatueInfoPresenter::totalMovementSpeedValueText)
        .Method("Refresh", &StatueInfoPresenter::Refresh);
    // The list reference is the only setting, because the number of rows and their order come from
    // UI_UnitTable.
    TypeRegistry::Component<UnitScrollViewPresenter>("BattleGame.UnitScrollViewPresenter")
        .Field("loopListView", &UnitScrollViewPresenter::loopListView);
    // The five skill icons are separate fields that UpdateInfo gathers into an array, so
    // skillIcon1 shows skill index 0 and skillIcon5 index 4. A further icon needs a field, a line
    // here, an array entry and a higher loop bound. Writing unitTID alone does not redraw the
    // item, as nothing in the class subscribes to it; SetItemData stores the id and redraws.
    TypeRegistry::Component<UnitItemPresenter>("BattleGame.UnitItemPresenter")
        .Field("iconImage", &UnitItemPresenter::iconImage)
        .Field("nameText", &UnitItemPresenter::nameText)
        .Field("unitLevelText", &UnitItemPresenter::unitLevelText)
        .Field("selectedButton", &UnitItemPresenter::selectedButton)
        .Field("skillIcon1", &UnitItemPresenter::skillIcon1)
        .Field("skillIcon2", &UnitItemPresenter::skillIcon2)
        .Field("skillIcon3", &UnitItemPresenter::skillIcon3)
        .Field("skillIcon4", &UnitItemPresenter::skillIcon4)
        .Field("skillIcon5", &UnitItemPresenter::skillIcon5)
        .Field("unitTID", &UnitItemPresenter::unitTID)
        .Method("SetItemData", &UnitItemPresenter::SetItemData)
        .Method("UpdateInfo", &UnitItemPresenter::UpdateInfo)
        .Method("Select", &UnitItemPresenter::Select);
    // CurrentUnitTID drives the panel: once OnStart has subscribed, a change to it hides the
    // panel, refills the labels and starts a preview. The methods do less when called by
    // themselves: UpdateInfo only redraws, UpdatePreview only swaps the displayed unit and starts
    // the timed camera view, and StopPreview brings the panel back early. isPlayPreview is running
    // state rather than a setting: UpdatePreview sets it, and clearing it makes the pending end
    // step do nothing.
    TypeRegistry::Component<UnitStatsPresenter>("BattleGame.UnitStatsPresenter")
        .Field("CurrentUnitTID", &UnitStatsPresenter::CurrentUnitTID)
        .Field("unitNameText", &UnitStatsPresenter::unitNameText)
        .Field("unitLevelText", &UnitStatsPresenter::unitLevelText)
        .Field("hpText", &UnitStatsPresenter::hpText)
        .Field("damageText", &UnitStatsPresenter::damageText)
        .Field("attackSpeedText", &UnitStatsPresenter::attackSpeedText)
        .Field("movementSpeedText", &UnitStatsPresenter::movementSpeedText)
        .Field("hpNextLevelOffsetText", &UnitStatsPresenter::hpNextLevelOffsetText)
        .Field("damageNextLevelOffsetText", &UnitStatsPresenter::damageNextLevelOffsetText)
        .Field("attackSpeedNextLevelOffsetText", &UnitStatsPresenter::attackSpeedNextLevelOffsetText)
        .Field("movementSpeedNextLevelOffsetText", &UnitStatsPresenter::movementSpeedNextLevelOffsetText)
        .Field("levelupGemAmountText", &UnitStatsPresenter::levelupGemAmountText)
        .Field("skillIcon1", &UnitStatsPresenter::skillIcon1)
        .Field("skillIcon2", &UnitStatsPresenter::skillIcon2)
        .Field("skillIcon3", &UnitStatsPresenter::skillIcon3)
        .Field("skillIcon4", &UnitStatsPresenter::skillIcon4)
        .Field("skillIcon5", &UnitStatsPresenter::skillIcon5)
        .Field("levelupButton", &UnitStatsPresenter::levelupButton)
        .Field("lockButton", &UnitStatsPresenter::lockButton)
        .Field("unlockStageText", &UnitStatsPresenter::unlockStageText)
        .Field("levelupEffectTemplate", &UnitStatsPresenter::levelupEffectTemplate)
        .Field("unitCameraPosition1", &UnitStatsPresenter::unitCameraPosition1)
        .Field("unitCameraPosition2", &UnitStatsPresenter::unitCameraPosition2)
        .Field("cameraFollow", &UnitStatsPresenter::cameraFollow)
        .Field("unitSpawnPointGO", &UnitStatsPresenter::unitSpawnPointGO)
        .Field("unitPickScrollViewPresenter", &UnitStatsPresenter::unitPickScrollViewPresenter)
        .Field("isPlayPreview", &UnitStatsPresenter::isPlayPreview)
        .Method("UpdateInfo", &UnitStatsPresenter::UpdateInfo)
        .Method("UpdatePreview", &UnitStatsPresenter::UpdatePreview)
        .Method("StopPreview", &UnitStatsPresenter::StopPreview);
}

}  // namespace BattleGame
