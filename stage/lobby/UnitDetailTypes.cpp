#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterUnitDetailTypes() {}

}  // namespace BattleGame
