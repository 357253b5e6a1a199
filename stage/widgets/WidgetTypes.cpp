#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterWidgetTypes() {}

}  // namespace BattleGame
