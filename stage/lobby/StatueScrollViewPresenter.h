#pragma once
// The statue grid: one list row per `cols` statues, ids from 1 upwards, left to right and top to
// bottom. An id missing from the statue table hides its cell.
#include "engine/GameObject.h"
#include "engine/ui/RecyclingListView.h"

namespace BattleGame {

class StatueScrollViewPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::RecyclingListView> loopListView;
    int cols = 3;

    // Statue count divided by cols, rounded up.
    int Rows() const;
    engine::RecyclingListItem* OnGetItemByIndex(engine::RecyclingListView& listView, int index);

    void OnCreated() override;
    void OnActivated() override;
};

}  // namespace BattleGame
