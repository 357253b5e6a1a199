/*
 * Declares a list item whose widgets are all redrawn from a single unit id.
 */
#pragma once
// One unit of the plain unit list: icon, name, level and skill icons.
#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class UnitItemPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> unitLevelText;
    engine::Ref<engine::Button> selectedButton;
    engine::Ref<engine::Image> skillIcon1;
    engine::Ref<engine::Image> skillIcon2;
    engine::Ref<engine::Image> skillIcon3;
    engine::Ref<engine::Image> skillIcon4;
    engine::Ref<engine::Image> skillIcon5;
    // Holds 0 until SetItemData is called. A direct write changes the id but not the widgets,
    // which need UpdateInfo.
    engine::Reactive<int> unitTID{0};

    void SetItemData(int unitTID);
    void UpdateInfo();
    void Select() {}

    void OnStart() override;

private:
    // Keeps the click subscription made in OnStart.
    engine::Subscription click_;
};

}  // namespace BattleGame
