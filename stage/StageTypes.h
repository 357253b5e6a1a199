#pragma once

namespace BattleGame {

// The stage library's scene component types (stage session, deployment, roster, lobby, camera,
// widgets).
void RegisterStageTypes();

// The app, battle and stage libraries' services and types, each after the ones it builds on
// (benchmarks and tests that run the game without the program's other libraries).
void SetUpStageLibraries();

// Each part of the stage play registers its own types (called by RegisterStageTypes).
void RegisterStageSessionTypes();
void RegisterDeploymentTypes();
void RegisterRosterTypes();
void RegisterStageMapTypes();    // stage/lobby/StageMapTypes.cpp
void RegisterUnitDetailTypes();  // stage/lobby/UnitDetailTypes.cpp
void RegisterTitleTypes();       // stage/lobby/TitleTypes.cpp
void RegisterCameraTypes();      // stage/camera/CameraTypes.cpp
void RegisterWidgetTypes();      // stage/widgets/WidgetTypes.cpp

}  // namespace BattleGame
