#pragma once
// The games service over the phone's games-service client: sign-out, leaderboards, achievement
// progress and one text per named saved game. The game's achievement ids are build settings
// (compile definitions of the same names), by default the names themselves.
#include <memory>
#include <string>

#include "platform/GamesService.h"
#include "services/GameServiceImpl.h"

#ifndef BATTLEGAME_GPGS_ACHIEVEMENT_NORMAL_DIFFICULTY_FIRST_WIN
#define BATTLEGAME_GPGS_ACHIEVEMENT_NORMAL_DIFFICULTY_FIRST_WIN "achievement_normal_difficulty_first_win"
#endif
#ifndef BATTLEGAME_GPGS_ACHIEVEMENT_NORMAL_DIFFICULTY_WIN_ALL
#define BATTLEGAME_GPGS_ACHIEVEMENT_NORMAL_DIFFICULTY_WIN_ALL "achievement_normal_difficulty_win_all"
#endif
#ifndef BATTLEGAME_GPGS_ACHIEVEMENT_HARD_DIFFICULTY_FIRST_WIN
#define BATTLEGAME_GPGS_ACHIEVEMENT_HARD_DIFFICULTY_FIRST_WIN "achievement_hard_difficulty_first_win"
#endif
#ifndef BATTLEGAME_GPGS_ACHIEVEMENT_HARD_DIFFICULTY_WIN_ALL
#define BATTLEGAME_GPGS_ACHIEVEMENT_HARD_DIFFICULTY_WIN_ALL "achievement_hard_difficulty_win_all"
#endif
#ifndef BATTLEGAME_GPGS_ACHIEVEMENT_HELL_DIFFICULTY_FIRST_VICTORY
#define BATTLEGAME_GPGS_ACHIEVEMENT_HELL_DIFFICULTY_FIRST_VICTORY "achievement_hell_difficulty_first_victory"
#endif
#ifndef BATTLEGAME_GPGS_ACHIEVEMENT_HELL_DIFFICULTY_WIN_ALL
#define BATTLEGAME_GPGS_ACHIEVEMENT_HELL_DIFFICULTY_WIN_ALL "achievement_hell_difficulty_win_all"
#endif

namespace BattleGame {

struct GPGSIds {
    static constexpr const char* achievement_normal_difficulty_first_win =
        BATTLEGAME_GPGS_ACHIEVEMENT_NORMAL_DIFFICULTY_FIRST_WIN;
    static constexpr const char* achievement_normal_difficulty_win_all =
        BATTLEGAME_GPGS_ACHIEVEMENT_NORMAL_DIFFICULTY_WIN_ALL;
    static constexpr const char* achievement_hard_difficulty_first_win =
        BATTLEGAME_GPGS_ACHIEVEMENT_HARD_DIFFICULTY_FIRST_WIN;
    static constexpr const char* achievement_hard_difficulty_win_all =
        BATTLEGAME_GPGS_ACHIEVEMENT_HARD_DIFFICULTY_WIN_ALL;
    static constexpr const char* achievement_hell_difficulty_first_victory =
        BATTLEGAME_GPGS_ACHIEVEMENT_HELL_DIFFICULTY_FIRST_VICTORY;
    static constexpr const char* achievement_hell_difficulty_win_all =
        BATTLEGAME_GPGS_ACHIEVEMENT_HELL_DIFFICULTY_WIN_ALL;
};

namespace GPGS {

class PlayGameService final : public GameServiceImpl {
public:
    // Configures the installed client (saved games with CloudSave) and makes it the engine's
    // social platform; again: reconfigures it.
    void Initialize(EServiceFlag serviceFlag) override;
    void Logout() override;
    // An empty id shows every leaderboard.
    void ShowLeaderBoard(const std::string& id, std::function<void()> onLogin) override;
    void SaveToCloud(const std::string& dataToSave, const std::string& filename, ResultCallback onFinish) override;
    void LoadFromCloud(const std::string& filename, LoadCallback onFinish) override;
    void UnlockAchievement(const std::string& achievementID, float progress, ResultCallback onFinish) override;
    // Opens and reads without the gate and the search.
    void LoadData(const std::string& filename, LoadCallback onFinish);

private:
    using Client = std::weak_ptr<platform::IGamesServiceClient>;
    static void LoadData(const Client& client, const std::string& filename, LoadCallback onFinish);
    std::shared_ptr<platform::IGamesServiceClient> client_;
};

}  // namespace GPGS

}  // namespace BattleGame
