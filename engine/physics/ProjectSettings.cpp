/*
 * Keeps one settings record for the whole process and answers tag, layer-name and layer-pair
 * queries from it. The first query that needs the record makes Loaded() parse the resource; later
 * ones read memory. Load puts the built-in defaults in place before it reads anything, so a parse
 * that stops early still leaves a usable record. SetLayersMeet edits that same record, so its
 * changes last only until Reset.
 */
#include "engine/physics/ProjectSettings.h"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

struct Settings {
    bool loaded = false;
    std::vector<std::string> tags;
    std::array<std::string, 32> layers;
    std::array<uint32_t, 32> matrix{};
};

Settings& S() {
    static Settings s;
    return s;
}

// The matrix starts with every bit set, because Load only clears bits from it. Layer 3 and those
// from 6 up stay unnamed.
void Defaults(Settings& s) {
    s.tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    s.layers = {};
    s.layers[0] = "Default";
    s.layers[1] = "TransparentFX";
    s.layers[2] = "Ignore Raycast";
    s.layers[4] = "Water";
    s.layers[5] = "UI";
    s.matrix.fill(0xFFFFFFFFu);
}

bool IsTagKnown(const Settings& s, const std::string& tag) {
    for (auto& t : s.tags)
        if (t == tag) return true;
    return false;
}

void Load(Settings& s) {
    Defaults(s);
    // Set before the file is read, so a missing or damaged file is reported once instead of being
    // parsed again on every query.
    s.loaded = true;
    auto text = Resources::LoadText("ProjectSettings");
    if (!text) {
        Log::Warning("ProjectSettings: no settings file; every layer meets every other");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(text->text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("ProjectSettings: {0} is not valid JSON; using the built-in layers", text->path);
        return;
    }
    // Tags from the file are added to the built-in ones and repeats are dropped: a file listing
    // "Player" and "Soldier" adds only "Soldier".
    if (auto it = doc.find("tags"); it != doc.end() && it->is_array()) {
        for (auto& t : *it)
            if (t.is_string() && !IsTagKnown(s, t.get<std::string>())) s.tags.push_back(t.get<std::string>());
    }
    if (auto it = doc.find("layers"); it != doc.end() && it->is_object()) {
        for (auto l = it->begin(); l != it->end(); ++l) {
            // Stays -1 when stoi throws on a key that is not a number, so the range check below
            // reports that key too.
            int n = -1;
            try {
                n = std::stoi(l.key());
            } catch (...) {
            }
            if (n < 0 || n > 31 || !l->is_string()) {
                Log::Warning("ProjectSettings: bad layer entry \"{0}\" skipped", l.key());
                continue;
            }
            s.layers[n] = l->get<std::string>();
        }
    }
    if (auto it = doc.find("layerCollisionMatrix"); it != doc.end()) {
        bool ok = it->is_array() && it->size() == 32;
        // Rows are collected here first, so a bad row found late leaves s.matrix untouched with
        // all pairs meeting.
        std::array<uint32_t, 32> m{};
        for (size_t i = 0; ok && i < 32; ++i) {
            const auto& row = (*it)[i];
            if (!row.is_string() || row.get<std::string>().size() != 32) {
                ok = false;
                break;
            }
            const std::string r = row.get<std::string>();
            for (int j = 0; j < 32; ++j) {
                // The leftmost character is layer 0: a row starting "01" and otherwise zeros gives
                // the value 2, meaning it names layer 1 only.
                if (r[j] == '1')
                    m[i] |= 1u << j;
                else if (r[j] != '0')
                    ok = false;
            }
        }
        if (!ok) {
            Log::Error(
                "ProjectSettings: layerCollisionMatrix needs 32 rows of 32 '0'/'1'; every layer meets every "
                "other");
            return;
        }
        // Layers meet only when both rows say so, so a one-sided entry cannot make a pair
        // depend on which side is asked.
        bool asymmetric = false;
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 32; ++j) {
                // If row 0 names layer 5 but row 5 does not name layer 0, the visit to (0, 5)
                // clears one bit and the visit to (5, 0) clears its mirror.
                bool a = (m[i] >> j) & 1u, b = (m[j] >> i) & 1u;
                if (a != b) asymmetric = true;
                if (!(a && b)) s.matrix[i] &= ~(1u << j);
            }
        if (asymmetric)
            Log::Warning(
                "ProjectSettings: layerCollisionMatrix is not symmetric; one-sided pairs do not meet");
    }
}

}  // namespace

namespace {
Settings& Loaded() {
    Settings& s = S();
    if (!s.loaded) Load(s);
    return s;
}
}  // namespace

// The reference stays bound to the static record, but Reset replaces the strings in it, so
// references to single tags must not be kept across a Reset.
const std::vector<std::string>& ProjectSettings::tags() {
    return Loaded().tags;
}

bool ProjectSettings::IsTagDefined(std::string_view tag) {
    return IsTagKnown(Loaded(), std::string(tag));
}

std::string ProjectSettings::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Loaded().layers[layer];
}

int ProjectSettings::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first unnamed
    // one, layer 3 with the built-in names.
    if (name.empty()) return -1;
    auto& s = Loaded();
    // When two layers share a name, the lower index wins.
    for (int i = 0; i < 32; ++i)
        if (s.layers[i] == name) return i;
    return -1;
}

uint32_t ProjectSettings::CollisionMask(int layer) {
    if (layer < 0 || layer > 31) return 0;
    return Loaded().matrix[layer];
}

void ProjectSettings::SetLayersMeet(int a, int b, bool meet) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("ProjectSettings: layer pair ({0}, {1}) is outside 0..31", a, b);
        return;
    }
    // Both rows are written to keep the matrix symmetric, as Load leaves it; CollisionMask can
    // then be asked from either side.
    auto& s = Loaded();
    if (meet) {
        s.matrix[a] |= 1u << b;
        s.matrix[b] |= 1u << a;
    } else {
        s.matrix[a] &= ~(1u << b);
        s.matrix[b] &= ~(1u << a);
    }
}

void ProjectSettings::Reset() {
    S() = Settings();
}

// With the built-in names, "Default" and "UI" give 1 | 32 = 33. If no name is known the mask is 0.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

}  // namespace engine
