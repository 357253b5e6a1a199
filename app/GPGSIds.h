/*
 * Gives the program one place to read achievement ids as constant C strings. Each id passes
 * through a macro that the build can set beforehand; the guard supplies the fallback only when it
 * has not, and GPGSIds then exposes the result as a typed, scoped constant.
 */
#pragma once
// The games service's achievement ids. They are build settings (compile definitions of the same
// names), by default the names themselves.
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
// The ending is FIRST_VICTORY here, where normal and hard use FIRST_WIN. A build setting spelled
// with the other ending would be ignored and the fallback used.
#define BATTLEGAME_GPGS_ACHIEVEMENT_HELL_DIFFICULTY_FIRST_VICTORY "achievement_hell_difficulty_first_victory"
#endif
#ifndef BATTLEGAME_GPGS_ACHIEVEMENT_HELL_DIFFICULTY_WIN_ALL
#define BATTLEGAME_GPGS_ACHIEVEMENT_HELL_DIFFICULTY_WIN_ALL "achievement_hell_difficulty_win_all"
#endif

namespace BattleGame {

// An override must be a quoted string literal; a bare definition expands to 1 and does not
// compile. All translation units need the same settings, or the definitions of this struct would
// differ between them.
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

}  // namespace BattleGame
