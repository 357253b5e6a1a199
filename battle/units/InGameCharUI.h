#pragma once
// A unit's head-up display on the battle's canvas: hit-point bar and status icons. The body and
// the status effects reach it through these calls; a unit without a display skips them.
#include "battle/units/UnitEnums.h"
#include "engine/GameObject.h"

namespace engine {
class Canvas;
}

namespace BattleGame {

class InGameStatusControllUI : public engine::Behaviour {
public:
    EStatusControll StatusControllEnum = EStatusControll::None;
    void Init();
    void Refresh();
    void SetAmount(float fillAmount);
    float Amount() const { return _amount; }

private:
    float _amount = 0;
};

class InGameCharUI : public engine::Behaviour {
public:
    void Init(engine::Canvas* rootCanvas, engine::GameObject* charObj, ECampSort campSort);
    void Show();
    void Hide();
    void SetHPGuage(float currentAmount);
    InGameStatusControllUI* TurnOnStatusControllPanel(EStatusControll statusControllEnum);
    void TurnOffStatusControllPanel(EStatusControll statusControll);
};

}  // namespace BattleGame
