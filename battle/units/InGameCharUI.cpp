#include "battle/units/InGameCharUI.h"

namespace BattleGame {

// The display itself comes with the unit display; until then these keep their callers working.
void InGameStatusControllUI::Init() {}
void InGameStatusControllUI::Refresh() {}
void InGameStatusControllUI::SetAmount(float fillAmount) { _amount = fillAmount; }

void InGameCharUI::Init(engine::Canvas*, engine::GameObject*, ECampSort) {}
void InGameCharUI::Show() {}
void InGameCharUI::Hide() {}
void InGameCharUI::SetHPGuage(float) {}
InGameStatusControllUI* InGameCharUI::TurnOnStatusControllPanel(EStatusControll) { return nullptr; }
void InGameCharUI::TurnOffStatusControllPanel(EStatusControll) {}

}  // namespace BattleGame
