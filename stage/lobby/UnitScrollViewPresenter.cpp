/*
 * Fills a recycling list with one item per row of UI_UnitTable. OnCreated gives the list the table
 * size and a callback, and the callback finds the row whose Index equals the requested position,
 * whatever the order of the table.
 */
#include "stage/lobby/UnitScrollViewPresenter.h"

#include "app/data/DesignTables.h"
#include "engine/Log.h"
#include "stage/lobby/UnitItemPresenter.h"

namespace BattleGame {

void UnitScrollViewPresenter::OnCreated() {
    if (engine::RecyclingListView* list = loopListView.get())
        list->InitListView(
            static_cast<int>(UI_UnitTable::dicTable.size()),
            [this](engine::RecyclingListView& lv, int index) { return OnGetItemByIndex(lv, index); });
    else
        engine::Log::Error("UnitScrollViewPresenter {0}: no list view", name());
}

void UnitScrollViewPresenter::OnActivated() {
    engine::RecyclingListView* list = loopListView.get();
    if (list && list->initialized()) list->MovePanelToItemIndex(0, 0);
}

engine::RecyclingListItem* UnitScrollViewPresenter::OnGetItemByIndex(engine::RecyclingListView& listView,
                                                                     int index) {
    if (index < 0 || index >= static_cast<int>(UI_UnitTable::dicTable.size())) return nullptr;
    engine::RecyclingListItem* item = listView.NewListViewItem(0);
    if (!item) return nullptr;
    item->isInitHandlerCalled = true;
    UnitItemPresenter* unit = item->GetComponent<UnitItemPresenter>();
    // The presenter may sit on the item itself or on a child. An item with neither is still
    // returned, just not filled.
    if (!unit) unit = item->GetComponentInChildren<UnitItemPresenter>(true);
    if (!unit) return item;
    // Without a row of that index the item keeps what it showed.
    for (const UI_UnitTable& row : UI_UnitTable::dicTable)
        if (row.Index == index) {
            // The first match wins if two rows share an Index. Positions run from 0 to size - 1,
            // so with 20 rows an Index of 20 is not requested.
            unit->SetItemData(row.TID);
            break;
        }
    return item;
}

}  // namespace BattleGame
