/*
 * Keeps one navigation mesh with its Detour query and crowd, and moves the registered agents and
 * obstacles through that crowd on each system update. The component lists outlive any single
 * crowd: a component holds only its crowd slot, -1 while unplaced, so a new mesh or a larger crowd
 * can be filled again from the lists. An update runs in a fixed order: transforms moved from
 * outside and changed stop states go into the crowd, the crowd advances, then positions and
 * rotations go back to the transforms. The crowd and the query refer to the mesh, so all three are
 * replaced and freed together.
 */
#include "engine/nav/NavWorld.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourObstacleAvoidance.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr int kInitialCapacity = 128;
// Size of the query's node pool; a path search that needs more nodes than this ends with a partial
// result.
constexpr int kQueryNodes = 2048;

// A velocity request does not count as a target, because the crowd then keeps a velocity in
// targetPos and it could not be restored as a place.
bool IsTargetSet(unsigned char state) {
    return state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED &&
           state != DT_CROWDAGENT_TARGET_VELOCITY;
}

// Path length from the agent along the corners the crowd found this frame; negative when the end of
// the path lies beyond them.
float KnownRemaining(const dtCrowdAgent* ag) {
    if (ag->ncorners == 0) return -1.0f;
    // The crowd looks only a few corners ahead, so the sum is the whole remaining length only if
    // the last known corner is the path's end.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) return -1.0f;
    // Adds the leg to the first corner, then the legs between corners: from (0,0,0) by (3,0,0) to
    // an end at (3,0,4) gives 3 + 4 = 7.
    float d = dtVdist(ag->npos, ag->cornerVerts);
    for (int i = 1; i < ag->ncorners; ++i)
        d += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
    return d;
}

}  // namespace

NavWorld& NavWorld::Get() {
    // Never destroyed: components may outlive static destruction order at exit.
    static NavWorld* world = new NavWorld();
    return *world;
}

// Can be called before any use of the world; OnShutdown clears the flag, so the next use after a
// shutdown registers again.
void NavWorld::EnsureRegistered() {
    if (registered_) return;
    Engine::AddSystem(this);
    registered_ = true;
}

dtPolyRef NavWorld::Nearest(const Vector3& p, const Vector3& ext, const dtQueryFilter& filter,
                            Vector3* out) const {
    if (!query_) return 0;
    float c[3], e[3], n[3];
    ToDt(p, c);
    ToDt(ext, e);
    dtPolyRef ref = 0;
    // A search that finds nothing still reports success with a zero reference, so both are tested.
    // `out` is left untouched whenever 0 is returned.
    if (dtStatusFailed(query_->findNearestPoly(c, e, &filter, &ref, n)) || !ref) return 0;
    if (out) *out = FromDt(n);
    return ref;
}

// Takes ownership of `mesh`: ClearMesh frees it later, or at once if the query cannot be set up.
// ClearMesh also resets `owner`, so a caller that records itself there must do so after this call.
void NavWorld::SetMesh(dtNavMesh* mesh, const NavMeshBuildSettings& settings) {
    // Must come before ClearMesh, which frees the crowd holding the agents' simulated positions
    // and targets.
    std::vector<SavedAgent> saved = SaveAgents();
    ClearMesh();
    EnsureRegistered();
    mesh_ = mesh;
    settings_ = settings;
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        Log::Error("Navigation: the mesh query could not be set up");
        ClearMesh();
        return;
    }
    // Room for everything already listed, and at least the initial capacity: 100 agents and 50
    // obstacles give 150, ten agents give 128.
    RebuildCrowd(std::max<int>(kInitialCapacity, static_cast<int>(agents_.size() + obstacles_.size())),
                 saved);
}

// Leaves agents_ and obstacles_ filled, so the components are placed again by the next SetMesh. It
// copes with parts that were never created, which lets SetMesh use it to undo a failed setup.
void NavWorld::ClearMesh() {
    for (NavAgent* a : agents_) NavAgentAccess::Index(a) = -1;
    for (NavObstacle* o : obstacles_) NavAgentAccess::Index(o) = -1;
    // The crowd goes first because it works on the mesh freed below.
    if (crowd_) dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = 0;
    if (query_) dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    if (mesh_) dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
    owner = nullptr;
}

