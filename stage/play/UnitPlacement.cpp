#include "stage/play/UnitPlacement.h"

#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterDeploymentTypes() {}

}  // namespace BattleGame
