#pragma once
// Packaged resources, loaded by path without extension ("Table/UnitTable", "Prefab/CharUIObj").
//
// Kinds and the file extensions tried, in order:
//   text asset: .txt .csv .json .bytes       template: .prefab (JSON, see engine/README.md)
//   sprite / texture: .png                   audio clip: .wav .ogg
// A failed load gives none and sets lastError() to a text that names the path.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataFile;
class GameObject;
class Transform;

struct TextAsset {
    std::string path;
    std::string text;
};

struct Texture2D {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> encoded;  // the PNG bytes; decoded by the renderer
};

struct Sprite {
    std::string name;
    std::shared_ptr<const Texture2D> texture;
};

struct AudioClip {
    std::string name;
    int channels = 0;
    int frequency = 0;
    float length = 0.0f;  // seconds
    std::vector<uint8_t> bytes;
};

// A loaded object template (a compiled data file with one root object).
class Template {
public:
    std::shared_ptr<DataFile> data;
    const std::string& name() const;  // the root object's name
};

class Resources {
public:
    static void SetRoot(std::filesystem::path root);  // empty: the packaged resources/
    static const std::filesystem::path& root();

    static std::optional<TextAsset> LoadText(std::string_view path);
    static std::shared_ptr<const Template> LoadTemplate(std::string_view path);  // cached
    static std::shared_ptr<const Texture2D> LoadTexture(std::string_view path);  // cached
    static std::shared_ptr<const Sprite> LoadSprite(std::string_view path);      // cached
    static std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);  // cached
    // Every resource path (without extension) in a folder, sorted; for loading a whole folder.
    static std::vector<std::string> List(std::string_view folder, std::string_view extension);

    // The file for a path and the first matching extension, if any.
    static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                       std::initializer_list<std::string_view> extensions);
    static const std::string& lastError();
    static void ClearCache();
};

// Instantiates a template: its root goes under `parent` (or into the active scene) and runs its
// creation and activation callbacks before this returns. Null (with an error log) on failure.
GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
// Clones a live object with its subtree. Registered fields are copied; references into the
// cloned subtree are pointed at the copies.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

}  // namespace engine