// Entry i belongs to agents_[i]; RebuildCrowd depends on that order, so the list must not change
// between the two calls.
std::vector<NavWorld::SavedAgent> NavWorld::SaveAgents() const {
    std::vector<SavedAgent> saved(agents_.size());
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavAgent* a = agents_[i];
        saved[i].pos = a->transform()->position() - Vector3{0, a->baseOffset(), 0};
        // For a placed agent the crowd's position wins over the transform, which does not follow
        // the simulation when updatePosition is off.
        if (const dtCrowdAgent* ag = CrowdAgent(NavAgentAccess::Index(a))) {
            saved[i].pos = FromDt(ag->npos);
            if (IsTargetSet(ag->targetState)) {
                saved[i].hasTarget = true;
                saved[i].target = FromDt(ag->targetPos);
            }
        }
    }
    return saved;
}

void NavWorld::RebuildCrowd(int capacity) {
    RebuildCrowd(capacity, SaveAgents());
}

// Refills a fresh crowd from the lists. Slots are handed out anew, so an index read before this
// call is stale afterwards and has to be read again from the component.
void NavWorld::RebuildCrowd(int capacity, const std::vector<SavedAgent>& saved) {
    // Agents keep their places and targets across a rebuild (a larger crowd or a new mesh).
    for (NavAgent* a : agents_) NavAgentAccess::Index(a) = -1;
    for (NavObstacle* o : obstacles_) NavAgentAccess::Index(o) = -1;
    if (crowd_) dtFreeCrowd(crowd_);
    crowd_ = dtAllocCrowd();
    // Largest agent radius the crowd is set up for: a mesh radius of 0.5 gives the minimum of 2, a
    // radius of 1.5 gives 3.
    float maxRadius = std::max(2.0f, settings_.agentRadius * 2.0f);
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_)) {
        Log::Error("Navigation: the crowd of {0} agents could not be set up", capacity);
        if (crowd_) dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        capacity_ = 0;
        return;
    }
    capacity_ = capacity;

    // Quality levels Low, Medium, Good, High in slots 0..3.
    static const unsigned char kDivs[4] = {5, 5, 7, 7}, kRings[4] = {2, 2, 2, 3}, kDepth[4] = {1, 2, 3, 3};
    // Starts from the crowd's own defaults, so the fields not set in the loop keep their usual
    // values.
    dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = kDivs[i];
        params.adaptiveRings = kRings[i];
        params.adaptiveDepth = kDepth[i];
        crowd_->setObstacleAvoidanceParams(i, &params);
    }

    for (size_t i = 0; i < agents_.size(); ++i) {
        NavAgent* a = agents_[i];
        Vector3 p;
        dtPolyRef ref = Nearest(saved[i].pos, kNavQueryExtents, *crowd_->getFilter(0), &p);
        // An agent with no mesh nearby keeps index -1 but stays listed, so the next rebuild tries
        // it again.
        if (!ref) continue;
        dtCrowdAgentParams ap;
        FillParams(a, ap);
        float pos[3];
        ToDt(p, pos);
        int idx = crowd_->addAgent(pos, &ap);
        NavAgentAccess::Index(a) = idx;
        if (idx >= 0) WriteTransform(a);
        // The target is found again by position: a new mesh has new polygon references.
        Vector3 target;
        dtPolyRef targetRef = 0;
        // Both the crowd's saved target and the component's own flag must agree before the move is
        // requested again. If either is missing, or the target is no longer near the mesh, the
        // flag is cleared below so that the component does not count on a target the crowd lacks.
        if (idx >= 0 && saved[i].hasTarget && NavAgentAccess::HasTarget(a))
            targetRef = Nearest(saved[i].target, kNavQueryExtents, *crowd_->getFilter(0), &target);
        if (targetRef) {
            float t[3];
            ToDt(target, t);
            crowd_->requestMoveTarget(idx, targetRef, t);
        } else if (idx >= 0) {
            NavAgentAccess::HasTarget(a) = false;
        }
    }
    for (NavObstacle* o : obstacles_) PlaceObstacle(o);
}

