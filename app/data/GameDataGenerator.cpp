/*
 * Loads and empties the eight design tables and supplies the text handling they share. Initialize
 * walks kTables and calls each table's load function with the caller's text loader. ForEachRow
 * fetches a table's text, cuts it into lines, splits them with SplitString and gives the fields to
 * a callback, which answers with an empty string or the reason for skipping the row. The Parse
 * functions convert single fields, and the last three functions word the reasons. A bad row is
 * only logged, while a missing text fails the table and ends Initialize.
 */
#include "app/data/GameDataGenerator.h"

#include <charconv>
#include <cmath>

#include "app/data/DesignTables.h"
#include "app/data/GameText.h"
#include "app/data/TableStore.h"
#include "engine/Log.h"

namespace BattleGame {

namespace {

using TableLoad = bool (*)(const GameDataGenerator::LoadTextDel&);

// Plain function pointers suffice because the load and unload functions are static members; the
// name is only used in the failure report.
struct TableEntry {
    const char* name;
    TableLoad load;
    void (*unload)();
};

// Load order; later tables refer to earlier ones only by id, but the order is also the order of
// the failure report.
const TableEntry kTables[] = {
    {"GameText", &GameText::LoadFile, &GameText::UnloadFile},
    {"SkillTable", &SkillTable::LoadFile, &SkillTable::UnloadFile},
    {"UI_UnitTable", &UI_UnitTable::LoadFile, &UI_UnitTable::UnloadFile},
    {"UnitTable", &UnitTable::LoadFile, &UnitTable::UnloadFile},
    {"StageGroupTable", &StageGroupTable::LoadFile, &StageGroupTable::UnloadFile},
    {"StageTable", &StageTable::LoadFile, &StageTable::UnloadFile},
    {"StatueTable", &StatueTable::LoadFile, &StatueTable::UnloadFile},
    {"SoundTable", &SoundTable::LoadFile, &SoundTable::UnloadFile},
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// from_chars takes no leading plus; the table format does.
std::string_view DropPlus(std::string_view s) {
    // Only a plus before something other than a sign is dropped: "+5" becomes "5", while "+-5" and
    // a lone "+" stay whole and are then rejected by from_chars.
    if (s.size() > 1 && s[0] == '+' && s[1] != '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

}  // namespace

bool GameDataGenerator::Initialize(const LoadTextDel& loadTextDel) {
    for (const TableEntry& t : kTables) {
        if (!t.load(loadTextDel)) {
            engine::Log::Error("{0} Load Fail", t.name);
            return false;
        }
    }
    return true;
}

// Goes through the whole list, so it also clears up after an Initialize that stopped halfway.
void GameDataGenerator::Unload() {
    for (const TableEntry& t : kTables) t.unload();
}

// For example, 1,"a,b",2 gives the three fields 1, a,b and 2. ForEachRow has already cut the text
// at line feeds, so a quoted field cannot span lines.
std::vector<std::string> GameDataGenerator::SplitString(std::string_view line) {
    std::vector<std::string> result;
    std::string field;
    bool quoting = false;
    for (char c : line) {
        if (c == '"') {
            quoting = !quoting;
        } else if (c == '\r' || (c == ',' && !quoting)) {
            result.push_back(std::move(field));
            // A moved-from string has unspecified content, so it must be emptied before the next
            // field is collected.
            field.clear();
            // Matters for a carriage return inside an open quote: it ends the field all the same,
            // and the quote must not carry over.
            quoting = false;
        } else {
            field.push_back(c);
        }
    }
    // After a final carriage return the last field is already stored, and pushing again would add
    // an empty one.
    if (!line.empty() && line.back() != '\r') result.push_back(std::move(field));
    return result;
}

namespace table_detail {

// The whole trimmed text must be one decimal number in int range: "12a", "3.0", an empty field and
// an overflow all fail. On failure `out` keeps its old value, as it does in ParseFloat and
// ParseBool.
bool ParseInt(std::string_view text, int& out) {
    std::string_view s = DropPlus(Trim(text));
    if (s.empty()) return false;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = value;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    std::string_view s = DropPlus(Trim(text));
    if (s.empty()) return false;
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // "inf" and "nan" parse but are no design values, and must never reach an int conversion.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool ParseBool(std::string_view text, bool& out) {
    int value = 0;
    if (!ParseInt(text, value) || value < 0 || value > 255) return false;
    out = value != 0;
    return true;
}

// Returns false only without a loader or without the text; a table whose rows are all skipped
// still counts as read.
bool ForEachRow(const GameDataGenerator::LoadTextDel& load, std::string_view tableName,
                const std::function<std::string(int, const std::vector<std::string>&)>& row) {
    if (!load) {
        engine::Log::Error("{0}: no text loader given", tableName);
        return false;
    }
    auto asset = load("Table/" + std::string(tableName));
    if (!asset) return false;
    const std::string& text = asset->text;
    std::size_t start = 0;
    int index = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t stop = lf == std::string::npos ? text.size() : lf;
        const std::string_view line(text.data() + start, stop - start);
        if (index >= GameDataGenerator::columnInfoMax && !line.empty()) {
            std::string why = row(index + 1, GameDataGenerator::SplitString(line));
            if (!why.empty()) engine::Log::Error("{0} line {1}: row skipped, {2}", tableName, index + 1, why);
        }
        if (lf == std::string::npos) break;
        start = lf + 1;
        ++index;
    }
    return true;
}

std::string TooFewFields(std::size_t got, std::size_t wanted) {
    return engine::Format("too few fields ({0} of {1})", got, wanted);
}

// `type` completes the phrase "is not ...", so it needs its article. The field text comes from the
// data and goes through ForLog before it enters the message.
std::string BadValue(std::size_t column, const char* name, const char* type, const std::string& text) {
    return engine::Format("column {0} ({1}) is not {2}: \"{3}\"", column, name, type,
                          engine::ForLog(text));
}

std::string RepeatedTid(const std::string& tid) {
    return engine::Format("repeated TID \"{0}\" (the first row is kept)", engine::ForLog(tid));
}

}  // namespace table_detail
}  // namespace BattleGame
