/*
 * Gathers the type registrations of the stage parts into one call, which the full set-up runs
 * last, after the app and battle services and types are in place.
 */
#include "stage/StageTypes.h"

#include "app/AppTypes.h"
#include "app/GameServices.h"
#include "battle/BattleTypes.h"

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

void SetUpStageLibraries() {
    InstallGameServices();
    RegisterAppTypes();
    InstallBattleServices();
    RegisterBattleTypes();
    RegisterStageTypes();
}

}  // namespace BattleGame
