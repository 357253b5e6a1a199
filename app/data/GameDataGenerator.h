#pragma once
// Loads the design tables (comma-separated text resources) into the static tables of their row
// classes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Resources.h"

namespace BattleGame {

class GameDataGenerator {
public:
    // Header lines at the top of every table file.
    static constexpr int columnInfoMax = 4;

    // Reads a text resource by path ("Table/UnitTable"); none when there is no such resource.
    using LoadTextDel = std::function<std::optional<engine::TextAsset>(std::string_view path)>;

    // Loads GameText, SkillTable, UI_UnitTable, UnitTable, StageGroupTable, StageTable,
    // StatueTable and SoundTable in this order and stops at the first one that cannot be loaded
    // (the tables before it stay loaded).
    bool Initialize(const LoadTextDel& loadTextDel);
    // Empties the eight tables, GameText first.
    void Unload();

    // The fields of one line: a double quote toggles quoting and is dropped; a carriage return, or
    // a comma outside quotes, ends a field. A line that does not end in a carriage return still
    // gives its last field (files can lose their CRs in transit).
    static std::vector<std::string> SplitString(std::string_view line);
};

}  // namespace BattleGame
