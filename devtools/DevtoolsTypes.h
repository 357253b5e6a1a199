#pragma once
// The developer tools' component types, so scene files can name them.
namespace BattleGame {

// The portrait capture and its camera helpers, the debug panel and the test components.
// Process-wide and needs no running engine; call it once, after the battle and stage libraries'
// registration.
void RegisterDevtoolsTypes();

}  // namespace BattleGame
