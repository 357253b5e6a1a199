#pragma once
// Stored key-value preferences. Ints, floats and strings live in separate namespaces: a key set
// as an int is not visible to GetString. Every change is written to disk at once, atomically.
#include <filesystem>
#include <string>

namespace engine {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // Infinity and NaN cannot be stored; they are refused with a warning.
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);

    // Whether the key is set in any of the three namespaces; DeleteKey removes it from all three.
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // False (with an error logged) when the file could not be written; the values stay in memory.
    static bool Save();

    // Drops what is in memory and reads the file again (tests).
    static void Reload();
    // Uses another file from now on; an empty path goes back to PersistentDataPath()/"prefs.json".
    static void SetFilePath(const std::filesystem::path& path);
};

}  // namespace engine
