#pragma once
// The localised text table: a text id and one column per display language (ELanguage k reads
// column k + 1). Lookups by language belong to the localisation layer.
#include <string>

#include "app/data/DesignTables.h"

namespace BattleGame {

class GameText : public DesignTable<std::string, GameText> {
public:
    std::string TID;
    std::string Kor;
    std::string Jpn;
    std::string Eng;
    std::string Fra;
    std::string Ity;
    std::string Ger;
    std::string Spn;
    std::string Chn_Ga;
    std::string Chn_Bu;
    std::string Ind;
    std::string Por;
    std::string Rus;
    std::string Thi;
    std::string Tur;
    std::string Ara;

    static bool LoadFile(const GameDataGenerator::LoadTextDel& loadTextDel);
};

}  // namespace BattleGame
