#pragma once

namespace BattleGame {

// The stage library's scene component types (stage session, deployment, roster).
void RegisterStageTypes();

// Each part of the stage play registers its own types (called by RegisterStageTypes).
void RegisterStageSessionTypes();
void RegisterDeploymentTypes();
void RegisterRosterTypes();

}  // namespace BattleGame
