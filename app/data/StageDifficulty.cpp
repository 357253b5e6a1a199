/*
 * Turns a raw difficulty number into text for messages: 2 gives "Hard", while 0, a stage not yet
 * won, gives "0".
 */
#include "app/data/StageDifficulty.h"

namespace BattleGame {

std::string StageDifficultyName(int value) {
    switch (value) {
        case static_cast<int>(StageDifficulty::Normal):
            return "Normal";
        case static_cast<int>(StageDifficulty::Hard):
            return "Hard";
        case static_cast<int>(StageDifficulty::Hell):
            return "Hell";
        default:
            return std::to_string(value);
    }
}

}  // namespace BattleGame
