#pragma once
// Triangle meshes: the primitive shapes and small OBJ files.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // triangles; drawn two-sided and flat-shaded, so winding is free
    Bounds bounds;             // local bounds

    void RecalculateBounds();
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

    // Shared, built once. Sizes follow the usual unit primitives: sphere diameter 1, capsule 2
    // high and 1 wide, cylinder 2 high, cube 1, plane 10 x 10 facing up, quad 1 x 1 facing -Z.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    // "sphere", "capsule", "cylinder", "cube" (or "box"), "plane", "quad"; false for other names.
    static bool PrimitiveFromName(std::string_view name, PrimitiveType& out);
    // Vertices ("v") and faces ("f" (polygons are fanned) of an OBJ text; other records are ignored. Bad
    // lines are skipped with a warning; null when nothing usable is left.
    static std::shared_ptr<Mesh> ParseObj(std::string name, std::string_view text);
    // A primitive name or a resource path of an .obj file (cached).
    static std::shared_ptr<const Mesh> Load(std::string_view nameOrPath);
    static void ClearCache();
};

}  // namespace engine