// Gives null without a crowd, for index -1 and for a free slot, so callers also use it to test
// whether a component is placed. The pointer is good only until the crowd is rebuilt or cleared.
const dtCrowdAgent* NavWorld::CrowdAgent(int index) const {
    if (!crowd_ || index < 0 || index >= crowd_->getAgentCount()) return nullptr;
    const dtCrowdAgent* ag = crowd_->getAgent(index);
    return ag && ag->active ? ag : nullptr;
}

dtCrowdAgent* NavWorld::EditableCrowdAgent(int index) {
    if (!crowd_ || index < 0 || index >= crowd_->getAgentCount()) return nullptr;
    dtCrowdAgent* ag = crowd_->getEditableAgent(index);
    return ag && ag->active ? ag : nullptr;
}

// Reads the stored StoppedInCrowd flag, not isStopped(), so the flag must be current before this
// runs. A stopped agent gets a top speed of 0 but keeps its slot and its target.
void NavWorld::FillParams(const NavAgent* a, dtCrowdAgentParams& p) const {
    NavAgent* ma = const_cast<NavAgent*>(a);
    bool still = NavAgentAccess::StoppedInCrowd(ma);
    p = dtCrowdAgentParams{};
    p.radius = std::max(0.0f, a->radius());
    p.height = std::max(0.01f, a->height());
    p.maxAcceleration = std::max(0.0f, a->acceleration());
    p.maxSpeed = still ? 0.0f : std::max(0.0f, a->speed());
    // Both ranges grow with the radius: 0.5 gives a neighbour range of 6 and a path optimization
    // range of 15. The lower limit keeps them above zero for an agent without radius.
    p.collisionQueryRange = std::max(0.1f, p.radius * 12.0f);
    p.pathOptimizationRange = std::max(0.1f, p.radius * 30.0f);
    p.separationWeight = 2.0f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // A standing agent takes no part in the velocity search (it has no speed to share).
    int quality = static_cast<int>(a->obstacleAvoidanceType());
    // Quality 0 turns avoidance off; 1 to 4 map to the slots 0 to 3 filled in RebuildCrowd, so
    // quality 3 uses slot 2.
    if (quality > 0 && !still && p.maxSpeed > 0) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(quality, 1, 4) - 1);
    }
    // The same filter that placement and target searches take from the crowd, so an agent is not
    // placed on a polygon its own filter would refuse.
    p.queryFilterType = 0;
    p.userData = ma;
}

// Does nothing for an unplaced agent; its current values are read when it is placed.
void NavWorld::ApplyParams(NavAgent* a) {
    if (!CrowdAgent(NavAgentAccess::Index(a))) return;
    dtCrowdAgentParams p;
    FillParams(a, p);
    crowd_->updateAgentParameters(NavAgentAccess::Index(a), &p);
}

// The agent must already be in agents_, since the path for a full crowd finds it through that
// list.
bool NavWorld::PlaceAgent(NavAgent* a) {
    NavAgentAccess::Index(a) = -1;
    if (!crowd_) return false;
    Vector3 p;
    // The transform sits baseOffset above the mesh: at height 3 with an offset of 1 the search
    // starts from height 2.
    Vector3 from = a->transform()->position() - Vector3{0, a->baseOffset(), 0};
    dtPolyRef ref = Nearest(from, kNavQueryExtents, *crowd_->getFilter(0), &p);
    if (!ref) {
        Log::Warning("NavAgent on \"{0}\": no navigation mesh near ({1}, {2}, {3})", a->gameObject()->name(),
                     from.x, from.y, from.z);
        return false;
    }
    dtCrowdAgentParams ap;
    FillParams(a, ap);
    float pos[3];
    ToDt(p, pos);
    int idx = crowd_->addAgent(pos, &ap);
    if (idx < 0) {
        // Full: a crowd twice the size takes every agent again, this one included.
        RebuildCrowd(capacity_ * 2);
        if (!crowd_) return false;
        // The rebuild has stored the new slot in the component; the -1 from the failed call must
        // not overwrite it.
        idx = NavAgentAccess::Index(a);
    }
    NavAgentAccess::Index(a) = idx;
    if (idx < 0) return false;
    WriteTransform(a);
    return true;
}

