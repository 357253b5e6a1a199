/*
 * Keeps preferences in three typed maps and rewrites the whole JSON file on every change. The
 * public methods lock one mutex and reach the maps through Loaded, which reads the file on first
 * use; setters then change a map and call Write. A file that cannot be read or parsed is moved
 * aside and the maps start empty. The helpers that take or return the state do not lock, so their
 * callers must hold the mutex.
 */
#include "engine/Prefs.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace engine {
namespace {

using json = nlohmann::json;

struct PrefsState {
    // Recursive, so a call that comes back into Prefs on the same thread while the lock is held
    // does not deadlock.
    std::recursive_mutex mutex;
    std::filesystem::path pathOverride;
    // True once a load has been attempted, even if it failed.
    bool loaded = false;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::filesystem::path FilePath(const PrefsState& s) {
    return s.pathOverride.empty() ? Application::PersistentDataPath() / "prefs.json" : s.pathOverride;
}

// The unsigned case comes first because the library also reports unsigned values as integers, and
// one above the int64 range would turn negative when read as signed. So 3000000000 is refused, -5
// passes through the signed branch, and 1.0 is refused because it is stored as a floating-point
// number.
bool FitsInt(const json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    if (!value.is_number_integer()) return false;
    const auto v = value.get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

bool FitsFloat(const json& value) {
    // Integers pass as well, so a hand-written 3 in the float section is accepted.
    if (!value.is_number()) return false;
    // Beyond 2^128 the conversion is undefined; just below it may still round up to infinity.
    const double d = value.get<double>();
    return std::fabs(d) < std::ldexp(1.0, 128) && std::isfinite(static_cast<float>(d));
}

// Parses the stored document; false when it is not the shape this class writes. A single value
// of the wrong type is dropped with a warning and the others are kept.
bool Parse(const std::string& text, const std::filesystem::path& path, PrefsState& s, std::string& problem) {
    // With exceptions turned off, bad input gives a discarded value that is tested below.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    // Results are gathered in local maps and moved into s only at the end, so a failed parse
    // leaves s unchanged.
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
    auto drop = [&](const std::string& section, const std::string& key, const char* what) {
        Log::Warning("Prefs: {0}: {1} \"{2}\" is not {3}; that value is dropped, the others are kept",
                     path.string(), section, ForLog(key), what);
    };
    for (const auto& [section, values] : doc.items()) {
        // Unknown sections are skipped without a warning and are gone after the next save, since
        // Write builds the document from the three maps alone.
        if (section != "int" && section != "float" && section != "string") continue;
        if (!values.is_object()) {
            problem = "section \"" + section + "\" is not an object";
            return false;
        }
        for (const auto& [key, value] : values.items()) {
            if (section == "int") {
                if (FitsInt(value))
                    ints[key] = static_cast<int>(value.get<std::int64_t>());
                else
                    drop(section, key, "a 32-bit integer");
            } else if (section == "float") {
                if (FitsFloat(value))
                    floats[key] = static_cast<float>(value.get<double>());
                else
                    drop(section, key, "a finite float");
            } else {
                if (value.is_string())
                    strings[key] = value.get<std::string>();
                else
                    drop(section, key, "a string");
            }
        }
    }
    s.ints = std::move(ints);
    s.floats = std::move(floats);
    s.strings = std::move(strings);
    return true;
}

// Moves a file that cannot be used out of the way, so the next save does not overwrite it.
void KeepDamaged(const std::filesystem::path& path) {
    std::string error;
    if (auto aside = KeepAside(path, "corrupt", &error))
        Log::Error("Prefs: kept the damaged file as {0}", aside->string());
    else
        Log::Error("Prefs: cannot move the damaged file aside: {0}", error);
}

void Load(PrefsState& s) {
    // Set before reading, so a missing or damaged file is not tried again on each access.
    s.loaded = true;
    s.ints.clear();
    s.floats.clear();
    s.strings.clear();
    const std::filesystem::path path = FilePath(s);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;  // first run
    std::string error;
    const std::optional<std::string> text = ReadFile(path, &error);
    if (!text) {
        Log::Error("Prefs: cannot read {0} ({1}); starting empty", path.string(), error);
        KeepDamaged(path);
        return;
    }
    std::string problem;
    if (!Parse(*text, path, s, problem)) {
        Log::Error("Prefs: {0} is damaged ({1}); starting empty", path.string(), problem);
        KeepDamaged(path);
    }
}

PrefsState& Loaded() {
    PrefsState& s = State();
    if (!s.loaded) Load(s);
    return s;
}

// The float's own shortest text read back as a double, so 0.1f is stored as 0.1 and reads back
// as the same float.
double StoredFloat(float value) {
    // Widening 0.1f directly would store 0.10000000149011612. The shortest text of a float fits
    // well within 32 characters, leaving room for the terminator, which to_chars does not write
    // and strtod needs.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

bool Write(PrefsState& s) {
    // All three sections are created up front, so an empty map is still written as an empty
    // object.
    json doc = {{"int", json::object()}, {"float", json::object()}, {"string", json::object()}};
    for (const auto& [key, value] : s.ints) doc["int"][key] = value;
    for (const auto& [key, value] : s.floats) doc["float"][key] = StoredFloat(value);
    for (const auto& [key, value] : s.strings) doc["string"][key] = value;
    // Text that is not UTF-8 must not stop the save; it is stored with replacement characters.
    const std::string text = doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
    const std::filesystem::path path = FilePath(s);
    std::string error;
    if (!WriteFileAtomic(path, text, &error)) {
        Log::Error("Prefs: cannot save {0}: {1}", path.string(), error);
        return false;
    }
    return true;
}

}  // namespace

// The default for a missing key is only returned, not stored, so a later HasKey stays false.
int Prefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(State().mutex);
    const auto& values = Loaded().ints;
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(State().mutex);
    PrefsState& s = Loaded();
    s.ints[key] = value;
    // The result is ignored because Write logs its own failure. The new value stays in memory, and
    // the next successful save includes it.
    Write(s);
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    std::lock_guard lock(State().mutex);
    const auto& values = Loaded().floats;
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Prefs::SetFloat(const std::string& key, float value) {
    // JSON has no infinity or NaN; the library would write null, which the next load would drop as
    // not a number.
    if (!std::isfinite(value)) {
        Log::Warning("Prefs: refused to store {0} for \"{1}\"", value, key);
        return;
    }
    std::lock_guard lock(State().mutex);
    PrefsState& s = Loaded();
    s.floats[key] = value;
    Write(s);
}

// Returns a copy, so the text stays valid after the lock is released and the map changes.
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(State().mutex);
    const auto& values = Loaded().strings;
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(State().mutex);
    PrefsState& s = Loaded();
    s.strings[key] = value;
    Write(s);
}

bool Prefs::HasKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    const PrefsState& s = Loaded();
    return s.ints.contains(key) || s.floats.contains(key) || s.strings.contains(key);
}

void Prefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    PrefsState& s = Loaded();
    s.ints.erase(key);
    s.floats.erase(key);
    s.strings.erase(key);
    // The file is rewritten even when the key was in none of the maps.
    Write(s);
}

void Prefs::DeleteAll() {
    std::lock_guard lock(State().mutex);
    // Loading first is not wasted work: it moves a damaged file aside before the empty document is
    // written in its place.
    PrefsState& s = Loaded();
    s.ints.clear();
    s.floats.clear();
    s.strings.clear();
    Write(s);
}

bool Prefs::Save() {
    std::lock_guard lock(State().mutex);
    return Write(Loaded());
}

void Prefs::Reload() {
    std::lock_guard lock(State().mutex);
    // Calls Load directly, because Loaded would do nothing once the state is marked as loaded.
    Load(State());
}

// Nothing is saved to the old file here, as each change was already written when it was made. Its
// values are dropped so that they do not leak into the new file.
void Prefs::SetFilePath(const std::filesystem::path& path) {
    std::lock_guard lock(State().mutex);
    PrefsState& s = State();
    s.pathOverride = path;
    // The new file is read on next use.
    s.loaded = false;
    s.ints.clear();
    s.floats.clear();
    s.strings.clear();
}

}  // namespace engine
