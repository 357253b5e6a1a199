#pragma once
// What the two kinds of save file share: the JSON writing and checked reading, and the chain
// record -> JSON -> cipher -> one-string file and back. Used by GameSaveData and
// StageUnitPickSaveData only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace BattleGame::save_detail {

// Fractions are parsed straight to 32-bit floats: parsing to a double first rounds twice, and a
// few floats (7.038531e-26 is one) would not read back to the value that was written.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// The shortest decimal text that reads back to the same 32-bit value, with ".0" on whole
// numbers. A value that is not finite cannot be written in JSON: it is written as 0.0 and
// `nonFinite` is set.
void AppendFloat(std::string& out, float value, bool* nonFinite = nullptr);
inline void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// Checked reading of one JSON object: a key that is absent leaves its target as it is; a value
// of the wrong kind records the first error and leaves the target as it is.
class FieldReader {
public:
    FieldReader(const Json& object, std::string where, std::string* error)
        : object_(object), where_(std::move(where)), error_(error) {}

    void Int(const char* key, int& out);
    void Int(const char* key, std::optional<int>& out);
    void Bool(const char* key, bool& out);
    void Bool(const char* key, std::optional<bool>& out);
    void Float(const char* key, float& out);
    // A reactive value, stored as {"value":...}.
    void ReactiveInt(const char* key, std::optional<int>& out);
    void ReactiveBool(const char* key, std::optional<bool>& out);
    // The array under `key`, or null when absent (or, with an error, not an array).
    const Json* Array(const char* key);

    bool ok() const { return error_->empty(); }
    // Records an error unless one is recorded already.
    void Fail(const std::string& what);

private:
    const Json* Find(const char* key);

    const Json& object_;
    std::string where_;
    std::string* error_;
};

// Parses `text` as one JSON object; null (with `error`) when it is not one.
std::optional<Json> ParseObject(std::string_view text, std::string* error);

// Logs `firstLine`, the JSON and the cipher text, and writes the file. False when nothing was
// written.
bool SaveChain(const std::string& firstLine, std::string_view fileName, const std::string& json);

// Reads, decrypts and hands the JSON to `apply`. Nothing stored: "json is null". A file that
// cannot be used is logged and kept aside, never overwritten: as "<name>.otherkey-N" when it was
// written under another save key, else as "<name>.corrupt-N" (also a file over kMaxSaveFileBytes).
using ApplyJson = std::function<bool(std::string_view json, std::string* error)>;
void LoadChain(std::string_view fileName, const ApplyJson& apply);

}  // namespace BattleGame::save_detail
