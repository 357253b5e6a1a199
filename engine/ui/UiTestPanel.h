#pragma once
// A panel with one of each widget and a line of text in each of the game's 15 languages, for
// checking the UI in the window (and for screenshots).
namespace engine {
void BuildUiTestPanel();
}
