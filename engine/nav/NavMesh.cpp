/*
 * Turns boxes, planes and triangle meshes into a Detour navigation mesh and answers path, ray,
 * nearest-point and triangulation queries on it. Build gathers the usable sources into one
 * Geometry, BakeMesh takes that through Recast's steps to a single tile, and NavWorld then holds
 * the result for the queries, which find nothing until a bake has succeeded. A failed bake also
 * removes the mesh that was there before. NavWorld records which NavMeshSettings component the
 * mesh belongs to, so that removing this component clears the mesh. RegisterNavTypes gives the
 * type registry the components' fields.
 */
#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

// Forwards the builder's errors to the engine log; progress and timers stay off.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    // Recast reports a failed step here and then returns false, which is why most early returns in
    // BakeMesh log nothing themselves.
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) Log::Error("Navigation bake: {0}", std::string(msg));
    }
};

// Deleter for objects that come from Recast's own allocators and must go back through the matching
// rcFree function, not delete. With it, each early return in BakeMesh releases whatever was built
// so far.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Triangle soup of all sources in world space: three floats per vertex, three vertex indices per
// triangle and one area per triangle. The areas stay parallel to the triangles only if triangles
// are added through AddTriangle.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<int> areas;  // per triangle, engine area index

    int AddVertex(const Vector3& v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return static_cast<int>(verts.size() / 3) - 1;
    }
    void AddTriangle(int a, int b, int c, int area) {
        tris.insert(tris.end(), {a, b, c});
        areas.push_back(area);
    }
};

// Winding: the builder takes a triangle as walkable when cross(b - a, c - a) points up, which is
// clockwise seen from above in our left-handed world.
void AddBox(Geometry& g, const NavMeshBuildSource& s) {
    Vector3 h = s.size * 0.5f;
    // Corner indices below are local to this box, so they are shifted by the number of vertices
    // that earlier sources have added.
    int base = static_cast<int>(g.verts.size() / 3);
    // The corners are transformed one by one, so a rotated or scaled box keeps its true shape. For
    // example i = 6 (binary 110) gives (-h.x, +h.y, +h.z).
    for (int i = 0; i < 8; ++i) {
        Vector3 p{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        g.AddVertex(s.transform.MultiplyPoint3x4(p));
    }
    // Corner index: bit 0 = +x, bit 1 = +y, bit 2 = +z. Each face as two triangles, outward facing.
    static const int faces[6][4] = {
        {2, 6, 7, 3},  // top (+y)
        {0, 1, 5, 4},  // bottom (-y)
        {0, 2, 3, 1},  // -z
        {4, 5, 7, 6},  // +z
        {0, 4, 6, 2},  // -x
        {1, 3, 7, 5},  // +x
    };
    // The top face {2, 6, 7, 3} becomes triangles 2-6-7 and 2-7-3. From corner 2 the edges run to
    // +z and to +x+z, so their cross product points up and the face can be walkable; the same
    // order on the bottom face points down.
    for (auto& f : faces) {
        g.AddTriangle(base + f[0], base + f[1], base + f[2], s.area);
        g.AddTriangle(base + f[0], base + f[2], base + f[3], s.area);
    }
}

// A flat rectangle in the source's local xz plane; size.y is not used. It has one walkable side:
// turned upside down it faces down, so it is baked as blocking geometry.
void AddPlane(Geometry& g, const NavMeshBuildSource& s) {
    float hx = s.size.x * 0.5f, hz = s.size.z * 0.5f;
    int a = g.AddVertex(s.transform.MultiplyPoint3x4({-hx, 0, -hz}));
    int b = g.AddVertex(s.transform.MultiplyPoint3x4({-hx, 0, hz}));
    int c = g.AddVertex(s.transform.MultiplyPoint3x4({hx, 0, hz}));
    int d = g.AddVertex(s.transform.MultiplyPoint3x4({hx, 0, -hz}));
    g.AddTriangle(a, b, c, s.area);
    g.AddTriangle(a, c, d, s.area);
}

// Both checks run before anything is appended, so a refused source leaves the geometry untouched
// and the bake goes on with the others. Vertices that no triangle uses are still added and widen
// the bounds of the grid.
bool AddMesh(Geometry& g, const NavMeshBuildSource& s, size_t sourceIndex) {
    int n = static_cast<int>(s.vertices.size());
    if (s.indices.size() % 3 != 0) {
        Log::Error("Navigation bake: source {0} has {1} indices, not a multiple of 3; skipped", sourceIndex,
                   s.indices.size());
        return false;
    }
    for (int i : s.indices)
        if (i < 0 || i >= n) {
            Log::Error("Navigation bake: source {0} has index {1} outside its {2} vertices; skipped",
                       sourceIndex, i, n);
            return false;
        }
    int base = static_cast<int>(g.verts.size() / 3);
    for (const Vector3& v : s.vertices) g.AddVertex(s.transform.MultiplyPoint3x4(v));
    for (size_t i = 0; i + 2 < s.indices.size(); i += 3)
        g.AddTriangle(base + s.indices[i], base + s.indices[i + 1], base + s.indices[i + 2], s.area);
    return true;
}

// Needed besides the range checks in Build, because a NaN compares false with everything and would
// pass a test such as cellSize <= 0.
bool Finite(const NavMeshBuildSettings& s) {
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight,
                    s.minRegionArea})
        if (!std::isfinite(f)) return false;
    return true;
}

