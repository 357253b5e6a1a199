/*
 * Builds triangle meshes from formulas or OBJ text and hands out shared copies. Load() tries the
 * primitive names first and only then the file cache and the resources. Round shapes come from
 * revolving a profile, the others from small corner tables; each builder ends by computing the
 * local bounds, which must be redone whenever vertices change. Primitives and loaded files live in
 * separate stores, and ClearCache() empties only the second.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <charconv>
#include <map>
#include <utility>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

// Revolves a profile of (radius, height) points about the Y axis. Profiles start and end on the
// axis, so the ends close themselves.
std::shared_ptr<Mesh> Lathe(std::string name, const std::vector<std::pair<float, float>>& profile,
                            int segments) {
    // Vertices are stored ring by ring, so point s of ring r has index r * segments + s. A profile
    // point on the axis still gets a full ring of coinciding vertices, which keeps this numbering
    // uniform; the zero-area triangles there do no harm to the shape.
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            float a = Mathf::PI * 2.0f * static_cast<float>(s) / static_cast<float>(segments);
            m->vertices.push_back(
                {profile[r].first * std::cos(a), profile[r].second, profile[r].first * std::sin(a)});
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The modulo joins the last segment to the first: with 20 segments, r = 0 and s = 19
            // give a = 19, b = 0, c = 39, d = 20.
            int a = r * segments + s, b = r * segments + (s + 1) % segments;
            int c = a + segments, d = b + segments;
            m->indices.insert(m->indices.end(), {a, b, c, b, d, c});
        }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Box() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    // Bits 0, 1 and 2 of the corner number pick the sign of x, y and z: corner 5 (binary 101) is
    // (0.5, -0.5, 0.5). The index table below relies on this order.
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    // Six indices per face, in the order -Z, +Z, -Y, +Y, -X, +X.
    m->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    m->RecalculateBounds();
    return m;
}

// half is half the edge length, so 5 makes the 10 x 10 plane. The shape lies in XY when vertical,
// else in XZ.
std::shared_ptr<Mesh> Flat(std::string name, float half, bool vertical) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    for (int i = 0; i < 4; ++i) {
        float a = (i & 1) ? half : -half, b = (i & 2) ? half : -half;
        m->vertices.push_back(vertical ? Vector3{a, b, 0} : Vector3{a, 0, b});
    }
    m->indices = {0, 2, 1, 1, 2, 3};
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Build(PrimitiveType type) {
    constexpr int kSeg = 20;
    std::vector<std::pair<float, float>> p;
    switch (type) {
        case PrimitiveType::Sphere:
            // Thirteen rings from pole to pole: i = 0 is the point (0, 0.5), i = 6 the equator
            // (0.5, 0), i = 12 the bottom.
            for (int i = 0; i <= 12; ++i) {
                float t = Mathf::PI * static_cast<float>(i) / 12.0f;
                p.push_back({0.5f * std::sin(t), 0.5f * std::cos(t)});
            }
            return Lathe("Sphere", p, kSeg);
        case PrimitiveType::Capsule:
            // Upper half sphere, centred at height 0.5: it runs from (0, 1) to (0.5, 0.5).
            for (int i = 0; i <= 6; ++i) {
                float t = Mathf::PI * 0.5f * static_cast<float>(i) / 6.0f;
                p.push_back({0.5f * std::sin(t), 0.5f + 0.5f * std::cos(t)});
            }
            // Starts at 6 again on purpose: the same angle, now around height -0.5, gives the ring
            // (0.5, -0.5), and the strip between the two equal-radius rings is the straight side.
            for (int i = 6; i <= 12; ++i) {
                float t = Mathf::PI * 0.5f * static_cast<float>(i) / 6.0f;
                p.push_back({0.5f * std::sin(t), -0.5f + 0.5f * std::cos(t)});
            }
            return Lathe("Capsule", p, kSeg);
        case PrimitiveType::Cylinder:
            // The axis points at both ends turn the first and last strips into the flat caps.
            p = {{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}};
            return Lathe("Cylinder", p, kSeg);
        case PrimitiveType::Cube:
            return Box();
        case PrimitiveType::Plane:
            return Flat("Plane", 5.0f, false);
        case PrimitiveType::Quad:
            return Flat("Quad", 0.5f, true);
    }
    return Box();
}

std::map<std::string, std::shared_ptr<const Mesh>, std::less<>>& Loaded() {
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> cache;
    return cache;
}

// The whole word must be a number: "1.5x" stops early and is refused. from_chars ignores the
// locale, so the decimal sign is always a point.
bool ParseFloat(std::string_view s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The words are views into line and last only as long as its text. Counting '\r' as a blank lets
// files with CRLF line ends parse.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
    // lies away from it.
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (auto& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // Indexed by the enum's value, so a new PrimitiveType needs a larger array as well as a case
    // in Build().
    static std::array<std::shared_ptr<const Mesh>, 6> built;
    auto& slot = built[static_cast<size_t>(type)];
    if (!slot) slot = Build(type);
    return slot;
}

bool Mesh::PrimitiveFromName(std::string_view name, PrimitiveType& out) {
    static const std::pair<std::string_view, PrimitiveType> names[] = {
        {"sphere", PrimitiveType::Sphere},     {"capsule", PrimitiveType::Capsule},
        {"cylinder", PrimitiveType::Cylinder}, {"cube", PrimitiveType::Cube},
        {"box", PrimitiveType::Cube},          {"plane", PrimitiveType::Plane},
        {"quad", PrimitiveType::Quad}};
    for (auto& [n, t] : names)
        if (n == name) {
            out = t;
            return true;
        }
    return false;
}

std::shared_ptr<Mesh> Mesh::ParseObj(std::string name, std::string_view text) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    int bad = 0;
    size_t pos = 0;
    std::vector<std::vector<int>> polys;
    // The last line needs no newline: end becomes text.size() and pos then steps past it, which
    // ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        auto w = Words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "v") {
            float f[3];
            if (w.size() < 4 || !ParseFloat(w[1], f[0]) || !ParseFloat(w[2], f[1]) ||
                !ParseFloat(w[3], f[2])) {
                ++bad;
                continue;
            }
            m->vertices.push_back({f[0], f[1], f[2]});
        } else if (w[0] == "f") {
            std::vector<int> poly;
            bool ok = w.size() >= 4;
            for (size_t i = 1; ok && i < w.size(); ++i) {
                // Keeps only the vertex part of a corner: "7/2/5" gives "7", and a word without a
                // slash stays whole.
                std::string_view idx = w[i].substr(0, w[i].find('/'));
                int v = 0;
                auto r = std::from_chars(idx.data(), idx.data() + idx.size(), v);
                if (r.ec != std::errc() || v == 0)
                    ok = false;
                else
                    poly.push_back(v < 0 ? static_cast<int>(m->vertices.size()) + v : v - 1);
            }
            if (ok)
                polys.push_back(std::move(poly));
            else
                ++bad;
        }
    }
    // Ranges are checked after the whole text is read, so a face may name vertices that follow it.
    const int n = static_cast<int>(m->vertices.size());
    for (auto& poly : polys) {
        bool inRange = true;
        for (int v : poly) inRange = inRange && v >= 0 && v < n;
        if (!inRange) {
            ++bad;
            continue;
        }
        // Fans around the first corner: a quad 0 1 2 3 becomes (0, 1, 2) and (0, 2, 3).
        for (size_t i = 1; i + 1 < poly.size(); ++i)
            m->indices.insert(m->indices.end(), {poly[0], poly[i], poly[i + 1]});
    }
    if (bad > 0) Log::Warning("Mesh \"{0}\": skipped {1} bad OBJ lines", m->name, bad);
    if (m->indices.empty()) {
        Log::Error("Mesh \"{0}\": no faces", m->name);
        return nullptr;
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<const Mesh> Mesh::Load(std::string_view nameOrPath) {
    PrimitiveType t;
    if (PrimitiveFromName(nameOrPath, t)) return Primitive(t);
    auto& cache = Loaded();
    if (auto it = cache.find(nameOrPath); it != cache.end()) return it->second;
    auto file = Resources::Locate(nameOrPath, {".obj"});
    std::optional<std::string> text = file ? ReadFile(*file) : std::nullopt;
    std::shared_ptr<const Mesh> mesh;
    if (!text)
        Log::Error("Mesh: no primitive or OBJ file \"{0}\"", std::string(nameOrPath));
    else
        mesh = ParseObj(std::string(nameOrPath), *text);
    // Null is stored as well, so a missing or unusable file is tried and reported once until
    // ClearCache().
    cache.emplace(std::string(nameOrPath), mesh);
    return mesh;
}

void Mesh::ClearCache() {
    Loaded().clear();
}

}  // namespace engine
