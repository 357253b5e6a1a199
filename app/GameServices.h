#pragma once
// The application's own services: the rules' confirm popup goes to the real popup panel, their
// texts come from the localisation in the display language and their scene changes go through
// the loading screen. Without this the rules fall back to stand-ins that warn once.
namespace BattleGame {

// Process-wide and needs no running engine; the program calls it once, before StartGame().
void InstallGameServices();

}  // namespace BattleGame