// Returns a new mesh that the caller has to take over, or null when a step fails or nothing is
// walkable. The steps depend on each other: triangles to voxels, voxels to regions, regions to
// contours, contours to polygons, polygons to a Detour tile.
dtNavMesh* BakeMesh(const NavMeshBuildSettings& s, const Geometry& g) {
    BuildContext ctx;
    const int nv = static_cast<int>(g.verts.size() / 3);
    const int nt = static_cast<int>(g.tris.size() / 3);
    // With no triangles there may be no vertices either, and rcCalcBounds reads the first vertex
    // without asking.
    if (nt == 0) {
        Log::Warning("Navigation bake: no geometry marked for navigation");
        return nullptr;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast counts these in cells and each rounds to the strict side: height up, climb down. An
    // agent 2.0 high with cells of 0.3 needs 7 free cells, and a climb of 0.5 with cells of 0.2
    // allows 2 cells, not 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    // The radius rounds up too, but the small subtraction keeps float noise from adding a whole
    // cell: a ratio of 3.0001 gives 3, while 3.2 still gives 4.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-3f));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // The setting is an area in world units and Recast wants a number of cells: 2.0 with cells of
    // 0.5 gives 2.0 / 0.25 = 8 cells. mergeRegionArea below is already in cells, so its world size
    // changes with the cell size.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = 400;
    // Detour stores at most six vertices per polygon, so a larger value would make
    // dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(g.verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The limit is on the product, about 16.8 million cells, so a long narrow field of 8192 x 2048
    // still passes. The product is taken in 64 bits because two large int sizes would overflow.
    if (cfg.width <= 0 || cfg.height <= 0 ||
        static_cast<long long>(cfg.width) * cfg.height > 4096LL * 4096LL) {
        Log::Error("Navigation bake: a grid of {0} x {1} cells is out of range; raise the cell size",
                   cfg.width, cfg.height);
        return nullptr;
    }

    // Walkable slope first, then the sources' areas; not-walkable geometry still blocks.
    std::vector<unsigned char> triAreas(nt, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nv, g.tris.data(), nt,
                            triAreas.data());
    for (int i = 0; i < nt; ++i) {
        int area = g.areas[i];
        if (triAreas[i] == RC_NULL_AREA || area == NavAreas::NotWalkable)
            triAreas[i] = RC_NULL_AREA;
        else
            triAreas[i] = AreaToPolyArea(area);
    }

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nv, g.tris.data(), triAreas.data(), nt, *solid,
                              cfg.walkableClimb))
        return nullptr;
    // This filter can make spans walkable and the next two only take walkability away, so it has
    // to come first; run later, it could bring back spans that they had cleared.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return nullptr;
    // The compact heightfield holds its own data, so the voxel grid is released early to keep peak
    // memory down.
    solid.reset();
    // Shrinks the walkable area by the agent radius, so that queries can treat an agent as a
    // point. It must come before the distance field and the regions, which are built from the area
    // that is left; rcBuildRegions in turn needs the distance field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
    if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

    ContourPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return nullptr;
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
    // Caught here because dtCreateNavMeshData also refuses an empty mesh, and the message there
    // would blame its size.
    if (pmesh->npolys == 0) {
        Log::Warning("Navigation bake: the geometry has no walkable surface for agents of radius {0}",
                     s.agentRadius);
        return nullptr;
    }
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return nullptr;

    // A voxel column reports its surface at the top of the cell it falls in, so a floor lying
    // exactly on a cell boundary (the usual flat field) comes out one cell high. Lower the result
    // by one cell: such floors come out exact, others within one cell below.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;
    // Polygon vertices are stored as cell offsets from bmin, so moving this one value lowers them
    // all. Detail vertices are world positions and had to be moved one by one; both must move by
    // the same amount or the two surfaces come apart.
    pmesh->bmin[1] -= cfg.ch;

    // Query filters test these flags, not the area itself. A polygon with flags 0 matches no
    // filter and so is left out of every query.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_NULL_AREA ? 0 : AreaFlag(PolyAreaToArea(pmesh->areas[i]));

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    // Copies everything into one new buffer, so pmesh and dmesh may be freed on return.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Log::Error("Navigation bake: the mesh is too large for one tile ({0} vertices)", pmesh->nverts);
        return nullptr;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh frees the buffer later, but it takes it over only when init
    // succeeds. After a failure the buffer is still ours and is freed here next to the mesh.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    return mesh;
}

