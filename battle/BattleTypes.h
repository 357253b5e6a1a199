#pragma once
// Start-up hooks of the battle library, called by the program in dependency order.

namespace BattleGame {

// Component, record and behaviour types of the battle, for scenes and templates.
void RegisterBattleTypes();
// The battle's services for the application (the unit displays the start-up hides and shows).
void InstallBattleServices();

}  // namespace BattleGame
