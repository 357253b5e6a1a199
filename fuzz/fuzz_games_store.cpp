// The games service stand-in's store: the first byte picks the file (achievements, leaderboards,
// saved games), the rest is its contents, read when the service starts.
#include "fuzz/FuzzSupport.h"
#include "platform/GamesService.h"

namespace {
const char* const kFiles[] = {"achievements.json", "leaderboards.json", "saved_games.json"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzzing::ClearDataDir();
    const auto dir = fuzzing::DataDir() / platform::kGamesServiceStoreFolder;
    std::filesystem::create_directories(dir);
    fuzzing::WriteFile(dir / kFiles[data[0] % std::size(kFiles)], fuzzing::AsText(data + 1, size - 1));
    platform::SimulatedGamesService service({}, dir);
    service.AchievementProgress("achievement");
    service.BestScore("board");
    service.Shutdown();
    return 0;
}
