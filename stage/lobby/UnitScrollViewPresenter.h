#pragma once
// A plain list of every unit of UI_UnitTable, by each row's Index, without sorting.
#include "engine/GameObject.h"
#include "engine/ui/RecyclingListView.h"

namespace BattleGame {

class UnitScrollViewPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::RecyclingListView> loopListView;

    engine::RecyclingListItem* OnGetItemByIndex(engine::RecyclingListView& listView, int index);

    void OnCreated() override;
    void OnActivated() override;
};

}  // namespace BattleGame
