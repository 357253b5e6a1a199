// The simulated plugin's settings file.
#include "fuzz/FuzzSupport.h"
#include "platform/SimulatedTenzaPlugin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzzing::DataDir() / platform::kTenzaPluginSettingsFile;
    // Opening with truncation replaces the last input's file, so the directory needs no clearing
    // first.
    fuzzing::WriteFile(path, fuzzing::AsText(data, size));
    const platform::TenzaPluginSettings settings = platform::LoadTenzaPluginSettings(path);
    // Whatever the bytes hold, both durations must come out zero or more.
    if (settings.latency.count() < 0 || settings.delayedAnswerDelay.count() < 0) ::abort();
    return 0;
}
