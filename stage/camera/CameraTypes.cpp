#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterCameraTypes() {}

}  // namespace BattleGame
