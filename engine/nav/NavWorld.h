#pragma once
// Internal: the one navigation world (mesh, query, crowd) shared by the mesh queries, agents and
// obstacles. Not for game code.
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"

namespace engine {

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "NavMeshPath keeps 32-bit polygon references");

class NavWorld final : public EngineSystem {
public:
    static NavWorld& Get();

    // Mesh.
    void SetMesh(dtNavMesh* mesh, const NavMeshBuildSettings& settings);
    void ClearMesh();
    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    const void* owner = nullptr;  // the NavMeshSettings that baked the mesh, if any

    // Nearest polygon to p within ext (half extents); 0 when none.
    dtPolyRef Nearest(const Vector3& p, const Vector3& ext, const dtQueryFilter& filter, Vector3* out) const;

    // Agents and obstacles.
    void AddAgent(NavAgent* a);
    void RemoveAgent(NavAgent* a);
    void AddObstacle(NavObstacle* o);
    void RemoveObstacle(NavObstacle* o);
    void ApplyParams(NavAgent* a);
    dtCrowd* crowd() const { return crowd_; }
    const dtCrowdAgent* CrowdAgent(int index) const;
    dtCrowdAgent* EditableCrowdAgent(int index);
    // Moves a placed agent to a mesh point; keepTarget re-plans toward its target afterwards.
    void Teleport(NavAgent* a, dtPolyRef ref, const Vector3& p, bool keepTarget);
    // Writes the agent's simulated position to its transform.
    void WriteTransform(NavAgent* a);

    void EnsureRegistered();

    void OnSystemsUpdate(float dt) override;
    void OnShutdown() override;

private:
    struct SavedAgent {
        Vector3 pos;
        bool hasTarget = false;
        Vector3 target;
    };
    std::vector<SavedAgent> SaveAgents() const;
    void RebuildCrowd(int capacity);
    void RebuildCrowd(int capacity, const std::vector<SavedAgent>& saved);
    bool PlaceAgent(NavAgent* a);
    bool PlaceObstacle(NavObstacle* o);
    void FillParams(const NavAgent* a, dtCrowdAgentParams& p) const;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    NavMeshBuildSettings settings_;
    std::vector<NavAgent*> agents_;  // activated agents, in activation order
    std::vector<NavObstacle*> obstacles_;
    bool registered_ = false;
};

// Search box for mapping a point to the mesh: paths, destinations, placement.
inline constexpr Vector3 kNavQueryExtents{2.0f, 4.0f, 2.0f};

// Area index <-> polygon area id and flag. Polygon areas are 1..16 (0 is Recast's null area).
inline unsigned char AreaToPolyArea(int area) {
    return static_cast<unsigned char>(area + 1);
}
inline int PolyAreaToArea(unsigned char polyArea) {
    return static_cast<int>(polyArea) - 1;
}
inline unsigned short AreaFlag(int area) {
    return static_cast<unsigned short>(1u << area);
}

inline void ToDt(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vector3 FromDt(const float* p) {
    return {p[0], p[1], p[2]};
}

struct NavAgentAccess {
    static int& Index(NavAgent* a) { return a->crowdIndex_; }
    static int& Index(NavObstacle* o) { return o->crowdIndex_; }
    static bool& HasTarget(NavAgent* a) { return a->hasTarget_; }
    static bool& StoppedInCrowd(NavAgent* a) { return a->stoppedInCrowd_; }
    static Vector3& LastWritten(NavAgent* a) { return a->lastWritten_; }
};

}  // namespace engine
