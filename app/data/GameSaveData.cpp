/*
 * Turns the progress record into JSON and back, and hands the text to the shared save chain for
 * encryption and storage. Reading goes in three stages: the JSON fills a StoredRecord of
 * optionals, the values there are checked against their ranges, and only then are they moved into
 * the live record. A text with an error is dropped after the first stage, before the record is
 * touched. Save, Load and ResetGameData all work on the single object behind Data().
 */
#include "app/data/GameSaveData.h"

#include <limits>
#include <optional>

#include "app/data/SaveChain.h"
#include "engine/Application.h"
#include "engine/Log.h"

namespace BattleGame {

using save_detail::AppendBool;
using save_detail::FieldReader;
using save_detail::Json;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kSortTypeCount = 10;  // UnitSortType 0 to 9

// The pointer to member names the id field, so one search serves the three row types. The search
// is linear, and with duplicate ids the earliest row wins. The list has to be a deque: push_back
// leaves existing elements in place, where a vector could reallocate and leave references returned
// earlier dangling.
template <class Row>
Row& FindOrAdd(std::deque<Row>& list, int Row::*id, int value) {
    for (Row& row : list)
        if (row.*id == value) return row;
    Row row{};
    row.*id = value;
    list.push_back(row);
    return list.back();
}

// With "gemCount" and 100 this appends "gemCount":{"value":100}, the shape that
// FieldReader::ReactiveInt demands. The key is not escaped, so it must be plain text, and the
// commas between fields are the caller's job.
void ReactiveField(std::string& out, const char* key, int value) {
    out += '"';
    out += key;
    out += "\":{\"value\":" + std::to_string(value) + "}";
}

// A bool argument matches this overload exactly instead of being promoted to int, so the file gets
// true rather than 1, which ReactiveBool would refuse.
void ReactiveField(std::string& out, const char* key, bool value) {
    out += '"';
    out += key;
    out += "\":{\"value\":";
    AppendBool(out, value);
    out += '}';
}

void PlainField(std::string& out, const char* key, int value) {
    out += '"';
    out += key;
    out += "\":" + std::to_string(value);
}

void PlainField(std::string& out, const char* key, bool value) {
    out += '"';
    out += key;
    out += "\":";
    AppendBool(out, value);
}

// A stored value outside what the game can use takes the field's default.
void InRange(int& value, int lo, int hi, int fallback, const std::string& name) {
    if (value >= lo && value <= hi) return;
    engine::Log::Warning("LoadGameData, {0} {1} is out of range; {2} is used", name, value, fallback);
    value = fallback;
}

void InRange(std::optional<int>& value, int lo, int hi, int fallback, const std::string& name) {
    // An empty optional is skipped, not given the fallback, so a key absent from the file leaves
    // the record's current value alone.
    if (value) InRange(*value, lo, hi, fallback, name);
}

// The record as read from a file, before anything of it is applied.
struct StoredRecord {
    // Empty means that the key was absent, which has to stay distinct from a stored 0 or false.
    std::optional<bool> isReadTutorial_unitPick;
    std::optional<bool> isPlayBGM;
    std::optional<bool> isPlaySoundEffect;
    std::optional<int> unitMenu_sortIndex;
    std::optional<int> unitInstall_sortIndex;
    std::optional<int> selectedStageTIDFormStageMenu;
    std::optional<int> currentStageTID;
    std::optional<int> currentDifficulty;
    std::optional<int> gemCount;
    std::optional<int> statueMaxActivateCount;
    std::optional<bool> soundOn;
    std::optional<std::deque<UnitSaveData>> unitList;
    std::optional<std::deque<StageSaveData>> stageList;
    std::optional<std::deque<StatueSaveData>> statueList;
};

// Reads the rows of one list; `readRow` fills a default row from its object.
template <class Row, class ReadRow>
void ReadRows(FieldReader& reader, const char* key, std::optional<std::deque<Row>>& out,
              std::string* error, ReadRow readRow) {
    // Null covers both an absent key and a value that is not a list; in the second case Array has
    // already recorded the error.
    const Json* array = reader.Array(key);
    if (!array) return;
    std::deque<Row> rows;
    for (std::size_t i = 0; i < array->size(); ++i) {
        const Json& item = (*array)[i];
        // The prefix locates errors: a bad level in the third unit is reported as
        // "unitList[2].level is not a 32-bit integer".
        const std::string where = std::string(key) + "[" + std::to_string(i) + "].";
        if (!item.is_object()) {
            // The substr drops the trailing dot, which is only wanted in front of a field name.
            reader.Fail(where.substr(0, where.size() - 1) + " is not an object");
            return;
        }
        Row row{};
        // The row reader writes to the same error string as the outer reader, so one bad field in
        // one row rejects the whole record.
        FieldReader rowReader(item, where, error);
        readRow(rowReader, row);
        rows.push_back(row);
    }
    // An empty list in the file still sets `out` and so replaces the rows in memory with none,
    // while an absent key keeps them. Rows with a recorded error get here too, but the caller
    // discards everything once the error string is filled.
    out = std::move(rows);
}

// ,"key":[{...},{...}] with each row's fields written by writeRow.
template <class List, class WriteRow>
void AppendRows(std::string& out, const char* key, const List& rows, WriteRow writeRow) {
    // The leading comma means that at least one field must already have been written to the
    // object.
    out += ",\"";
    out += key;
    out += "\":[";
    bool first = true;
    for (const auto& row : rows) {
        out += first ? "{" : ",{";
        first = false;
        writeRow(out, row);
        out += '}';
    }
    out += ']';
}

}  // namespace

