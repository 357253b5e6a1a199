#pragma once
// The numbered versions the kill helper writes, and how a version is read back. Each version
// differs in size and in several places, so a file holding parts of two versions cannot pass as
// either.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "app/data/GameSaveData.h"

namespace save_kill {

inline constexpr const char* kPrefsKey = "kill.version";

inline void SetGameVersion(BattleGame::GameSaveData& record, int version) {
    record.gemCount.Set(version);
    record.currentStageTID = version;
    record.unitList.clear();
    for (int i = 0; i < version % 13; ++i) record.unitList.push_back({i + 1, version});
}

// None when the record is not one the helper wrote whole.
inline std::optional<int> GameVersion(const BattleGame::GameSaveData& record) {
    const int version = record.gemCount.value();
    if (record.currentStageTID != version || record.unitList.size() != static_cast<size_t>(version % 13))
        return std::nullopt;
    for (const auto& unit : record.unitList)
        if (unit.level != version) return std::nullopt;
    return version;
}

// "<version>:" and a padding whose length follows the version.
inline std::string PrefsText(int version) {
    return std::to_string(version) + ":" + std::string(static_cast<size_t>(version % 97) * 11, 'x');
}

inline std::optional<int> PrefsVersion(std::string_view text) {
    int version = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (ec != std::errc() || text != PrefsText(version)) return std::nullopt;
    return version;
}

}  // namespace save_kill
