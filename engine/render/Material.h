#pragma once
// Materials: a shader name and named colour properties ("_Color", "_SubColor", ...).
//
// Renderers share materials loaded from resources; asking a renderer for its materials() gives it
// its own copies first, so changing one unit's colour leaves every other user of the asset alone.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& shader() const { return shader_; }
    void SetShader(std::string s) { shader_ = std::move(s); }

    bool HasProperty(std::string_view property) const;
    // An unknown property reads as black (with a warning) like the engine the game was made for.
    Color GetColor(std::string_view property) const;
    // Adds the property when the material does not have it yet.
    void SetColor(std::string_view property, const Color& value);
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

    // Loads "Materials/Team.mat"-style JSON from resources (cached, shared):
    //   {"shader": "Standard", "colors": {"_Color": [1, 0, 0, 1], "_SubColor": "#3366FFFF"}}
    // A missing or damaged file logs an error and gives null.
    static std::shared_ptr<Material> Load(std::string_view path);
    static std::shared_ptr<Material> Parse(std::string name, std::string_view json);
    static void ClearCache();

private:
    std::string name_;
    std::string shader_ = "Standard";
    std::vector<std::pair<std::string, Color>> colors_;  // insertion order
};

// Materials in data files are resource paths ("Materials/Red"), shared like a renderer's.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const Json& v, std::shared_ptr<Material>& out, ReadContext& ctx);
    static void Copy(std::shared_ptr<Material>& d, const std::shared_ptr<Material>& s, const RemapFn&) { d = s; }
};
template <>
struct CodecFor<std::shared_ptr<Material>, void> {
    using type = FieldCodec<std::shared_ptr<Material>>;
};

}  // namespace engine