// An obstacle is a crowd agent with zero speed, no update flags and no target, so moving agents
// treat it as a neighbour to steer around. Its null userData sets it apart from real agents.
bool NavWorld::PlaceObstacle(NavObstacle* o) {
    NavAgentAccess::Index(o) = -1;
    if (!crowd_) return false;
    dtCrowdAgentParams p{};
    // The wider horizontal scale counts: radius 0.5 under a scale of (2, 1, 3) becomes 1.5.
    p.radius =
        std::max(0.0f, o->radius * std::max(o->transform()->lossyScale().x, o->transform()->lossyScale().z));
    p.height = std::max(0.01f, o->height);
    p.collisionQueryRange = std::max(0.1f, p.radius * 12.0f);
    p.pathOptimizationRange = std::max(0.1f, p.radius * 30.0f);
    p.userData = nullptr;
    float pos[3];
    ToDt(o->transform()->TransformPoint(o->center), pos);
    int idx = crowd_->addAgent(pos, &p);
    if (idx < 0) {
        RebuildCrowd(capacity_ * 2);  // places this obstacle too
        return crowd_ && NavAgentAccess::Index(o) >= 0;
    }
    NavAgentAccess::Index(o) = idx;
    return true;
}

// The agent is listed even when there is no mesh yet, and SetMesh places it later.
void NavWorld::AddAgent(NavAgent* a) {
    EnsureRegistered();
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
    // Has to precede PlaceAgent, because FillParams takes the speed from this flag.
    NavAgentAccess::StoppedInCrowd(a) = a->isStopped();
    if (!mesh_) {
        Log::Warning("NavAgent on \"{0}\": there is no navigation mesh", a->gameObject()->name());
        NavAgentAccess::Index(a) = -1;
        return;
    }
    PlaceAgent(a);
}

// Works for unplaced agents and after the mesh is gone: CrowdAgent then gives null and only the
// list entry is dropped.
void NavWorld::RemoveAgent(NavAgent* a) {
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
    int& idx = NavAgentAccess::Index(a);
    if (CrowdAgent(idx)) crowd_->removeAgent(idx);
    idx = -1;
}

// Listed before placing, so that a rebuild caused by a full crowd includes it; without a mesh it
// waits in the list for SetMesh.
void NavWorld::AddObstacle(NavObstacle* o) {
    EnsureRegistered();
    if (std::find(obstacles_.begin(), obstacles_.end(), o) == obstacles_.end()) obstacles_.push_back(o);
    PlaceObstacle(o);
}

void NavWorld::RemoveObstacle(NavObstacle* o) {
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), o), obstacles_.end());
    int& idx = NavAgentAccess::Index(o);
    if (CrowdAgent(idx)) crowd_->removeAgent(idx);
    idx = -1;
}

// Rewrites the crowd agent in place, so its slot and parameters survive. `ref` and `p` must come
// from the current mesh, as Nearest returns them.
void NavWorld::Teleport(NavAgent* a, dtPolyRef ref, const Vector3& p, bool keepTarget) {
    int idx = NavAgentAccess::Index(a);
    dtCrowdAgent* ag = EditableCrowdAgent(idx);
    if (!ag) return;
    bool hadTarget = keepTarget && IsTargetSet(ag->targetState);
    // Copied out now because resetMoveTarget below wipes the target fields.
    dtPolyRef targetRef = ag->targetRef;
    float target[3];
    dtVcopy(target, ag->targetPos);
    float pos[3];
    ToDt(p, pos);
    ag->corridor.reset(ref, pos);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    // The neighbours and corners were found at the old place; with no corners, KnownRemaining
    // reports the distance as unknown until the crowd finds new ones.
    ag->nneis = 0;
    ag->ncorners = 0;
    dtVcopy(ag->npos, pos);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    crowd_->resetMoveTarget(idx);
    // The old reference is still good because the mesh has not changed; the crowd plans a new path
    // from the new position in its next updates.
    if (hadTarget) crowd_->requestMoveTarget(idx, targetRef, target);
}

