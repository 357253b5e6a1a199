#include "stage/StageTypes.h"

namespace BattleGame {

void RegisterStageTypes() {
    RegisterStageSessionTypes();
    RegisterDeploymentTypes();
    RegisterRosterTypes();
    RegisterStageMapTypes();
    RegisterUnitDetailTypes();
    RegisterTitleTypes();
    RegisterCameraTypes();
    RegisterWidgetTypes();
}

}  // namespace BattleGame
