#pragma once
// The unit placement of one stage and difficulty, kept in its own file
// "stage_unit_pick_savedata_<stage>_<difficulty>" in the data directory.
#include <string>
#include <string_view>
#include <vector>

namespace BattleGame {

struct UnitPickInfoSaveData {
    int unitTID = 0;
    float posx = 0;
    float posy = 0;
    float posz = 0;
};

class StageUnitPickSaveData {
public:
    StageUnitPickSaveData(int stageTID, int difficulty) : stageTID(stageTID), difficulty(difficulty) {}

    int stageTID = 0;
    int difficulty = 0;
    std::vector<UnitPickInfoSaveData> unitPickInfoList;

    void AddUnitPickInfo(int unitTID, float x, float y, float z);
    // At least one unit placed.
    bool IsValid() const;
    void ClearUnitPickInfo();

    std::string FileName() const;
    // False when nothing was written (the old file stays).
    bool Save() const;
    // Reads the file over this record. No file: the record stays as it is. A file that cannot be
    // used changes nothing and is kept aside as "<name>.otherkey-N" (another save key) or
    // "<name>.corrupt-N".
    void Load();

    std::string ToJson() const;
    // As GameSaveData::OverwriteFromJson: all or nothing; a difficulty outside 1-3 keeps the
    // record's own, with a warning.
    bool OverwriteFromJson(std::string_view json, std::string* error = nullptr);
};

}  // namespace BattleGame