// Polygon flags have 16 bits, so only the low 16 bits of the mask count; -1 becomes 0xffff and
// allows every area. Area costs stay at Detour's default, so paths do not prefer one allowed area
// over another.
dtQueryFilter MaskFilter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    f.setExcludeFlags(0);
    return f;
}

int PolyMask(dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    dtNavMesh* mesh = NavWorld::Get().mesh();
    if (!mesh || dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) return 0;
    return poly->flags;
}

// Height of the mesh under p on polygon ref, or p's own height when p is outside it.
float HeightOn(dtPolyRef ref, const Vector3& p) {
    float pos[3], h = p.y;
    ToDt(p, pos);
    if (dtStatusSucceed(NavWorld::Get().query()->getPolyHeight(ref, pos, &h))) return h;
    // getPolyHeight fails when p lies outside the polygon's outline. The height then comes from
    // the nearest point of the polygon, and p.y is used only if that fails as well.
    float closest[3];
    if (dtStatusSucceed(NavWorld::Get().query()->closestPointOnPoly(ref, pos, closest, nullptr)))
        return closest[1];
    return p.y;
}

}  // namespace

void NavMeshPath::ClearCorners() {
    corners_.clear();
    polys_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
}

// Replaces the current mesh. A source that cannot be used is skipped or corrected with a message,
// while bad settings or a failed bake leave no mesh at all.
bool NavMesh::Build(const NavMeshBuildSettings& settings, const std::vector<NavMeshBuildSource>& sources) {
    NavWorld& w = NavWorld::Get();
    // A mesh built directly from code belongs to no component, so removing a NavMeshSettings does
    // not clear it.
    w.owner = nullptr;
    if (!Finite(settings) || settings.cellSize <= 0 || settings.cellHeight <= 0 || settings.agentRadius < 0 ||
        settings.agentHeight <= 0 || settings.agentClimb < 0) {
        Log::Error("Navigation bake: bad settings (cell size {0}, cell height {1}, radius {2}, height {3})",
                   settings.cellSize, settings.cellHeight, settings.agentRadius, settings.agentHeight);
        w.ClearMesh();
        return false;
    }
    Geometry g;
    for (size_t i = 0; i < sources.size(); ++i) {
        const NavMeshBuildSource& s = sources[i];
        int area = s.area;
        if (area < 0 || area >= NavAreas::Count) {
            Log::Warning("Navigation bake: source {0} has area {1} outside 0..15; taken as walkable", i,
                         area);
            area = NavAreas::Walkable;
        }
        NavMeshBuildSource src = s;
        src.area = area;
        switch (s.shape) {
            case NavMeshBuildSource::Shape::Box:
                AddBox(g, src);
                break;
            case NavMeshBuildSource::Shape::Plane:
                AddPlane(g, src);
                break;
            case NavMeshBuildSource::Shape::Mesh:
                AddMesh(g, src, i);
                break;
        }
    }
    dtNavMesh* mesh = BakeMesh(settings, g);
    if (!mesh) {
        w.ClearMesh();
        return false;
    }
    w.SetMesh(mesh, settings);
    return true;
}

