/*
 * Reads a small JSON object from a file and picks checked values out of it. Read gives the object
 * or nothing, and the two field readers overwrite the caller's variable only when the value has
 * the right kind, so a default must be in place before they are called. A wrong value is logged
 * through ValueForLog and affects only its own key.
 */
#include "platform/SettingsFile.h"

#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace platform::settings_file {

namespace {
// Settings are a few lines; anything larger is not one of ours.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
}  // namespace

std::optional<nlohmann::json> Read(const std::filesystem::path& file, std::string_view what) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::string error;
    auto text = engine::ReadFile(file, &error, kMaxSettingsBytes);
    if (!text) {
        engine::Log::Warning("{0} {1} could not be read ({2}); using the defaults", what, file.string(),
                             engine::ForLog(error));
        return std::nullopt;
    }
    // With exceptions off, broken text gives a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Warning("{0} {1} is not a JSON object; using the defaults", what, file.string());
        return std::nullopt;
    }
    return j;
}

std::string ValueForLog(const nlohmann::json& value) {
    return engine::ForLog(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void ReadInteger(const nlohmann::json& j, const char* key, int64_t lo, int64_t hi, int64_t& out,
                 const std::filesystem::path& file, std::string_view what) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // The type is checked first because get throws on a text or an object. With the range 0 to 10,
    // 7 is taken, while 11, 7.0 and "7" are logged and out stays as it was.
    if (it->is_number_integer() && it->get<int64_t>() >= lo && it->get<int64_t>() <= hi) {
        out = it->get<int64_t>();
        return;
    }
    engine::Log::Warning("{0} {1}: {2} must be a whole number from {3} to {4}, not {5}; keeping {6}", what,
                         file.string(), key, lo, hi, ValueForLog(*it), out);
}

void ReadText(const nlohmann::json& j, const char* key, std::string& out, const std::filesystem::path& file,
              std::string_view what) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string()) {
        out = it->get<std::string>();
        return;
    }
    engine::Log::Warning("{0} {1}: {2} must be a text, not {3}; keeping \"{4}\"", what, file.string(), key,
                         ValueForLog(*it), engine::ForLog(out));
}

}  // namespace platform::settings_file
