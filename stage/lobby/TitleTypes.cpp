#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterTitleTypes() {}

}  // namespace BattleGame
