/*
 * Lays out the units as rows of cells in a recycling list and keeps the order, selection and
 * expanded detail in step. OnCreated picks the units and starts the list, which then asks
 * OnGetItemByIndex to fill each row it needs. Sorting reorders unitDataList and refreshes the
 * shown rows, and OnFrame refreshes them when the budget changes. Because rows are reused, the
 * selection lives here in CurrentExpandUnitTID and isExpandUnitPickInfo rather than in a row, and
 * each fill applies it again.
 */
#include "stage/play/UnitPickScrollViewPresenter.h"

#include <algorithm>

#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/UnitRules.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "stage/StageTypes.h"
#include "stage/play/StageMainController.h"
#include "stage/play/UnitPickDragHandler.h"
#include "stage/play/UnitPickInfoPresenter.h"
#include "stage/play/UnitPickItemPresenter.h"
#include "stage/play/UnitSort.h"

namespace BattleGame {

namespace {

// Marks a sort button as the current order (with its direction) or as idle.
void MarkSortButton(engine::Button* button, bool current, bool descending) {
    if (!button) return;
    // "Act" and "Text" are alternatives, one shown for the current order and the other for an idle
    // button. The direction marks show only on the current one.
    PublicMethod::SetActive(PublicMethod::FindObject(button, "Act"), current);
    PublicMethod::SetActive(PublicMethod::FindObject(button, "Text"), !current);
    PublicMethod::SetActive(PublicMethod::FindObject(button, "Asc"), current && !descending);
    PublicMethod::SetActive(PublicMethod::FindObject(button, "Desc"), current && descending);
}

UnitPickItemPresenter* FirstCell(engine::RecyclingListItem* row) {
    if (!row) return nullptr;
    auto cells = PublicMethod::GetComponentsInChildren<UnitPickItemPresenter>(row->gameObject());
    return cells.empty() ? nullptr : cells.front();
}

}  // namespace

// Accepts either a reference straight to the stats component or one to another component on the
// same object. Returns null when neither leads to an IUnitStatsPresenter, and callers then skip
// the detail.
IUnitStatsPresenter* UnitPickScrollViewPresenter::UnitStats() const {
    engine::Component* c = unitStatsPresenter.get();
    if (!c) return nullptr;
    if (auto* stats = dynamic_cast<IUnitStatsPresenter*>(c)) return stats;
    // A reference set in a file names an object; the detail is whichever of its components it is.
    return c->gameObject()->GetComponent<IUnitStatsPresenter>();
}

int UnitPickScrollViewPresenter::RowCount() const {
    const int perRow = std::max(1, cols);
    // Rounds up so a part-filled last row counts: 10 units in 4 columns give (10 + 3) / 4 = 3
    // rows, and no units give 0.
    return (static_cast<int>(unitDataList.size()) + perRow - 1) / perRow;
}

void UnitPickScrollViewPresenter::OnCreated() {
    if (cols < 1) {
        engine::Log::Error("UnitPickScrollViewPresenter {0}: cols {1} is not a cell count, using 1", name(),
                           cols);
        // Corrected before the list starts, because OnGetItemByIndex multiplies by cols to find a
        // row's first unit.
        cols = 1;
    }
    unitDataList.clear();
    // The list holds pointers to the table's own rows, so those rows must stay in place while the
    // roster is in use. Which units appear is decided here, and later sorts work on this same
    // list.
    for (const UI_UnitTable& row : UI_UnitTable::dicTable)
        if (!visibleOnlyActivationUnit || PublicMethod::IsActiveUnit(row.TID)) unitDataList.push_back(&row);
    if (engine::RecyclingListView* list = loopListView.get())
        list->InitListView(RowCount(), [this](engine::RecyclingListView& lv, int index) {
            return OnGetItemByIndex(lv, index);
        });
    else
        engine::Log::Error("UnitPickScrollViewPresenter {0}: no list view", name());
}

void UnitPickScrollViewPresenter::OnActivated() {
    engine::RecyclingListView* list = loopListView.get();
    // Nothing can be scrolled or read from the list until OnCreated has initialized it.
    if (!list || !list->initialized()) return;
    list->MovePanelToItemIndex(0, 0);
    IUnitStatsPresenter* stats = UnitStats();
    // A unit id of 0 in the detail counts as no choice yet. Any other value is kept, so reopening
    // the panel does not replace the player's selection.
    if (!stats || stats->GetCurrentUnitTID() != 0) return;
    if (UnitPickItemPresenter* cell = FirstCell(list->GetShownItemByIndex(0))) {
        // Selects the first cell's unit in both the detail and the highlight. The expanded flag is
        // left alone, so this does not open a row by itself.
        stats->SetCurrentUnitTID(cell->unitTID());
        CurrentExpandUnitTID = cell->unitTID();
    }
}

void UnitPickScrollViewPresenter::OnStart() {
    // Applies the saved order before any button is pressed.
    UpdateSort();
    const std::pair<engine::Button*, UnitSortType> buttons[] = {
        {sortByLevelButton.get(), UnitSortType::Level_DESC},
        {sortByHpButton.get(), UnitSortType::Hp_DESC},
        {sortByDamageButton.get(), UnitSortType::Damage_DESC},
        {sortBySkillDebuffCountButton.get(), UnitSortType::SkillDebuffCount_DESC},
    };
    for (auto [button, type] : buttons) {
        if (!button) continue;
        // Each button passes its descending type to SelectSortUnitInstall. UpdateSort then reads
        // the order back from the save data, so the list and the button marks follow the stored
        // value, not the button's own type.
        subscriptions_.push_back(button->onClick.Subscribe([this, type = type] {
            PublicMethod::SelectSortUnitInstall(type);
            UpdateSort();
        }));
        subscriptions_.back().AddTo(this);
    }
}

void UnitPickScrollViewPresenter::OnFrame() {
    // Redraw when the budget moves, so every placement mark follows it.
    const int mineral = StageMainController::currentStageMineral.value();
    // Until mineralSeen_ is set the values are not compared, so the first frame redraws whatever
    // the budget is. After that an unchanged budget costs only this check.
    if (mineralSeen_ && mineral == lastMineral_) return;
    mineralSeen_ = true;
    lastMineral_ = mineral;
    Refresh();
}

void UnitPickScrollViewPresenter::UpdateSort() {
    const int sortIndex = GameSaveData::Data().unitInstall_sortIndex.value();
    PublicMethod::SortUnit2(sortIndex, unitDataList);
    Refresh();

    engine::Button* buttons[] = {sortByLevelButton.get(), sortByHpButton.get(), sortByDamageButton.get(),
                                 sortBySkillDebuffCountButton.get()};
    // All buttons go idle first, so at most one ends up marked, and none does for an order outside
    // the range below.
    for (engine::Button* button : buttons) MarkSortButton(button, false, false);
    // Levels, hit points, damage and skills own 0-7; the unlock orders have no button.
    if (sortIndex >= 0 && sortIndex < 8) MarkSortButton(buttons[sortIndex / 2], true, sortIndex % 2 == 0);
}

void UnitPickScrollViewPresenter::Refresh() {
    // Sorting or a budget change can come before the list is initialized, and is then not drawn
    // here.
    if (engine::RecyclingListView* list = loopListView.get(); list && list->initialized())
        list->RefreshAllShownItem();
}

void UnitPickScrollViewPresenter::ToggleExpandInfo(int unitTID, UnitPickItemPresenter* unitPickItem) {
    if (!unitPickItem) return;
    if (IUnitStatsPresenter* stats = UnitStats()) stats->SetCurrentUnitTID(unitTID);
    // Must run before CurrentExpandUnitTID is overwritten, or every tap would look like a repeat.
    // With unit 7 open, tapping 7 again closes it, while tapping 9 opens 9 whatever the flag was.
    isExpandUnitPickInfo = unitTID == CurrentExpandUnitTID.value() ? !isExpandUnitPickInfo : true;
    CurrentExpandUnitTID = unitTID;
    // With expansion off, the detail, selection and flag above are still updated, but no row
    // changes height.
    if (!allowExpandInfo) return;

    engine::Log::Info("유닛 상세 정보 확장 상태, unitTID:{0}, isExpand:{1}", unitTID, isExpandUnitPickInfo);
    UnitPickInfoPresenter* tappedRow =
        PublicMethod::GetComponentInParents<UnitPickInfoPresenter>(unitPickItem);
    // Closes each row found except the tapped one, so opening a unit also shuts the row opened
    // before it. A second tap clears the flag, and the tapped row then closes with the rest.
    for (UnitPickInfoPresenter* info :
         PublicMethod::GetComponentsInChildren<UnitPickInfoPresenter>(gameObject())) {
        if (info == tappedRow && isExpandUnitPickInfo) {
            info->UpdateInfo(unitTID);
            info->OpenExpand();
        } else {
            info->CloseExpand();
        }
    }
}

engine::RecyclingListItem* UnitPickScrollViewPresenter::OnGetItemByIndex(engine::RecyclingListView& listView,
                                                                         int index) {
    if (index < 0 || index >= RowCount()) return nullptr;
    engine::RecyclingListItem* item = listView.NewListViewItem(0);
    if (!item) return nullptr;
    UnitPickInfoPresenter* info = item->GetComponent<UnitPickInfoPresenter>();
    // A reused row may still be open for the unit it showed before. It starts closed and is opened
    // again below only if it holds the expanded unit.
    if (info) info->CloseExpand();

    auto cells = PublicMethod::GetComponentsInChildren<UnitPickItemPresenter>(item->gameObject());
    // The mismatch is logged once per roster, as this runs for every row the list asks for.
    if (static_cast<int>(cells.size()) != cols && !cellCountErrorLogged_) {
        cellCountErrorLogged_ = true;
        engine::Log::Error("UnitPickScrollViewPresenter {0}: the row template has {1} cells for {2} columns",
                           name(), static_cast<int>(cells.size()), cols);
    }
    // Positions follow cols alone, so a template with another cell count cannot skip or repeat units.
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
        UnitPickItemPresenter* cell = cells[static_cast<size_t>(c)];
        // With 4 columns, row 2 starts at position 8. For 10 units its cells take positions 8 to
        // 11, and the last two are hidden by the check below.
        const int position = c + index * cols;
        if (c >= cols || position >= static_cast<int>(unitDataList.size()) || !unitDataList[position]) {
            // The id -1 replaces whatever unit the reused cell held, in its drag handler as well,
            // before the cell is hidden.
            cell->SetItemData(-1);
            PublicMethod::SetActive(cell->gameObject(), false);
            continue;
        }
        const int unitTID = unitDataList[static_cast<size_t>(position)]->TID;
        cell->Select(false);
        cell->SetItemData(unitTID);
        // Shown again explicitly, since the cell may have been hidden when its row last served as
        // a part-filled one.
        PublicMethod::SetActive(cell->gameObject(), true);
        // Brings back the open detail when the expanded unit's row is filled again, for instance
        // after scrolling away and back or after a sort moved it to another row.
        if (unitTID == CurrentExpandUnitTID.value() && isExpandUnitPickInfo) {
            cell->Select(true);
            if (info) {
                // The texts and icons are filled even when expansion is off. Only the change of
                // height depends on allowExpandInfo.
                info->UpdateInfo(unitTID);
                if (allowExpandInfo) info->OpenExpand();
            }
        }
    }
    return item;
}

