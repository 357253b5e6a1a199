// The preferences file: read, written back and read again; the second read must give the same
// file once more.
#include "engine/FileUtil.h"
#include "engine/Prefs.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    engine::Prefs::SetFilePath(fuzzing::DataDir() / "prefs.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::ClearDataDir();
    const auto path = fuzzing::DataDir() / "prefs.json";
    fuzzing::WriteFile(path, fuzzing::AsText(data, size));
    engine::Prefs::Reload();
    engine::Prefs::GetInt("key");
    engine::Prefs::GetFloat("key");
    engine::Prefs::GetString("key");
    if (!engine::Prefs::Save()) ::abort();
    const auto first = engine::ReadFile(path);
    engine::Prefs::Reload();
    if (!engine::Prefs::Save()) ::abort();
    if (!first || engine::ReadFile(path) != first) ::abort();
    return 0;
}
