#pragma once
// The static row table of a design-table class and the loading steps every table shares.
#include <cstddef>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "app/data/GameDataGenerator.h"

namespace BattleGame {

// Rows by TID, iterated in the order they were added (the file's order: several rules take "the
// first row in table order"). Rows never move once added, so a row pointer stays valid until
// clear().
template <class Key, class Row>
class TableStore {
public:
    const Row* Find(const Key& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : it->second;
    }
    // False, and nothing added, when the key is already there: the first row wins.
    bool Add(const Key& key, Row row) {
        if (index_.count(key)) return false;
        rows_.push_back(std::move(row));
        index_.emplace(key, &rows_.back());
        return true;
    }
    void clear() {
        index_.clear();
        rows_.clear();
    }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    auto begin() const { return rows_.cbegin(); }
    auto end() const { return rows_.cend(); }

private:
    std::deque<Row> rows_;
    std::unordered_map<Key, const Row*> index_;
};

namespace table_detail {

// A column that is read into no field; it must still be present.
struct NoField {};

template <class Row>
struct Column {
    const char* name;
    std::variant<int Row::*, float Row::*, bool Row::*, std::string Row::*, NoField> field;
};

// Conversions of one field; false when the text is not a well-formed value of the type.
bool ParseInt(std::string_view text, int& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseBool(std::string_view text, bool& out);

// Gives every data line of the table's resource to `row` (line number from 1, fields); a
// non-empty text returned by `row` is the reason that line is skipped, logged with the table
// and line. False when the resource is missing.
bool ForEachRow(const GameDataGenerator::LoadTextDel& load, std::string_view tableName,
                const std::function<std::string(int lineNumber, const std::vector<std::string>& fields)>& row);

std::string TooFewFields(std::size_t got, std::size_t wanted);
std::string BadValue(std::size_t column, const char* name, const char* type, const std::string& text);
std::string RepeatedTid(const std::string& tid);

inline std::string KeyText(int key) { return std::to_string(key); }
inline std::string KeyText(const std::string& key) { return key; }

template <class Row>
std::string Fill(Row& row, std::span<const Column<Row>> columns, const std::vector<std::string>& fields) {
    if (fields.size() < columns.size()) return TooFewFields(fields.size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& text = fields[i];
        const Column<Row>& col = columns[i];
        bool ok = true;
        const char* type = "";
        if (auto p = std::get_if<int Row::*>(&col.field)) {
            ok = ParseInt(text, row.**p);
            type = "an integer";
        } else if (auto p = std::get_if<float Row::*>(&col.field)) {
            ok = ParseFloat(text, row.**p);
            type = "a number";
        } else if (auto p = std::get_if<bool Row::*>(&col.field)) {
            ok = ParseBool(text, row.**p);
            type = "a flag (0 to 255)";
        } else if (auto p = std::get_if<std::string Row::*>(&col.field)) {
            row.**p = text;
        }
        if (!ok) return BadValue(i, col.name, type, text);
    }
    return {};
}

// LoadFile of a table: every well-formed row is added under its TID, in file order.
template <class Key, class Row>
bool LoadTable(const GameDataGenerator::LoadTextDel& load, std::string_view tableName,
               std::span<const Column<Row>> columns, Key Row::*tid, TableStore<Key, Row>& table) {
    return ForEachRow(load, tableName, [&](int, const std::vector<std::string>& fields) -> std::string {
        Row row{};
        if (std::string why = Fill(row, columns, fields); !why.empty()) return why;
        Key key = row.*tid;
        if (!table.Add(key, std::move(row))) return RepeatedTid(KeyText(key));
        return {};
    });
}

}  // namespace table_detail
}  // namespace BattleGame
