#pragma once
// The project's tags, layer names and layer collision matrix, read once per engine run from
// "ProjectSettings.json" in the resources:
//
//   { "tags": ["Untagged", "Soldier", ...],
//     "layers": { "0": "Default", "5": "UI", ... },
//     "layerCollisionMatrix": ["1111...", ...] }   // 32 rows of 32 '0'/'1'; row i, column j
//
// A missing or damaged file is logged; every layer then meets every other and only the built-in
// layer names are known.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ProjectSettings {
public:
    static const std::vector<std::string>& tags();
    static bool IsTagDefined(std::string_view tag);
    // "" for an unnamed layer or one outside 0..31.
    static std::string LayerToName(int layer);
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Bit j of entry i: layers i and j meet.
    static uint32_t CollisionMask(int layer);
    static void SetLayersMeet(int layer1, int layer2, bool meet);

    // Forgets the loaded settings (engine shutdown): the next use reads the file again.
    static void Reset();
};

class LayerMask {
public:
    static int NameToLayer(std::string_view name) { return ProjectSettings::NameToLayer(name); }
    static std::string LayerToName(int layer) { return ProjectSettings::LayerToName(layer); }
    // The mask of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
