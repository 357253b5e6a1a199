/*
 * Turns JSON text into materials and shares them by resource path. A load looks in the
 * process-wide cache first, then locates, reads and parses the file and stores the outcome, so
 * callers asking for the same path hold the same object and see each other's colour changes.
 * Colours sit in a list searched from the front by name. The field codec at the end sends data
 * files through the same load.
 */
#include "engine/render/Material.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
    return cache;
}

// Takes an array of 3 or 4 numbers, used as they stand, or a "#RRGGBB" or "#RRGGBBAA" string
// scaled down from 0..255; a missing alpha means opaque. out is written only after the whole value
// has parsed, so a false result leaves it untouched.
bool ParseColor(const nlohmann::json& v, Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float f[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            f[i] = v[i].get<float>();
        }
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned vals[4] = {0, 0, 0, 255};
        // Two digits per channel: "#3366FF" has 7 characters, so three passes give 51, 102 and
        // 255, which become 0.2, 0.4 and 1.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            try {
                vals[i] = static_cast<unsigned>(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16));
            } catch (...) {
                return false;
            }
        }
        out = {vals[0] / 255.0f, vals[1] / 255.0f, vals[2] / 255.0f, vals[3] / 255.0f};
        return true;
    }
    return false;
}
}  // namespace

bool Material::HasProperty(std::string_view property) const {
    for (auto& [n, c] : colors_)
        if (n == property) return true;
    return false;
}

Color Material::GetColor(std::string_view property) const {
    for (auto& [n, c] : colors_)
        if (n == property) return c;
    Log::Warning("Material \"{0}\" has no colour property \"{1}\"", name_, std::string(property));
    return Color::black;
}

void Material::SetColor(std::string_view property, const Color& value) {
    for (auto& [n, c] : colors_)
        if (n == property) {
            c = value;
            return;
        }
    colors_.emplace_back(std::string(property), value);
}

std::shared_ptr<Material> Material::Parse(std::string name, std::string_view text) {
    // The false argument turns exceptions off: damaged text comes back as a discarded value,
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Material \"{0}\": not a JSON object", name);
        return nullptr;
    }
    auto m = std::make_shared<Material>(name);
    if (doc.contains("shader") && doc["shader"].is_string()) m->shader_ = doc["shader"].get<std::string>();
    if (doc.contains("colors")) {
        const auto& colors = doc["colors"];
        if (!colors.is_object()) {
            Log::Error("Material \"{0}\": \"colors\" must be an object", name);
        } else {
            for (auto it = colors.begin(); it != colors.end(); ++it) {
                Color c;
                // A bad colour costs just that property; the rest of the material still loads.
                if (ParseColor(it.value(), c))
                    m->SetColor(it.key(), c);
                else
                    Log::Error("Material \"{0}\": bad colour for \"{1}\"", name, it.key());
            }
        }
    }
    return m;
}

std::shared_ptr<Material> Material::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto file = Resources::Locate(path, {".mat"});
    std::shared_ptr<Material> m;
    std::optional<std::string> body = file ? ReadFile(*file) : std::nullopt;
    if (!body) {
        Log::Error("Material: no material at \"{0}\"", std::string(path));
    } else {
        std::string_view name =
            path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
        m = Parse(std::string(name), *body);
    }
    // A failed load is cached as null too, so later calls give null without reading the disk or
    // logging again until ClearCache().
    cache.emplace(std::string(path), m);
    return m;
}

// Materials still held elsewhere live on, but the next Load() of their path makes a separate
// object.
void Material::ClearCache() {
    Cache().clear();
}

void FieldCodec<std::shared_ptr<Material>>::Read(const Json& v, std::shared_ptr<Material>& out, ReadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    // A value of the wrong type keeps what out held, while a failed load below leaves it null.
    if (!v.is_string()) {
        ctx.Error("expected a material path");
        return;
    }
    out = Material::Load(v.get<std::string>());
    if (!out) ctx.Error("no material \"" + v.get<std::string>() + "\"");
}

}  // namespace engine
