#include "stage/play/StageMainController.h"

#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterStageSessionTypes() {}

}  // namespace BattleGame
