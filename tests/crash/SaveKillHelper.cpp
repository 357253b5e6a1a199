// Saves the player's two files in a loop until it is killed: "game.dat" through
// GameSaveData::Save() and the preferences through a setter. Every version is numbered, and the
// number of each write that has returned is reported on stdout ("game N", "prefs N", after a
// first line "start" once the files are read), so the killing test knows which versions may be
// on disk.
//
//   save_kill_helper DATA_DIR [ROUNDS]   (no ROUNDS: until killed)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/data/GameSaveData.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/crash/SaveKillVersions.h"

using namespace BattleGame;

namespace {

void Report(const char* file, int version) {
    const std::string line = std::string(file) + " " + std::to_string(version) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [ROUNDS]\n", argv[0]);
        return 2;
    }
    engine::Log::SetStderr(false);
    engine::Application::SetPersistentDataPath(argv[1]);
    const long rounds = argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1;

    // Each run goes on from what the last one left.
    GameSaveData::Load();
    GameSaveData& record = GameSaveData::Data();
    int game = save_kill::GameVersion(record).value_or(0);
    int prefs = save_kill::PrefsVersion(engine::Prefs::GetString(save_kill::kPrefsKey)).value_or(0);
    if (::write(STDOUT_FILENO, "start\n", 6) < 0) return 3;
    for (long i = 0; rounds < 0 || i < rounds; ++i) {
        save_kill::SetGameVersion(record, ++game);
        if (!GameSaveData::Save()) return 1;
        Report("game", game);
        engine::Prefs::SetString(save_kill::kPrefsKey, save_kill::PrefsText(++prefs));
        Report("prefs", prefs);
    }
    return 0;
}
