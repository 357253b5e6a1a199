#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterStageMapTypes() {}

}  // namespace BattleGame