void NavWorld::WriteTransform(NavAgent* a) {
    const dtCrowdAgent* ag = CrowdAgent(NavAgentAccess::Index(a));
    if (!ag || !a->updatePosition()) return;
    Transform* t = a->transform();
    t->SetPosition(FromDt(ag->npos) + Vector3{0, a->baseOffset(), 0});
    // Stores the position as the transform reads it back, not the value passed in. OnSystemsUpdate
    // compares exactly, and a rounding difference through a parent would otherwise pass for an
    // outside move.
    NavAgentAccess::LastWritten(a) = t->position();
}

void NavWorld::OnSystemsUpdate(float dt) {
    // Written as a negation so that a NaN time step is rejected along with zero and negative ones.
    if (!crowd_ || !(dt > 0)) return;
    for (NavAgent* a : agents_) {
        int idx = NavAgentAccess::Index(a);
        const dtCrowdAgent* ag = CrowdAgent(idx);
        if (!ag) continue;
        // Follow the transform when something else moved it.
        if (a->updatePosition()) {
            Vector3 now = a->transform()->position();
            Vector3 last = NavAgentAccess::LastWritten(a);
            if (now.x != last.x || now.y != last.y || now.z != last.z) {
                Vector3 p;
                dtPolyRef ref = Nearest(now - Vector3{0, a->baseOffset(), 0}, kNavQueryExtents,
                                        *crowd_->getFilter(0), &p);
                // With no mesh near the new place the agent stays where it was, and WriteTransform
                // after the crowd update brings the object back to it.
                if (ref) Teleport(a, ref, p, true);
                NavAgentAccess::LastWritten(a) = now;
            }
        }
        // Stopped, or inside the stopping distance of the path's end: no speed this frame.
        bool still = a->isStopped();
        // The corners come from the previous crowd update. With a stopping distance of 2, an agent
        // with 7 left keeps moving and one with 1.5 left stands still; an unknown distance (-1)
        // never stops it.
        if (!still && a->stoppingDistance() > 0 && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            float remaining = KnownRemaining(ag);
            still = remaining >= 0 && remaining <= a->stoppingDistance();
        }
        // Parameters are sent only on a change, and the flag is set first because FillParams reads
        // it.
        if (still != NavAgentAccess::StoppedInCrowd(a)) {
            NavAgentAccess::StoppedInCrowd(a) = still;
            ApplyParams(a);
        }
    }
    // Obstacles take their transform's position before the update, so agents steer around where
    // they stand now.
    for (NavObstacle* o : obstacles_)
        if (dtCrowdAgent* ag = EditableCrowdAgent(NavAgentAccess::Index(o)))
            ToDt(o->transform()->TransformPoint(o->center), ag->npos);

    crowd_->update(dt, nullptr);

    // Obstacles stand where they are put; the crowd's collision pass must not push them.
    for (NavObstacle* o : obstacles_)
        if (dtCrowdAgent* ag = EditableCrowdAgent(NavAgentAccess::Index(o))) {
            ToDt(o->transform()->TransformPoint(o->center), ag->npos);
            // Cleared so that agents do not expect the obstacle to move when they choose their
            // next velocity.
            dtVset(ag->vel, 0, 0, 0);
        }
    for (NavAgent* a : agents_) {
        const dtCrowdAgent* ag = CrowdAgent(NavAgentAccess::Index(a));
        if (!ag) continue;
        WriteTransform(a);
        if (a->updateRotation()) {
            // The vertical part is dropped so that an agent on a slope stays upright.
            Vector3 v{ag->vel[0], 0, ag->vel[2]};
            // Below a speed of 0.001 there is no reliable heading, so the rotation is kept.
            if (v.sqrMagnitude() > 1e-6f) {
                Transform* t = a->transform();
                Quaternion to = Quaternion::LookRotation(v);
                // Turns by at most angularSpeed * dt: a speed of 120 over 0.02 seconds allows 2.4
                // in this update.
                t->SetRotation(Quaternion::RotateTowards(t->rotation(), to, a->angularSpeed() * dt));
            }
        }
    }
}

// ClearMesh has to run before the lists are emptied, since it resets the components' indices
// through them.
void NavWorld::OnShutdown() {
    ClearMesh();
    agents_.clear();
    obstacles_.clear();
    settings_ = NavMeshBuildSettings{};
    registered_ = false;
}

}  // namespace engine
