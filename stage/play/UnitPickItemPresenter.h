#pragma once
// One roster cell: icon, lock, level, cost, selection and placement marks, and its drag handler.
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class UnitPickDragHandler;
class UnitPickScrollViewPresenter;

class UnitPickItemPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> lockImage;
    engine::Ref<engine::Text> unitLevelText;
    engine::Ref<engine::Text> unitPickGemText;
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::GameObject> selectedObject;
    engine::Ref<engine::GameObject> disabledInstallObject;
    engine::Ref<UnitPickDragHandler> dragHandler;

    int unitTID() const { return unitTID_; }
    // The nearest roster among the cell's ancestors.
    UnitPickScrollViewPresenter* Roster() const;

    void SetItemData(int unitTID);
    void Select(bool value);

    void OnStart() override;

private:
    int unitTID_ = 0;
    engine::Subscription click_;
    engine::Subscription expand_;
};

}  // namespace BattleGame
