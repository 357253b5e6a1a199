#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterStageTypes() {
    RegisterStageSessionTypes();
    RegisterDeploymentTypes();
    RegisterRosterTypes();
}

}  // namespace BattleGame
