#pragma once
// The console's client configuration constants. The client id and secret and the sample
// games-service ids are build settings (CMake cache options of the names below, harmless
// placeholders by default), overridden by environment variables of the same names when set.
// The secret is never written to a log.
#include <string>

namespace BattleGame {

struct ClientSetting {
    static std::string CLIENT_ID();      // TENZA_CONSOLE_CLIENT_ID
    static std::string CLIENT_SECRET();  // TENZA_CONSOLE_CLIENT_SECRET
    static constexpr const char* SERVICE_CODE = "SVC000";
    static constexpr const char* SERVER_MODE = "SERVER_ALPHA";
    static constexpr const char* TENZA_DEFAULT_REGION = "KR";
    static constexpr const char* STORE_TYPE = "playstore";

    // The games-service screens' sample ids.
    static std::string PlayGamesLeaderboardId();           // TENZA_CONSOLE_PGS_LEADERBOARD_ID
    static std::string PlayGamesUnlockAchievementId();     // TENZA_CONSOLE_PGS_UNLOCK_ACHIEVEMENT_ID
    static std::string PlayGamesIncrementAchievementId();  // TENZA_CONSOLE_PGS_INCREMENT_ACHIEVEMENT_ID
    static std::string GameCenterLeaderboardId();          // TENZA_CONSOLE_GC_LEADERBOARD_ID
    static std::string GameCenterAchievementId();          // TENZA_CONSOLE_GC_ACHIEVEMENT_ID

    // The local push's test content (8 characters).
    static constexpr const char* LOCAL_PUSH_CONTENT = "PushTest";

    // The stored preferences the console reads and writes.
    static constexpr const char* kServiceCodeKey = "SERVICE_CODE";
    static constexpr const char* kRegionKey = "TENZA_REGION";
};

}  // namespace BattleGame
