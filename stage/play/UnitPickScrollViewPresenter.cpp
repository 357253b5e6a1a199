#include "stage/play/UnitPickScrollViewPresenter.h"

#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterRosterTypes() {}

}  // namespace BattleGame
