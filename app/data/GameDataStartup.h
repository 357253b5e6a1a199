#pragma once
// The data steps of the program's start: the save record, then the design tables.
namespace BattleGame {

struct GameDataStartupResult {
    bool tablesLoaded = false;   // every table loaded
    bool saveFileReady = false;  // "game.dat" is in the data directory
};

// Loads "game.dat" into the record (a damaged file is kept aside), writes it from the record when
// there is none (a first start), then loads the design tables from the resources. Never throws;
// failures are logged.
GameDataStartupResult EnsureSaveFile();

// On a first start there is no "game.dat": write the fresh record so the file exists from then on.
// True when the file is there afterwards.
bool WriteSaveFileIfMissing();

}  // namespace BattleGame
