#pragma once
// The navigation mesh: baked from the scene's geometry marked with NavMeshSource, shaped by the
// scene's NavMeshSettings, queried for paths, traces, nearest points and its own triangles.
//
// One mesh exists at a time (a stage scene has one). NavMeshSettings bakes it when its scene loads
// (the whole scene is already built then, so every source is found); code-built scenes call
// NavMesh::BuildFromScene() once their sources are in place. Areas are numbered 0..15 and masks
// are bit sets over them: area 0 walkable, 1 not walkable (its geometry blocks but carries no
// mesh), 2 jump; AllAreas (-1) takes every area.
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

struct NavAreas {
    static constexpr int Walkable = 0;
    static constexpr int NotWalkable = 1;
    static constexpr int Jump = 2;
    static constexpr int Count = 16;
    static constexpr int AllAreas = -1;
};

// A point on (or found near) the mesh, or where a trace stopped.
struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0.0f;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

// A path on the mesh: its corners from start to end. Partial when the target could not be reached
// (the path ends at the reachable point nearest to it).
class NavMeshPath {
public:
    const std::vector<Vector3>& corners() const { return corners_; }
    NavMeshPathStatus status() const { return status_; }
    void ClearCorners();

private:
    friend class NavMesh;
    friend class NavAgent;
    std::vector<Vector3> corners_;
    std::vector<uint32_t> polys_;  // the polygon corridor, handed to an agent by SetPath
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

// The mesh as triangles (detail heights included), for a mesh collider or debug drawing.
struct NavMeshTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle, the engine's winding (clockwise seen from above)
    std::vector<int> areas;    // one per triangle
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;     // highest step walked up
    float agentSlope = 45.0f;    // steepest walkable slope, degrees
    float cellSize = 0.1667f;    // horizontal voxel size
    float cellHeight = 0.1f;     // vertical voxel size
    float minRegionArea = 2.0f;  // islands smaller than this (square units) are dropped
};

// One item of input geometry in world space.
struct NavMeshBuildSource {
    enum class Shape { Box, Plane, Mesh };
    Shape shape = Shape::Box;
    Matrix4x4 transform;            // local to world
    Vector3 size{1, 1, 1};          // box: full size; plane: x and z extent, centred on the local origin
    std::vector<Vector3> vertices;  // mesh, local space
    std::vector<int> indices;       // mesh, three per triangle
    int area = NavAreas::Walkable;
};

class NavMesh {
public:
    // Replaces the current mesh. False (and no mesh) when the input gives no walkable surface.
    static bool Build(const NavMeshBuildSettings& settings, const std::vector<NavMeshBuildSource>& sources);
    // Bakes from the first NavMeshSettings of the loaded scenes (defaults without one) and every
    // active, enabled NavMeshSource.
    static bool BuildFromScene();
    static void Clear();
    static bool HasMesh();
    static const NavMeshBuildSettings& settings();

    // Path from source to target; false when either end is off the mesh or no polygon links them.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    // Traces the mesh surface from source toward target. True when an edge stops the line first;
    // hit then holds where it stopped, the edge normal and the distance travelled. False when the
    // line reaches the target (hit.position is the target on the mesh) or source is off the mesh
    // (hit.hit false, hit.position = source).
    static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask);
    // Nearest point on the mesh within maxDistance of source.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    static NavMeshTriangulation CalculateTriangulation();
};

// Marks the object's geometry as input to the navigation mesh. The shape sits in the object's
// space around `center`.
class NavMeshSource : public Behaviour {
public:
    NavMeshBuildSource::Shape shape = NavMeshBuildSource::Shape::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    int area = NavAreas::Walkable;

    NavMeshBuildSource ToBuildSource() const;
};

// The scene's bake settings; bakes the mesh when its scene loads (bakeOnLoad) and drops it when
// the scene goes.
class NavMeshSettings : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.1667f;
    float cellHeight = 0.1f;
    float minRegionArea = 2.0f;
    bool bakeOnLoad = true;

    NavMeshBuildSettings ToBuildSettings() const;
    void OnCreated() override;
    void OnRemoved() override;
};

// Registers NavMeshSource, NavMeshSettings, NavAgent and NavObstacle for data files.
void RegisterNavTypes();

}  // namespace engine
