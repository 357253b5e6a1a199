#pragma once
// The three difficulties of a stage. A stage save row's clearedDifficulty holds 0 (never won) or
// the highest difficulty won there.
#include <string>

namespace BattleGame {

enum class StageDifficulty : int { Normal = 1, Hard = 2, Hell = 3, Max = 3 };

// The name of a difficulty ("Hard"); a value without a name gives its number.
std::string StageDifficultyName(int value);
inline std::string StageDifficultyName(StageDifficulty value) {
    return StageDifficultyName(static_cast<int>(value));
}

}  // namespace BattleGame