// Registers the three roster components with their fields and methods under string names. The
// strings are separate from the identifiers, so renaming a member in code leaves its registered
// name as it was.
void RegisterRosterTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Component<UnitPickScrollViewPresenter>("BattleGame.UnitPickScrollViewPresenter")
        .Field("loopListView", &UnitPickScrollViewPresenter::loopListView)
        .Field("cols", &UnitPickScrollViewPresenter::cols)
        .Field("visibleOnlyActivationUnit", &UnitPickScrollViewPresenter::visibleOnlyActivationUnit)
        .Field("allowExpandInfo", &UnitPickScrollViewPresenter::allowExpandInfo)
        .Field("unitStatsPresenter", &UnitPickScrollViewPresenter::unitStatsPresenter)
        .Field("sortByLevelButton", &UnitPickScrollViewPresenter::sortByLevelButton)
        .Field("sortByHpButton", &UnitPickScrollViewPresenter::sortByHpButton)
        .Field("sortByDamageButton", &UnitPickScrollViewPresenter::sortByDamageButton)
        .Field("sortBySkillDebuffCountButton", &UnitPickScrollViewPresenter::sortBySkillDebuffCountButton)
        .Field("isExpandUnitPickInfo", &UnitPickScrollViewPresenter::isExpandUnitPickInfo)
        .Method("UpdateSort", &UnitPickScrollViewPresenter::UpdateSort)
        .Method("Refresh", &UnitPickScrollViewPresenter::Refresh);
    // The cell's unit id is not registered, because SetItemData assigns it each time a row is
    // filled.
    TypeRegistry::Component<UnitPickItemPresenter>("BattleGame.UnitPickItemPresenter")
        .Field("iconImage", &UnitPickItemPresenter::iconImage)
        .Field("lockImage", &UnitPickItemPresenter::lockImage)
        .Field("unitLevelText", &UnitPickItemPresenter::unitLevelText)
        .Field("unitPickGemText", &UnitPickItemPresenter::unitPickGemText)
        .Field("selectButton", &UnitPickItemPresenter::selectButton)
        .Field("selectedObject", &UnitPickItemPresenter::selectedObject)
        .Field("disabledInstallObject", &UnitPickItemPresenter::disabledInstallObject)
        .Field("dragHandler", &UnitPickItemPresenter::dragHandler);
    // UpdateInfo is left out here, so the details are filled by direct calls from the roster. The
    // heights are registered both as fields and through SettingExpand, which computes them.
    TypeRegistry::Component<UnitPickInfoPresenter>("BattleGame.UnitPickInfoPresenter")
        .Field("nameText", &UnitPickInfoPresenter::nameText)
        .Field("unitLevelText", &UnitPickInfoPresenter::unitLevelText)
        .Field("hpText", &UnitPickInfoPresenter::hpText)
        .Field("damageText", &UnitPickInfoPresenter::damageText)
        .Field("attackSpeedText", &UnitPickInfoPresenter::attackSpeedText)
        .Field("movementSpeedText", &UnitPickInfoPresenter::movementSpeedText)
        .Field("skillIcon1", &UnitPickInfoPresenter::skillIcon1)
        .Field("skillIcon2", &UnitPickInfoPresenter::skillIcon2)
        .Field("skillIcon3", &UnitPickInfoPresenter::skillIcon3)
        .Field("skillIcon4", &UnitPickInfoPresenter::skillIcon4)
        .Field("skillIcon5", &UnitPickInfoPresenter::skillIcon5)
        .Field("expandContentRoot", &UnitPickInfoPresenter::expandContentRoot)
        .Field("isExpand", &UnitPickInfoPresenter::isExpand)
        .Field("shrinkAnchorY", &UnitPickInfoPresenter::shrinkAnchorY)
        .Field("expandAnchorY", &UnitPickInfoPresenter::expandAnchorY)
        .Method("OpenExpand", &UnitPickInfoPresenter::OpenExpand)
        .Method("CloseExpand", &UnitPickInfoPresenter::CloseExpand)
        .Method("SettingExpand", &UnitPickInfoPresenter::SettingExpand);
}

}  // namespace BattleGame
