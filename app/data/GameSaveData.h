#pragma once
// The player's progress: one record for the whole run, stored in "game.dat" in the data
// directory. It changes in memory; only Save() writes it.
#include <deque>
#include <string>
#include <string_view>

#include "engine/Reactive.h"

namespace BattleGame {

struct UnitSaveData {
    int unitTID = 0;
    int level = 1;
};

struct StageSaveData {
    int stageTID = 0;
    int clearedDifficulty = 0;  // 0 not cleared, else the highest StageDifficulty won
};

struct StatueSaveData {
    int statueTID = 0;
    bool selected = false;
};

class GameSaveData {
public:
    static constexpr int defaultGemCount = 100;
    static constexpr int defaultStatueMaxCount = 4;
    static constexpr std::string_view FILENAME = "game.dat";

    static GameSaveData& Data();

    // Fields in the order of the file's keys.
    bool isReadTutorial_unitPick = false;
    engine::Reactive<bool> isPlayBGM{true};
    engine::Reactive<bool> isPlaySoundEffect{true};
    engine::Reactive<int> unitMenu_sortIndex{0};
    engine::Reactive<int> unitInstall_sortIndex{0};
    engine::Reactive<int> selectedStageTIDFormStageMenu{1};
    int currentStageTID = 0;
    int currentDifficulty = 1;
    engine::Reactive<int> gemCount{defaultGemCount};
    engine::Reactive<int> statueMaxActivateCount{defaultStatueMaxCount};
    engine::Reactive<bool> soundOn{false};
    // Rows in the order they were added. References to rows stay valid while rows are added.
    std::deque<UnitSaveData> unitList;
    std::deque<StageSaveData> stageList;
    std::deque<StatueSaveData> statueList;

    // Find-or-add: the first row with that id, else a new default row appended (in memory only
    // until the next Save).
    UnitSaveData& GetUnitData(int unitTID);
    StageSaveData& GetStageData(int stageTID);
    StatueSaveData& GetStatueData(int statueTID);

    // Writes Data() to "game.dat"; false when nothing was written (the old file stays).
    static bool Save();
    // Reads "game.dat" over Data(). No file: the record stays as it is. A file that cannot be used
    // changes nothing, is logged and is kept aside: "game.dat.otherkey-N" when it was written under
    // another save key, else "game.dat.corrupt-N".
    static void Load();
    // Clears the progress (tutorial flag, gems, statue slots, rows), sets soundOn and saves;
    // settings and the stage choice are kept.
    static void ResetGameData();

    std::string ToJson() const;
    // Reads a record's JSON over this one: present keys replace their fields, absent keys keep
    // them, unknown keys are ignored. All or nothing: when the text is not a valid record nothing
    // changes and false is returned with the reason. A value out of its range takes its default,
    // with a warning. Ends by announcing the gem count even when it did not change.
    bool OverwriteFromJson(std::string_view json, std::string* error = nullptr);
    void SaveToCloud() {}
};

}  // namespace BattleGame
