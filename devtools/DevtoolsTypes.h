#pragma once
// The developer tools' component types, so scene files can name them.
namespace BattleGame {

// The portrait capture and its two camera helpers. Process-wide and needs no running engine; call
// it once, after the battle library's registration.
void RegisterDevtoolsTypes();

}  // namespace BattleGame
