/*
 * Feeds a recycling list in which each row shows several statues side by side. OnCreated settles
 * cols before it hands the list its row count and callback, because the row count and the statue
 * ids are both computed from it. From then on the list asks OnGetItemByIndex for a row, which
 * turns row index and child position into an id.
 */
#include "stage/lobby/StatueScrollViewPresenter.h"

#include <algorithm>

#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "engine/Log.h"
#include "stage/lobby/StatueItemPresenter.h"

namespace BattleGame {

int StatueScrollViewPresenter::Rows() const {
    const int perRow = std::max(1, cols);
    // Adding perRow - 1 rounds the division up: 7 statues in rows of 3 give (7 + 2) / 3 = 3 rows.
    return (static_cast<int>(StatueTable::dicTable.size()) + perRow - 1) / perRow;
}

void StatueScrollViewPresenter::OnCreated() {
    if (cols < 1) {
        engine::Log::Error("StatueScrollViewPresenter {0}: cols {1} is not a cell count, using 1", name(),
                           cols);
        cols = 1;
    }
    if (engine::RecyclingListView* list = loopListView.get())
        list->InitListView(
            Rows(), [this](engine::RecyclingListView& lv, int index) { return OnGetItemByIndex(lv, index); });
    else
        engine::Log::Error("StatueScrollViewPresenter {0}: no list view", name());
}

void StatueScrollViewPresenter::OnActivated() {
    engine::RecyclingListView* list = loopListView.get();
    // The initialized check leaves alone a list that InitListView has not set up yet.
    if (list && list->initialized()) list->MovePanelToItemIndex(0, 0);
}

engine::RecyclingListItem* StatueScrollViewPresenter::OnGetItemByIndex(engine::RecyclingListView& listView,
                                                                       int index) {
    if (index < 0 || index >= Rows()) return nullptr;
    engine::RecyclingListItem* item = listView.NewListViewItem(0);
    if (!item) return nullptr;
    item->isInitHandlerCalled = true;
    // Every child counts as a column, cell or not, so the ids follow the row's layout.
    const auto& children = item->transform()->children();
    for (int c = 0; c < static_cast<int>(children.size()); ++c) {
        engine::GameObject* child = children[static_cast<size_t>(c)]->gameObject();
        StatueItemPresenter* cell = child->GetComponent<StatueItemPresenter>();
        if (!cell) continue;
        // Ids start at 1, hence the + 1: with cols 3, child 1 of row 2 gets 2 * 3 + 1 + 1 = 8.
        const int statueTID = index * cols + c + 1;
        if (StatueTable::Get(statueTID)) {
            cell->SetItemData(statueTID);
            PublicMethod::SetActive(child, true);
        } else {
            PublicMethod::SetActive(child, false);
        }
    }
    return item;
}

}  // namespace BattleGame
