/*
 * Holds the widgets and the two heights of a roster row that can open to show one unit's details.
 */
#pragma once
// A roster row's expandable detail: name, level, stats and skill icons of the selected unit.
#include "engine/GameObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class UnitPickInfoPresenter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> unitLevelText;
    engine::Ref<engine::Text> hpText;
    engine::Ref<engine::Text> damageText;
    engine::Ref<engine::Text> attackSpeedText;
    engine::Ref<engine::Text> movementSpeedText;
    engine::Ref<engine::Image> skillIcon1;
    engine::Ref<engine::Image> skillIcon2;
    engine::Ref<engine::Image> skillIcon3;
    engine::Ref<engine::Image> skillIcon4;
    engine::Ref<engine::Image> skillIcon5;
    engine::Ref<engine::GameObject> expandContentRoot;
    bool isExpand = false;
    // Row heights applied by CloseExpand and OpenExpand.
    float shrinkAnchorY = 0;
    float expandAnchorY = 0;

    void UpdateInfo(int unitTID);
    void OpenExpand();
    void CloseExpand();
    // Measures both heights, so the row must be at its full size: a 300 high row around 180 of
    // content gives 300 open and 120 closed.
    void SettingExpand();

    void OnStart() override;
};

}  // namespace BattleGame
