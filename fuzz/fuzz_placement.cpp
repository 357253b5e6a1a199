// A stage's placement file through the whole load chain. What was loaded must write back to a
// text that loads to the same placement.
#include "app/data/StageUnitPickSaveData.h"
#include "fuzz/SaveFileInput.h"

using BattleGame::StageUnitPickSaveData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::ClearDataDir();
    StageUnitPickSaveData placement(1, 2);
    fuzzing::WriteDataFile(placement.FileName(), fuzzing::SaveFileBytes(data, size));
    placement.Load();
    const std::string loaded = placement.ToJson();
    StageUnitPickSaveData copy(0, 1);
    if (!copy.OverwriteFromJson(loaded) || copy.ToJson() != loaded) ::abort();
    return 0;
}
