// Each design table through its loader: the first byte picks the table, the rest is its file.
#include <optional>
#include <string>

#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameText.h"
#include "fuzz/FuzzSupport.h"

using namespace BattleGame;

namespace {

struct Table {
    const char* name;
    bool (*load)(const GameDataGenerator::LoadTextDel&);
};

const Table kTables[] = {
    {"GameText", &GameText::LoadFile},         {"SkillTable", &SkillTable::LoadFile},
    {"UI_UnitTable", &UI_UnitTable::LoadFile}, {"UnitTable", &UnitTable::LoadFile},
    {"StageGroupTable", &StageGroupTable::LoadFile}, {"StageTable", &StageTable::LoadFile},
    {"StatueTable", &StatueTable::LoadFile},   {"SoundTable", &SoundTable::LoadFile},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Table& table = kTables[data[0] % std::size(kTables)];
    const std::string path = std::string("Table/") + table.name;
    const std::string text(fuzzing::AsText(data + 1, size - 1));
    GameDataGenerator().Unload();
    const bool loaded = table.load([&](std::string_view asked) -> std::optional<engine::TextAsset> {
        if (asked != path) return std::nullopt;
        return engine::TextAsset{path, text};
    });
    if (!loaded) ::abort();  // the resource is there: loading never fails as a whole
    GameDataGenerator().Unload();
    return 0;
}
