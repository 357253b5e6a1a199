#pragma once
// The stand-ins' settings files in the data directory: small JSON objects read once. A missing
// file is not an error; a damaged one is logged and gives nothing, so its reader keeps its defaults.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform::settings_file {

// The file's object, or none: missing (silently), unreadable or not a JSON object (a warning that
// names `what`, e.g. "Network settings").
std::optional<nlohmann::json> Read(const std::filesystem::path& file, std::string_view what);

// The value under `key` when it is present and a whole number in [lo, hi]; a present value that is
// not is logged and leaves `out` as it was.
void ReadInteger(const nlohmann::json& j, const char* key, int64_t lo, int64_t hi, int64_t& out,
                 const std::filesystem::path& file, std::string_view what);

// The text under `key` when it is present and a string; otherwise as ReadInteger.
void ReadText(const nlohmann::json& j, const char* key, std::string& out, const std::filesystem::path& file,
              std::string_view what);

// The present value as it may go into a log line (capped and escaped).
std::string ValueForLog(const nlohmann::json& value);

}  // namespace platform::settings_file