GameSaveData& GameSaveData::Data() {
    // Built on the first call and kept until the program ends, so references to the record itself
    // stay good for the whole run.
    static GameSaveData data;
    return data;
}

UnitSaveData& GameSaveData::GetUnitData(int unitTID) {
    return FindOrAdd(unitList, &UnitSaveData::unitTID, unitTID);
}

StageSaveData& GameSaveData::GetStageData(int stageTID) {
    return FindOrAdd(stageList, &StageSaveData::stageTID, stageTID);
}

StatueSaveData& GameSaveData::GetStatueData(int statueTID) {
    return FindOrAdd(statueList, &StatueSaveData::statueTID, statueTID);
}

// The key names must match those in OverwriteFromJson. A key spelled differently on one side would
// be ignored on load without an error, and its value would be lost. Only numbers and booleans are
// written as values, so no escaping is needed.
std::string GameSaveData::ToJson() const {
    std::string out = "{";
    PlainField(out, "isReadTutorial_unitPick", isReadTutorial_unitPick);
    out += ',';
    ReactiveField(out, "isPlayBGM", isPlayBGM.value());
    out += ',';
    ReactiveField(out, "isPlaySoundEffect", isPlaySoundEffect.value());
    out += ',';
    ReactiveField(out, "unitMenu_sortIndex", unitMenu_sortIndex.value());
    out += ',';
    ReactiveField(out, "unitInstall_sortIndex", unitInstall_sortIndex.value());
    out += ',';
    ReactiveField(out, "selectedStageTIDFormStageMenu", selectedStageTIDFormStageMenu.value());
    out += ',';
    PlainField(out, "currentStageTID", currentStageTID);
    out += ',';
    PlainField(out, "currentDifficulty", currentDifficulty);
    out += ',';
    ReactiveField(out, "gemCount", gemCount.value());
    out += ',';
    ReactiveField(out, "statueMaxActivateCount", statueMaxActivateCount.value());
    out += ',';
    ReactiveField(out, "soundOn", soundOn.value());
    AppendRows(out, "unitList", unitList, [](std::string& o, const UnitSaveData& r) {
        PlainField(o, "unitTID", r.unitTID);
        o += ',';
        PlainField(o, "level", r.level);
    });
    AppendRows(out, "stageList", stageList, [](std::string& o, const StageSaveData& r) {
        PlainField(o, "stageTID", r.stageTID);
        o += ',';
        PlainField(o, "clearedDifficulty", r.clearedDifficulty);
    });
    AppendRows(out, "statueList", statueList, [](std::string& o, const StatueSaveData& r) {
        PlainField(o, "statueTID", r.statueTID);
        o += ',';
        PlainField(o, "selected", r.selected);
    });
    out += '}';
    return out;
}

