#pragma once
// The file layer of the save files: each file holds exactly one string in the MS-NRBF record
// layout (stream header, one string record, end of message). Only that layout is read, byte for
// byte with bounds checks; nothing else of the format is.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace BattleGame {

// The bytes of a stream holding `text` as its one string.
std::string EncodeNrbfString(std::string_view text);
// The string of such a stream; none (with the reason in `error`) for any other bytes.
std::optional<std::string> DecodeNrbfString(std::string_view bytes, std::string* error = nullptr);

// A save or placement file is a few kilobytes; a larger one is refused unread, as damaged.
inline constexpr std::size_t kMaxSaveFileBytes = 1024 * 1024;

class SaveData {
public:
    // Replaces the file at `path` by one holding `data`; a failure is logged, returns false and
    // leaves the old file as it was.
    static bool Save(std::string_view data, const std::filesystem::path& path);
    // None when there is no file (`error` left empty) or when it does not read back as one string
    // or is larger than kMaxSaveFileBytes (`error` says why).
    static std::optional<std::string> Load(const std::filesystem::path& path, std::string* error = nullptr);

    // The same for a file name in the persistent data directory.
    static bool SavePDP(std::string_view data, std::string_view fileName);
    static std::optional<std::string> LoadPDP(std::string_view fileName, std::string* error = nullptr);
};

}  // namespace BattleGame
