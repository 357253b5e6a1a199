// The stand-in services' settings files in the data directory; the first byte picks the file.
#include "fuzz/FuzzSupport.h"
#include "platform/AdNetwork.h"
#include "platform/GamesService.h"
#include "platform/Reachability.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no first byte to choose a file with.
    if (size == 0) return 0;
    const std::string_view text = fuzzing::AsText(data + 1, size - 1);
    // The remainder covers every byte value: 4 gives 1 and so the network settings, 5 gives 2 and
    // so the ad network's.
    switch (data[0] % 3) {
        case 0: {
            const auto path = fuzzing::DataDir() / platform::kGamesServiceSettingsFile;
            fuzzing::WriteFile(path, text);
            const auto settings = platform::LoadGamesServiceSettings(path);
            // A damaged or refused value must still leave a usable latency and a user id that is
            // not empty.
            if (settings.latency.count() < 0 || settings.userId.empty()) ::abort();
            break;
        }
        case 1: {
            const auto path = fuzzing::DataDir() / platform::kNetworkSettingsFile;
            fuzzing::WriteFile(path, text);
            platform::LoadNetworkSettings(path);
            break;
        }
        default: {
            const auto path = fuzzing::DataDir() / platform::kAdNetworkSettingsFile;
            fuzzing::WriteFile(path, text);
            const auto settings = platform::LoadAdNetworkSettings(path);
            // Written as a negated comparison so that a NaN amount aborts too; "rewardAmount < 0"
            // would be false for NaN and let it through.
            if (settings.load.count() < 0 || settings.video.count() < 0 || !(settings.rewardAmount >= 0)) ::abort();
            break;
        }
    }
    return 0;
}
