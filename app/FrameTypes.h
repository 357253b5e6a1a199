#pragma once
// Registration of the application frame's component types, so scene files can name them.
namespace BattleGame {

// Tween groups, popups, localised texts and sound; also points the rules' popup and text seams at
// the real popup panels and the localisation.
void RegisterFrameATypes();
// Scene loader, root object, terms panel and the back key.
void RegisterFrameBTypes();

}  // namespace BattleGame
