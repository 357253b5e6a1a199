// The installation's key file "save.key" in the data directory (no key from the environment or
// the build): whatever it holds, the game gets a usable key, and the same one when it asks again.
#include <stdlib.h>

#include "app/data/SaveKey.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    ::unsetenv("BATTLEGAME_SAVE_KEY");
    if (BattleGame::HasBuildSaveKey()) ::abort();  // this build would never read the file
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::ClearDataDir();
    std::string_view stored = fuzzing::AsText(data, size);
    fuzzing::WriteDataFile(BattleGame::kSaveKeyFileName, stored);
    const auto key = BattleGame::SaveKey();
    if (!key || key->size() != BattleGame::kSaveKeyLength || BattleGame::SaveKey() != key) ::abort();
    // A key of the right length is taken as it is, after any line ends an editor added (a file
    // far longer than a key is damaged whatever it ends with).
    if (stored.size() > 4 * BattleGame::kSaveKeyLength) return 0;
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.remove_suffix(1);
    if (stored.size() == BattleGame::kSaveKeyLength && *key != stored) ::abort();
    return 0;
}
