#pragma once
// The unit roster: a recycling list of rows of `cols` cells, four sort buttons, one expandable
// detail row for the selected unit, and each cell's placement mark following the budget.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RecyclingListView.h"

namespace BattleGame {

class UI_UnitTable;
class UnitPickItemPresenter;

// The lobby's unit detail, told which unit the roster selects.
class IUnitStatsPresenter {
public:
    virtual ~IUnitStatsPresenter() = default;
    virtual int GetCurrentUnitTID() const = 0;
    virtual void SetCurrentUnitTID(int unitTID) = 0;
};

class UnitPickScrollViewPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::RecyclingListView> loopListView;
    int cols = 4;
    std::vector<const UI_UnitTable*> unitDataList;
    bool visibleOnlyActivationUnit = false;
    bool allowExpandInfo = true;
    // A component implementing IUnitStatsPresenter, or none.
    engine::Ref<engine::Component> unitStatsPresenter;
    engine::Ref<engine::Button> sortByLevelButton;
    engine::Ref<engine::Button> sortByHpButton;
    engine::Ref<engine::Button> sortByDamageButton;
    engine::Ref<engine::Button> sortBySkillDebuffCountButton;
    engine::Reactive<int> CurrentExpandUnitTID{0};
    bool isExpandUnitPickInfo = false;

    IUnitStatsPresenter* UnitStats() const;
    int RowCount() const;
    engine::RecyclingListView* LoopListView() const { return loopListView.get(); }

    void UpdateSort();
    void Refresh();
    void ToggleExpandInfo(int unitTID, UnitPickItemPresenter* unitPickItem);
    engine::RecyclingListItem* OnGetItemByIndex(engine::RecyclingListView& listView, int index);

    void OnCreated() override;
    void OnActivated() override;
    void OnStart() override;
    void OnFrame() override;

private:
    std::vector<engine::Subscription> subscriptions_;
    int lastMineral_ = 0;
    bool mineralSeen_ = false;
    bool cellCountErrorLogged_ = false;
};

}  // namespace BattleGame