// Uses default settings when the scene has no NavMeshSettings. The owner is set after Build,
// because Build resets it.
bool NavMesh::BuildFromScene() {
    NavMeshBuildSettings settings;
    NavMeshSettings* sceneSettings = FindObjectOfType<NavMeshSettings>();
    if (sceneSettings) settings = sceneSettings->ToBuildSettings();
    std::vector<NavMeshBuildSource> sources;
    for (NavMeshSource* s : FindObjectsOfType<NavMeshSource>()) sources.push_back(s->ToBuildSource());
    bool ok = Build(settings, sources);
    NavWorld::Get().owner = ok ? sceneSettings : nullptr;
    return ok;
}

void NavMesh::Clear() {
    NavWorld::Get().ClearMesh();
}

bool NavMesh::HasMesh() {
    return NavWorld::Get().mesh() != nullptr;
}

const NavMeshBuildSettings& NavMesh::settings() {
    return NavWorld::Get().settings();
}

// Snaps both ends to the mesh, finds the chain of polygons between them and pulls it straight into
// corners. The first corner is therefore the snapped start, not source. It returns true for a
// partial path too, so callers who need to reach the target must look at the status.
bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    // Cleared first, so that every early return leaves an invalid path and not the corners of an
    // earlier call.
    path.ClearCorners();
    NavWorld& w = NavWorld::Get();
    if (!w.mesh()) return false;
    dtQueryFilter filter = MaskFilter(areaMask);
    Vector3 start, end;
    dtPolyRef startRef = w.Nearest(source, kNavQueryExtents, filter, &start);
    dtPolyRef endRef = w.Nearest(target, kNavQueryExtents, filter, &end);
    if (!startRef || !endRef) return false;

    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    float s[3], e[3];
    ToDt(start, s);
    ToDt(end, e);
    dtStatus st = w.query()->findPath(startRef, endRef, s, e, &filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // When the target cannot be reached, findPath still succeeds with a chain towards it that ends
    // on another polygon. The end point is then moved to the nearest point of that last polygon,
    // so the corners stop on the mesh.
    bool partial = polys[npolys - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (partial) {
        float closest[3];
        if (dtStatusSucceed(w.query()->closestPointOnPoly(polys[npolys - 1], e, closest, nullptr)))
            dtVcopy(e, closest);
    }
    float straight[kMaxPolys * 3];
    int ncorners = 0;
    st = w.query()->findStraightPath(s, e, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxPolys);
    if (dtStatusFailed(st) || ncorners == 0) return false;
    for (int i = 0; i < ncorners; ++i) path.corners_.push_back(FromDt(straight + i * 3));
    path.polys_.assign(polys, polys + npolys);
    path.status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// Returns true when the way is blocked and false when the target is reached; hit.position and
// hit.distance are filled in both cases. It also returns false when no mesh is loaded, with
// hit.position left at source.
bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    hit.position = source;
    NavWorld& w = NavWorld::Get();
    if (!w.mesh()) return false;
    dtQueryFilter filter = MaskFilter(areaMask);
    Vector3 start;
    dtPolyRef startRef = w.Nearest(source, kNavQueryExtents, filter, &start);
    if (!startRef) {
        // Off the mesh: blocked where it stands.
        hit.hit = true;
        return true;
    }
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    float t = 0, normal[3] = {0, 0, 0}, s[3], e[3];
    ToDt(start, s);
    ToDt(target, e);
    if (dtStatusFailed(w.query()->raycast(startRef, s, e, &filter, &t, normal, polys, &npolys, kMaxPolys))) {
        hit.position = start;
        hit.hit = true;
        return true;
    }
    dtPolyRef last = npolys > 0 ? polys[npolys - 1] : startRef;
    // The mask of the last polygon the ray entered; when blocked, that is the one in front of the
    // wall, not the one behind it.
    hit.mask = PolyMask(last);
    // Detour sets t to FLT_MAX when the ray gets to its end without meeting a wall. Otherwise t is
    // the fraction of the way covered: from x = 0 to x = 10, t = 0.3 stops at x = 3. The ray runs
    // in the xz plane only, so the height is read from the mesh afterwards.
    if (t == FLT_MAX) {
        hit.position = {target.x, HeightOn(last, target), target.z};
        hit.distance = (hit.position - start).magnitude();
        return false;
    }
    Vector3 p = Vector3::LerpUnclamped(start, target, t);
    hit.position = {p.x, HeightOn(last, p), p.z};
    hit.normal = FromDt(normal);
    hit.distance = (hit.position - start).magnitude();
    hit.hit = true;
    return true;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    NavWorld& w = NavWorld::Get();
    // Written as !(maxDistance >= 0) so that NaN is refused along with negative values. An
    // infinite distance is allowed and capped below.
    if (!w.mesh() || !(maxDistance >= 0) || !std::isfinite(source.sqrMagnitude())) return false;
    float d = std::fmin(maxDistance, 1e6f);
    Vector3 nearest;
    dtPolyRef ref = w.Nearest(source, {d, d, d}, MaskFilter(areaMask), &nearest);
    if (!ref) return false;
    float dist = (nearest - source).magnitude();
    // The search takes a box, which reaches farther at its corners than along its axes, so the
    // real distance is checked again. With maxDistance 1, a point 0.9 away in both x and z is 1.27
    // away and is refused.
    if (dist > maxDistance) return false;
    hit.position = nearest;
    // Always straight up, also on a slope.
    hit.normal = Vector3::up;
    hit.distance = dist;
    hit.mask = PolyMask(ref);
    hit.hit = true;
    return true;
}

// Collects the detail triangles, which follow the ground's height more closely than the flat
// polygons. The output has three indices and one area per triangle, and is empty without a mesh.
NavMeshTriangulation NavMesh::CalculateTriangulation() {
    NavMeshTriangulation out;
    const dtNavMesh* mesh = NavWorld::Get().mesh();
    if (!mesh) return out;
    // Neighbouring polygons repeat their shared corners; this map joins them into one vertex. Only
    // exactly equal coordinates are joined, there is no tolerance.
    std::map<std::tuple<float, float, float>, int> welded;
    auto vertex = [&](const float* v) {
        auto key = std::make_tuple(v[0], v[1], v[2]);
        // The size is read before the vertex is pushed, so a new entry gets the index its vertex
        // is about to take.
        auto [it, added] = welded.emplace(key, static_cast<int>(out.vertices.size()));
        if (added) out.vertices.push_back(FromDt(v));
        return it->second;
    };
    for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
        const dtMeshTile* tile = mesh->getTile(ti);
        // The tile array may have unused slots, which have no header.
        if (!tile || !tile->header) continue;
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            const dtPoly& poly = tile->polys[pi];
            // Off-mesh links have no surface and no entry in detailMeshes, so they must be skipped
            // before the lookup below.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[pi];
            for (int j = 0; j < pd.triCount; ++j) {
                // Each detail triangle takes four bytes: three vertex numbers and one byte of edge
                // flags, which is not needed here.
                const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                int idx[3];
                for (int k = 0; k < 3; ++k) {
                    // Numbers below vertCount mean the polygon's own corners, higher ones its
                    // extra detail vertices. With four corners, 6 means the detail vertex at
                    // vertBase + 2.
                    const float* v = t[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[t[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    idx[k] = vertex(v);
                }
                // Every mesh triangle faces up: keep the engine's winding whatever the builder's.
                Vector3 a = out.vertices[idx[0]], b = out.vertices[idx[1]], c = out.vertices[idx[2]];
                if (Vector3::Cross(b - a, c - a).y < 0) std::swap(idx[1], idx[2]);
                out.indices.insert(out.indices.end(), {idx[0], idx[1], idx[2]});
                out.areas.push_back(PolyAreaToArea(poly.getArea()));
            }
        }
    }
    return out;
}

NavMeshBuildSource NavMeshSource::ToBuildSource() const {
    NavMeshBuildSource s;
    s.shape = shape;
    // The centre is applied first, in local space, so it turns and scales with the object: with
    // scale 2, a centre of (0, 1, 0) puts the shape 2 units up.
    s.transform = transform()->localToWorldMatrix() * Matrix4x4::Translate(center);
    s.size = size;
    s.vertices = vertices;
    s.indices = indices;
    s.area = area;
    return s;
}

// A new bake setting has to be copied here and registered in RegisterNavTypes as well, or the bake
// keeps using its default.
NavMeshBuildSettings NavMeshSettings::ToBuildSettings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.minRegionArea = minRegionArea;
    return s;
}

// The bake may have taken its settings from another NavMeshSettings in the scene, but the
// component that started it becomes the owner. When several bake on load, each successful bake
// replaces the mesh and the last one owns it.
void NavMeshSettings::OnCreated() {
    if (!bakeOnLoad) return;
    if (!NavMesh::BuildFromScene())
        Log::Warning("Navigation bake for \"{0}\" gave no mesh; agents stay off the mesh",
                     gameObject()->name());
    else
        NavWorld::Get().owner = this;
}

// Checks the owner so that removing an older settings component does not clear a mesh that another
// one, or code, has baked since.
void NavMeshSettings::OnRemoved() {
    if (NavWorld::Get().owner == this) NavMesh::Clear();
}

void RegisterNavTypes() {
    TypeRegistry::Enum<NavMeshBuildSource::Shape>({{"Box", 0}, {"Plane", 1}, {"Mesh", 2}});
    // The numbers repeat the values of the enum in NavAgent.h and have to change together with
    // them.
    TypeRegistry::Enum<ObstacleAvoidanceType>(
        {{"None", 0}, {"Low", 1}, {"Medium", 2}, {"Good", 3}, {"High", 4}});
    TypeRegistry::Component<NavMeshSource>("engine.NavMeshSource")
        .Field("shape", &NavMeshSource::shape)
        .Field("center", &NavMeshSource::center)
        .Field("size", &NavMeshSource::size)
        .Field("vertices", &NavMeshSource::vertices)
        .Field("indices", &NavMeshSource::indices)
        .Field("area", &NavMeshSource::area);
    TypeRegistry::Component<NavMeshSettings>("engine.NavMeshSettings")
        .Field("agentRadius", &NavMeshSettings::agentRadius)
        .Field("agentHeight", &NavMeshSettings::agentHeight)
        .Field("agentClimb", &NavMeshSettings::agentClimb)
        .Field("agentSlope", &NavMeshSettings::agentSlope)
        .Field("cellSize", &NavMeshSettings::cellSize)
        .Field("cellHeight", &NavMeshSettings::cellHeight)
        .Field("minRegionArea", &NavMeshSettings::minRegionArea)
        .Field("bakeOnLoad", &NavMeshSettings::bakeOnLoad);
    // Only settings are registered; the destination and the crowd slot are runtime state. The
    // registry gets the private fields themselves through the friend declaration, so values
    // written this way go past the setters, including the clamp on avoidancePriority.
    TypeRegistry::Component<NavAgent>("engine.NavAgent")
        .Field("speed", &NavAgent::speed_)
        .Field("acceleration", &NavAgent::acceleration_)
        .Field("angularSpeed", &NavAgent::angularSpeed_)
        .Field("stoppingDistance", &NavAgent::stoppingDistance_)
        .Field("autoBraking", &NavAgent::autoBraking_)
        .Field("autoRepath", &NavAgent::autoRepath_)
        .Field("radius", &NavAgent::radius_)
        .Field("height", &NavAgent::height_)
        .Field("baseOffset", &NavAgent::baseOffset_)
        .Field("obstacleAvoidanceType", &NavAgent::avoidance_)
        .Field("avoidancePriority", &NavAgent::priority_)
        .Field("updatePosition", &NavAgent::updatePosition_)
        .Field("updateRotation", &NavAgent::updateRotation_)
        .Field("isStopped", &NavAgent::isStopped_);
    TypeRegistry::Component<NavObstacle>("engine.NavObstacle")
        .Field("radius", &NavObstacle::radius)
        .Field("height", &NavObstacle::height)
        .Field("center", &NavObstacle::center);
}

}  // namespace engine
