/*
 * Loads the localised text table by giving the shared table loader the column names with their
 * members, TID as the key member, and dicTable.
 */
#include "app/data/GameText.h"

namespace BattleGame {

namespace {
// Pairs each column name with the string member it belongs to; a further language needs both a
// member and a pair here.
const table_detail::Column<GameText> kGameTextColumns[] = {
    {"TID", &GameText::TID},
    {"Kor", &GameText::Kor},
    {"Jpn", &GameText::Jpn},
    {"Eng", &GameText::Eng},
    {"Fra", &GameText::Fra},
    {"Ity", &GameText::Ity},
    {"Ger", &GameText::Ger},
    {"Spn", &GameText::Spn},
    {"Chn_Ga", &GameText::Chn_Ga},
    {"Chn_Bu", &GameText::Chn_Bu},
    {"Ind", &GameText::Ind},
    {"Por", &GameText::Por},
    {"Rus", &GameText::Rus},
    {"Thi", &GameText::Thi},
    {"Tur", &GameText::Tur},
    {"Ara", &GameText::Ara},
};
}  // namespace

bool GameText::LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel) {
    return table_detail::LoadTable(loadTextDel, "GameText", std::span<const table_detail::Column<GameText>>(kGameTextColumns),
                                   &GameText::TID, dicTable);
}

}  // namespace BattleGame
