#pragma once
// The stage map: a recycling list of one row per chapter (row i shows chapter i + 1) at the
// record's current difficulty. Opening it moves the selection past cleared stages.
#include "engine/GameObject.h"
#include "engine/ui/RecyclingListView.h"

namespace BattleGame {

class StageScrollViewPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::RecyclingListView> loopListView;

    engine::RecyclingListView* LoopListView() const { return loopListView.get(); }
    engine::RecyclingListItem* OnGetItemByIndex(engine::RecyclingListView& list, int index);

    // Moves the record's selection to the next stage once the current one is cleared, and from
    // Normal to Hard once every stage is cleared. In memory only: the next save stores it.
    static void AutoAdvance();

    void OnCreated() override;
    void OnActivated() override;
    void OnStart() override;
};

}  // namespace BattleGame