bool GameSaveData::OverwriteFromJson(std::string_view json, std::string* error) {
    std::string why;
    // `why` collects errors from the parser, the field reader and the row readers. Whether it is
    // empty decides success, so each failing path has to put text into it.
    auto object = save_detail::ParseObject(json, &why);
    StoredRecord s;
    if (object) {
        FieldReader r(*object, "", &why);
        r.Bool("isReadTutorial_unitPick", s.isReadTutorial_unitPick);
        r.ReactiveBool("isPlayBGM", s.isPlayBGM);
        r.ReactiveBool("isPlaySoundEffect", s.isPlaySoundEffect);
        r.ReactiveInt("unitMenu_sortIndex", s.unitMenu_sortIndex);
        r.ReactiveInt("unitInstall_sortIndex", s.unitInstall_sortIndex);
        r.ReactiveInt("selectedStageTIDFormStageMenu", s.selectedStageTIDFormStageMenu);
        r.Int("currentStageTID", s.currentStageTID);
        r.Int("currentDifficulty", s.currentDifficulty);
        r.ReactiveInt("gemCount", s.gemCount);
        r.ReactiveInt("statueMaxActivateCount", s.statueMaxActivateCount);
        r.ReactiveBool("soundOn", s.soundOn);
        ReadRows(r, "unitList", s.unitList, &why, [](FieldReader& rr, UnitSaveData& row) {
            rr.Int("unitTID", row.unitTID);
            rr.Int("level", row.level);
        });
        ReadRows(r, "stageList", s.stageList, &why, [](FieldReader& rr, StageSaveData& row) {
            rr.Int("stageTID", row.stageTID);
            rr.Int("clearedDifficulty", row.clearedDifficulty);
        });
        ReadRows(r, "statueList", s.statueList, &why, [](FieldReader& rr, StatueSaveData& row) {
            rr.Int("statueTID", row.statueTID);
            rr.Bool("selected", row.selected);
        });
    }
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }

    // The checks work on the copy, so the live fields never take the out-of-range value. A stored
    // sort index of 12 lies outside 0 to 9 and becomes 0, and a difficulty of 5 lies outside 1 to
    // 3 and becomes 1.
    InRange(s.unitMenu_sortIndex, 0, kSortTypeCount - 1, 0, "unitMenu_sortIndex");
    InRange(s.unitInstall_sortIndex, 0, kSortTypeCount - 1, 0, "unitInstall_sortIndex");
    InRange(s.currentDifficulty, 1, 3, 1, "currentDifficulty");
    InRange(s.gemCount, 0, kIntMax, defaultGemCount, "gemCount");
    InRange(s.statueMaxActivateCount, 0, kIntMax, defaultStatueMaxCount, "statueMaxActivateCount");
    if (s.unitList)
        for (std::size_t i = 0; i < s.unitList->size(); ++i)
            InRange((*s.unitList)[i].level, 1, kIntMax, 1, "unitList[" + std::to_string(i) + "].level");
    if (s.stageList)
        for (std::size_t i = 0; i < s.stageList->size(); ++i)
            InRange((*s.stageList)[i].clearedDifficulty, 0, 3, 0,
                    "stageList[" + std::to_string(i) + "].clearedDifficulty");

    // Nothing is rejected from here on. The gem count is left out of this sequence and set at the
    // end, so whoever reacts to its announcement finds the other fields already loaded.
    if (s.isReadTutorial_unitPick) isReadTutorial_unitPick = *s.isReadTutorial_unitPick;
    if (s.isPlayBGM) isPlayBGM.Set(*s.isPlayBGM);
    if (s.isPlaySoundEffect) isPlaySoundEffect.Set(*s.isPlaySoundEffect);
    if (s.unitMenu_sortIndex) unitMenu_sortIndex.Set(*s.unitMenu_sortIndex);
    if (s.unitInstall_sortIndex) unitInstall_sortIndex.Set(*s.unitInstall_sortIndex);
    if (s.selectedStageTIDFormStageMenu) selectedStageTIDFormStageMenu.Set(*s.selectedStageTIDFormStageMenu);
    if (s.currentStageTID) currentStageTID = *s.currentStageTID;
    if (s.currentDifficulty) currentDifficulty = *s.currentDifficulty;
    if (s.statueMaxActivateCount) statueMaxActivateCount.Set(*s.statueMaxActivateCount);
    if (s.soundOn) soundOn.Set(*s.soundOn);
    // The whole list is replaced, so row references obtained before a load must not be used after
    // it.
    if (s.unitList) unitList = std::move(*s.unitList);
    if (s.stageList) stageList = std::move(*s.stageList);
    if (s.statueList) statueList = std::move(*s.statueList);
    // Announced even when unchanged: the gem displays refresh from this after a load.
    gemCount.SetAndForceNotify(s.gemCount.value_or(gemCount.value()));
    return true;
}

bool GameSaveData::Save() {
    // The directory only goes into the log line; the chain gets the bare file name and the
    // finished JSON.
    const auto dir = engine::Application::PersistentDataPath();
    return save_detail::SaveChain(engine::Format("SaveGameData, filename:{0} {1}", FILENAME, dir.string()), FILENAME,
                                  Data().ToJson());
}

void GameSaveData::Load() {
    // Returning false makes LoadChain move the file aside, so a file that decrypts well but holds
    // one field of the wrong kind is also set apart.
    save_detail::LoadChain(FILENAME, [](std::string_view json, std::string* error) {
        return Data().OverwriteFromJson(json, error);
    });
}

void GameSaveData::ResetGameData() {
    GameSaveData& d = Data();
    d.isReadTutorial_unitPick = false;
    d.gemCount.Set(defaultGemCount);
    d.statueMaxActivateCount.Set(defaultStatueMaxCount);
    d.soundOn.Set(true);
    // Clearing destroys the rows, so references from the row getters end here; the next request
    // for an id adds a default row again.
    d.unitList.clear();
    d.stageList.clear();
    d.statueList.clear();
    Save();
}

}  // namespace BattleGame
