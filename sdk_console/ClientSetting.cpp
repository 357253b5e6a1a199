/*
 * Looks up the console's client id, secret and games-service ids when they are asked for. A
 * non-empty environment variable wins; otherwise the string built in through the matching _DEFAULT
 * macro is returned. Nothing is cached, so a change to the environment shows at the next call.
 */
#include "sdk_console/ClientSetting.h"

#include <cstdlib>

#ifndef TENZA_CONSOLE_CLIENT_ID_DEFAULT
// The guard lets a value from the build's own definitions stand. Such a value has to be a string
// literal, since it is passed on as a const char*.
#define TENZA_CONSOLE_CLIENT_ID_DEFAULT ""
#endif
#ifndef TENZA_CONSOLE_CLIENT_SECRET_DEFAULT
#define TENZA_CONSOLE_CLIENT_SECRET_DEFAULT ""
#endif
#ifndef TENZA_CONSOLE_PGS_LEADERBOARD_ID_DEFAULT
#define TENZA_CONSOLE_PGS_LEADERBOARD_ID_DEFAULT ""
#endif
#ifndef TENZA_CONSOLE_PGS_UNLOCK_ACHIEVEMENT_ID_DEFAULT
#define TENZA_CONSOLE_PGS_UNLOCK_ACHIEVEMENT_ID_DEFAULT ""
#endif
#ifndef TENZA_CONSOLE_PGS_INCREMENT_ACHIEVEMENT_ID_DEFAULT
#define TENZA_CONSOLE_PGS_INCREMENT_ACHIEVEMENT_ID_DEFAULT ""
#endif
#ifndef TENZA_CONSOLE_GC_LEADERBOARD_ID_DEFAULT
#define TENZA_CONSOLE_GC_LEADERBOARD_ID_DEFAULT ""
#endif
#ifndef TENZA_CONSOLE_GC_ACHIEVEMENT_ID_DEFAULT
#define TENZA_CONSOLE_GC_ACHIEVEMENT_ID_DEFAULT ""
#endif

namespace BattleGame {

namespace {
// getenv gives null for an unset variable, so the pointer is tested before its first character. A
// variable set to nothing counts as unset. Returning a std::string copies the text, so callers
// don't depend on the environment's storage.
std::string FromEnvironment(const char* name, const char* buildValue) {
    const char* value = std::getenv(name);
    return value && *value ? value : buildValue;
}
}  // namespace

std::string ClientSetting::CLIENT_ID() {
    return FromEnvironment("TENZA_CONSOLE_CLIENT_ID", TENZA_CONSOLE_CLIENT_ID_DEFAULT);
}
std::string ClientSetting::CLIENT_SECRET() {
    return FromEnvironment("TENZA_CONSOLE_CLIENT_SECRET", TENZA_CONSOLE_CLIENT_SECRET_DEFAULT);
}
std::string ClientSetting::PlayGamesLeaderboardId() {
    return FromEnvironment("TENZA_CONSOLE_PGS_LEADERBOARD_ID", TENZA_CONSOLE_PGS_LEADERBOARD_ID_DEFAULT);
}
std::string ClientSetting::PlayGamesUnlockAchievementId() {
    return FromEnvironment("TENZA_CONSOLE_PGS_UNLOCK_ACHIEVEMENT_ID", TENZA_CONSOLE_PGS_UNLOCK_ACHIEVEMENT_ID_DEFAULT);
}
std::string ClientSetting::PlayGamesIncrementAchievementId() {
    return FromEnvironment("TENZA_CONSOLE_PGS_INCREMENT_ACHIEVEMENT_ID",
                           TENZA_CONSOLE_PGS_INCREMENT_ACHIEVEMENT_ID_DEFAULT);
}
std::string ClientSetting::GameCenterLeaderboardId() {
    return FromEnvironment("TENZA_CONSOLE_GC_LEADERBOARD_ID", TENZA_CONSOLE_GC_LEADERBOARD_ID_DEFAULT);
}
std::string ClientSetting::GameCenterAchievementId() {
    return FromEnvironment("TENZA_CONSOLE_GC_ACHIEVEMENT_ID", TENZA_CONSOLE_GC_ACHIEVEMENT_ID_DEFAULT);
}

}  // namespace BattleGame
