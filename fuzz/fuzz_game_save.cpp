// "game.dat" through the whole load chain: file layer, cipher, record reader. What was loaded
// must write back to a text that loads to the same record.
#include "app/data/GameSaveData.h"
#include "fuzz/SaveFileInput.h"

using BattleGame::GameSaveData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string fresh = GameSaveData().ToJson();
    fuzzing::ClearDataDir();
    GameSaveData& record = GameSaveData::Data();
    if (!record.OverwriteFromJson(fresh)) ::abort();
    fuzzing::WriteDataFile(GameSaveData::FILENAME, fuzzing::SaveFileBytes(data, size));
    GameSaveData::Load();
    const std::string loaded = record.ToJson();
    GameSaveData copy;
    if (!copy.OverwriteFromJson(loaded) || copy.ToJson() != loaded) ::abort();
    return 0;
}
