/*
 * Binds one reusable roster cell to a unit. SetItemData stores the unit, hands it to the drag
 * handler and redraws the icon, texts and marks, and it runs again whenever the roster gives the
 * cell another unit. OnStart connects the cell to its roster once: a tap goes up to
 * ToggleExpandInfo, and a change of CurrentExpandUnitTID comes back to move the highlight.
 */
#include "stage/play/UnitPickItemPresenter.h"

#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/UnitRules.h"
#include "stage/play/StageMainController.h"
#include "stage/play/UnitPickDragHandler.h"
#include "stage/play/UnitPickScrollViewPresenter.h"
#include "stage/play/UnitPlacement.h"
#include "stage/play/UnitWidgetBinders.h"

namespace BattleGame {

UnitPickScrollViewPresenter* UnitPickItemPresenter::Roster() const {
    return PublicMethod::GetComponentInParents<UnitPickScrollViewPresenter>(gameObject());
}

void UnitPickItemPresenter::SetItemData(int unitTID) {
    unitTID_ = unitTID;
    if (UnitPickDragHandler* drag = dragHandler.get()) drag->unitTID = unitTID;

    PublicMethod::SetImage_UnitIcon(iconImage.get(), unitTID);
    PublicMethod::SetText_UnitLevel(unitLevelText.get(), unitTID, "Lv.");
    PublicMethod::SetText_UnitPickMineral(unitPickGemText.get(), unitTID);

    UnitPickScrollViewPresenter* roster = Roster();
    Select(roster && unitTID == roster->CurrentExpandUnitTID.value());
    // An empty cell (no unit row) is hidden by its row; skip the lock rules, which would log it.
    const bool known = UI_UnitTable::Get(unitTID) != nullptr;
    // The level shows only for an open unit, and the lock only for a stage-locked unit whose stage
    // is not cleared, so a unit can show neither.
    PublicMethod::SetActive(unitLevelText.get(), known && PublicMethod::IsActiveUnit(unitTID));
    PublicMethod::SetActive(lockImage.get(), known && PublicMethod::IsStageLockTypeUnit(unitTID) &&
                                                 !PublicMethod::IsStageClearUnit(unitTID));
    if (engine::GameObject* mark = disabledInstallObject.get()) {
        // The cost the placement charges, so the mark and the drop agree.
        const bool blocked =
            PublicMethod::IsInstalledUnit(unitTID) ||
            StageMainController::currentStageMineral.value() < PublicMethod::GetUnitPickCost(unitTID);
        PublicMethod::SetActive(mark, blocked);
    }
}

void UnitPickItemPresenter::Select(bool value) {
    PublicMethod::SetActive(selectedObject.get(), value);
}

void UnitPickItemPresenter::OnStart() {
    if (engine::Button* button = selectButton.get()) {
        click_ = button->onClick.Subscribe([this] {
            UnitPickScrollViewPresenter* roster = Roster();
            if (!roster) return;
            // A tap that ends a scroll of the list is not a choice.
            if (engine::RecyclingListView* list = roster->loopListView.get(); list && list->isDragging())
                return;
            roster->ToggleExpandInfo(unitTID_, this);
        });
        // Ties the subscription to this component, whose pointer the callback captures.
        click_.AddTo(this);
    }
    if (UnitPickScrollViewPresenter* roster = Roster()) {
        // Compares with unitTID_ at the time of the change, so the one subscription stays right
        // after the cell is given another unit.
        expand_ = roster->CurrentExpandUnitTID.Subscribe([this](const int& tid) { Select(tid == unitTID_); });
        expand_.AddTo(this);
    }
}

}  // namespace BattleGame
