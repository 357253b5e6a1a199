#pragma once
// The application frame's component types, so scene files can name them.
namespace BattleGame {

// Tween groups, popups, localised texts and language choices, sound, the scene loader, the root
// object, the terms panel, the back key and the attribution settings. Process-wide and needs no
// running engine; call it once before StartGame(). Installs no services (InstallGameServices).
void RegisterAppTypes();

}  // namespace BattleGame
