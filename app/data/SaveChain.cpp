/*
 * Carries save files through one path in both directions and checks the JSON fields read from
 * them. Saving gets the key, encrypts the JSON and stores the cipher text; loading reverses this
 * and gives the JSON to the caller's function. When reading, decrypting or applying fails, the
 * file is moved aside under a label that tells damage from a different key. FieldReader reports
 * through a string owned by its caller, where empty means that no error has occurred.
 */
#include "app/data/SaveChain.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/data/SaveCipher.h"
#include "app/data/SaveData.h"
#include "app/data/SaveKey.h"
#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace BattleGame::save_detail {

void AppendFloat(std::string& out, float value, bool* nonFinite) {
    if (!std::isfinite(value)) {
        if (nonFinite) *nonFinite = true;
        out += "0.0";
        return;
    }
    char buf[32];
    // Without a precision argument, to_chars writes the shortest text that reads back to the same
    // float, which fits easily into 32 characters.
    auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), value);
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    out += text;
    // A whole value such as 3 comes out as "3" and becomes "3.0", while "1e+20" already has an
    // exponent and stays as it is.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void FieldReader::Fail(const std::string& what) {
    if (error_->empty()) *error_ = where_ + what;
}

const Json* FieldReader::Find(const char* key) {
    // The result points into the JSON object, which the reader holds only by reference, so that
    // object must outlive both.
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

namespace {

bool ToInt(const Json& v, int& out) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // as well, so the unsigned case has to come first. 3000000000 is above 2147483647 and is
    // refused, as is 5.0, which is stored as a float.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

bool ToFloat(const Json& v, float& out) {
    // Integers count as numbers too, so a plain 3 is accepted and read as 3.0.
    if (!v.is_number()) return false;
    const float f = v.get<float>();
    if (!std::isfinite(f)) return false;  // beyond the float range
    out = f;
    return true;
}

const Json* ReactiveValue(const Json& v) {
    if (!v.is_object()) return nullptr;
    auto it = v.find("value");
    return it == v.end() ? nullptr : &*it;
}

}  // namespace

void FieldReader::Int(const char* key, int& out) {
    if (const Json* v = Find(key); v && !ToInt(*v, out)) Fail(std::string(key) + " is not a 32-bit integer");
}

void FieldReader::Int(const char* key, std::optional<int>& out) {
    int value = 0;
    if (const Json* v = Find(key)) {
        if (ToInt(*v, value))
            out = value;
        else
            Fail(std::string(key) + " is not a 32-bit integer");
    }
}

void FieldReader::Bool(const char* key, bool& out) {
    if (const Json* v = Find(key)) {
        if (v->is_boolean())
            out = v->get<bool>();
        else
            Fail(std::string(key) + " is not true or false");
    }
}

void FieldReader::Bool(const char* key, std::optional<bool>& out) {
    bool value = false;
    if (Find(key)) {
        Bool(key, value);
        // ok() looks at the shared error string, so an earlier failure in another field also
        // leaves `out` empty.
        if (ok()) out = value;
    }
}

void FieldReader::Float(const char* key, float& out) {
    if (const Json* v = Find(key); v && !ToFloat(*v, out)) Fail(std::string(key) + " is not a 32-bit number");
}

void FieldReader::ReactiveInt(const char* key, std::optional<int>& out) {
    const Json* v = Find(key);
    if (!v) return;
    // The wrapper is required: {"value":100} is accepted, but a bare 100 or an object without
    // "value" is an error.
    const Json* inner = ReactiveValue(*v);
    int value = 0;
    if (inner && ToInt(*inner, value))
        out = value;
    else
        Fail(std::string(key) + " is not {\"value\":<32-bit integer>}");
}

void FieldReader::ReactiveBool(const char* key, std::optional<bool>& out) {
    const Json* v = Find(key);
    if (!v) return;
    const Json* inner = ReactiveValue(*v);
    if (inner && inner->is_boolean())
        out = inner->get<bool>();
    else
        Fail(std::string(key) + " is not {\"value\":true or false}");
}

const Json* FieldReader::Array(const char* key) {
    const Json* v = Find(key);
    if (v && !v->is_array()) {
        Fail(std::string(key) + " is not a list");
        return nullptr;
    }
    return v;
}

std::optional<Json> ParseObject(std::string_view text, std::string* error) {
    // With exceptions turned off, malformed text yields a discarded value, which is tested next.
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        *error = "not JSON text";
        return std::nullopt;
    }
    // Text such as [1] or 5 is valid JSON but has no keys to read, so it is refused here.
    if (!j.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    return j;
}

bool SaveChain(const std::string& firstLine, std::string_view fileName, const std::string& json) {
    engine::Log::Info(firstLine);
    engine::Log::Info("SaveGameData:" + json);
    auto key = SaveKey();
    // Leaving before SavePDP means that a missing key or a failed encryption does not touch the
    // file from an earlier save.
    if (!key) {
        engine::Log::Error("SaveGameData, {0} not saved: no save key", fileName);
        return false;
    }
    std::string error;
    auto cipher = PublicMethod::Encrypt(json, *key, &error);
    if (!cipher) {
        engine::Log::Error("SaveGameData, {0} not saved: {1}", fileName, error);
        return false;
    }
    engine::Log::Info("SaveGameData Encrypt:" + *cipher);
    return SaveData::SavePDP(*cipher, fileName);
}

void LoadChain(std::string_view fileName, const ApplyJson& apply) {
    const auto dir = engine::Application::PersistentDataPath();
    const auto path = dir / fileName;
    engine::Log::Info("LoadGameData, filename:{0} {1}", fileName, dir.string());

    // A file that cannot be used is moved out of the way before anything can save over it.
    auto keepDamaged = [&](const std::string& why) {
        // This local string is separate on purpose: `why` may refer to the outer `error`, and
        // reusing that one could overwrite the reason before it is logged.
        std::string error;
        if (auto aside = engine::KeepAside(path, "corrupt", &error))
            engine::Log::Error("LoadGameData, {0} is damaged ({1}); kept as {2}", fileName, why,
                               aside->filename().string());
        else
            engine::Log::Error("LoadGameData, {0} is damaged ({1}) and could not be moved aside: {2}",
                               fileName, why, error);
    };
    auto keepOtherKey = [&](const std::string& why) {
        std::string error;
        if (auto aside = engine::KeepAside(path, "otherkey", &error))
            engine::Log::Error(
                "LoadGameData, {0} was saved with another save key ({1}); kept as {2}, the game goes on "
                "with a fresh record",
                fileName, why, aside->filename().string());
        else
            engine::Log::Error(
                "LoadGameData, {0} was saved with another save key ({1}) and could not be moved aside: {2}",
                fileName, why, error);
    };

    std::string error;
    auto stored = SaveData::LoadPDP(fileName, &error);
    // A null result with an error is a damaged file; a null result without one means that nothing
    // was stored, and no file is moved.
    if (!stored && !error.empty()) keepDamaged(error);
    if (!stored || stored->empty()) {
        engine::Log::Info("LoadGameData, json is null");
        return;
    }
    engine::Log::Info("LoadGameData:" + engine::ForLog(*stored));
    // Without a key the file cannot be judged, so it stays where it is.
    auto key = SaveKey();
    if (!key) {
        engine::Log::Error("LoadGameData, {0} not loaded: no save key", fileName);
        return;
    }
    const bool keyIsNewer = TakeFileOlderThanKey(path);
    // A well-formed text that does not open was written under another key when the key was made
    // after the file, or when it opens to binary from its first block on. Anything else is damage.
    auto failed = [&](const std::string& why) {
        // The order of the tests matters. Text that is not whole cipher blocks is damage whatever
        // the age of the key, so that comes first. If the first block opens to text, the key fits
        // and the fault lies further on, which is damage again.
        if (!IsWholeCipherBlocks(*stored))
            keepDamaged(why);
        else if (keyIsNewer)
            keepOtherKey(engine::Format("{0} was created anew in this start", kSaveKeyFileName));
        else if (!FirstBlockOpensToText(*stored, *key))
            keepOtherKey("it does not open under " + SaveKeySource());
        else
            keepDamaged(why);
    };
    auto json = PublicMethod::Decrypt(*stored, *key, &error);
    if (!json) {
        failed(error);
        return;
    }
    engine::Log::Info("LoadGameData Decrypt:" + engine::ForLog(*json));
    // A text that decrypts but is not a valid record is judged by the same tests as a failed
    // decryption.
    if (!apply(*json, &error)) failed(error);
}

}  // namespace BattleGame::save_detail
