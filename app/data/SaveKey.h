#pragma once
// Where the save-file key comes from, first match wins:
//   1. the environment variable BATTLEGAME_SAVE_KEY (32 characters),
//   2. the build setting BATTLEGAME_SAVE_KEY,
//   3. this installation's own key: 32 random decimal digits created on first use and kept in
//      the data directory in "save.key", readable only by the user.
// The key is never logged; the lines here name where a key came from, never what it is.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace BattleGame {

inline constexpr std::string_view kSaveKeyFileName = "save.key";
inline constexpr std::size_t kSaveKeyLength = 32;

// None (with an error logged) only when no key can be had: no usable setting and the
// installation key can be neither read nor created.
std::optional<std::string> SaveKey();

// True when this build carries a key of its own (step 2 replaces step 3).
bool HasBuildSaveKey();

// Where SaveKey() takes its key from now, in words for a log line: "the key in
// BATTLEGAME_SAVE_KEY", "this build's key" or "the key in save.key".
std::string SaveKeySource();

// True, once, for a file that was already in the data directory when this start had to create
// the installation key (there was none, or it was damaged): it was written under another key.
bool TakeFileOlderThanKey(const std::filesystem::path& file);

}  // namespace BattleGame
