#pragma once
// Installs the services into the start-up's seams (app/StartupServices.h) and takes them out again.
// Both are process-wide: call InstallServices() once the libraries' types are registered and before
// the first scene loads; UninstallServices() before the engine shuts down. Either may run again.
namespace BattleGame {

// Registers the services' scene types and sets every seam the services fill. The rewarded-video
// seam is set by the scene's controller itself while it lives.
void InstallServices();

// Clears the seams, drops the games service, and puts back fresh stand-ins, joining their threads.
void UninstallServices();

}  // namespace BattleGame
