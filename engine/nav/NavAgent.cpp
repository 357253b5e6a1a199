/*
 * Wraps one agent of a Detour crowd as a component. Setters clean and store a value, and those the
 * crowd needs are pushed through NavWorld::ApplyParams; queries look the crowd agent up by
 * crowdIndex_ on each call and fall back to a neutral answer when there is none. Activation adds
 * the agent to the world and deactivation removes it. hasTarget_ and destination_ record the last
 * accepted request, while the crowd's own targetState tells how far its planning has come. Crowd
 * positions lie on the mesh, and the transform sits baseOffset_ above them.
 */
#include "engine/nav/NavAgent.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourPathQueue.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

// Negative values, NaN and infinities all become 0, so none of them reaches the crowd's
// simulation.
float NonNegative(float v, const char* what) {
    if (std::isfinite(v) && v >= 0) return v;
    Log::Warning("NavAgent: {0} {1} is not a finite non-negative number; 0 used", what, v);
    return 0.0f;
}

}  // namespace

NavAgent::NavAgent() = default;

NavAgent::~NavAgent() {
    // OnDeactivated makes the same call, so RemoveAgent must accept an agent that has already been
    // removed.
    NavWorld::Get().RemoveAgent(this);
}

void NavAgent::SetSpeed(float v) {
    speed_ = NonNegative(v, "speed");
    NavWorld::Get().ApplyParams(this);
}
void NavAgent::SetAcceleration(float v) {
    acceleration_ = NonNegative(v, "acceleration");
    NavWorld::Get().ApplyParams(this);
}
void NavAgent::SetAngularSpeed(float v) {
    // Only stored: Detour's agent parameters have no turning speed. The same goes for the stopping
    // distance below.
    angularSpeed_ = NonNegative(v, "angular speed");
}
void NavAgent::SetStoppingDistance(float v) {
    stoppingDistance_ = NonNegative(v, "stopping distance");
}
void NavAgent::SetRadius(float v) {
    radius_ = NonNegative(v, "radius");
    NavWorld::Get().ApplyParams(this);
}
void NavAgent::SetHeight(float v) {
    height_ = NonNegative(v, "height");
    NavWorld::Get().ApplyParams(this);
}
void NavAgent::SetBaseOffset(float v) {
    if (!std::isfinite(v)) {
        Log::Warning("NavAgent: base offset {0} is not finite; 0 used", v);
        v = 0;
    }
    baseOffset_ = v;
    // The crowd position does not change, only the height of the transform above it, so the
    // transform is rewritten rather than the parameters.
    NavWorld::Get().WriteTransform(this);
}
// An enum can carry any cast integer, so the range is checked: 7 becomes 4 and -1 becomes 0.
void NavAgent::SetObstacleAvoidanceType(ObstacleAvoidanceType v) {
    int q = static_cast<int>(v);
    if (q < 0 || q > 4) {
        Log::Warning("NavAgent: avoidance quality {0} outside 0..4; clamped", q);
        v = static_cast<ObstacleAvoidanceType>(std::clamp(q, 0, 4));
    }
    avoidance_ = v;
    NavWorld::Get().ApplyParams(this);
}
void NavAgent::SetAvoidancePriority(int v) {
    priority_ = std::clamp(v, 0, 99);
}

void NavAgent::SetUpdatePosition(bool v) {
    bool was = updatePosition_;
    updatePosition_ = v;
    // Turning it back on brings the transform to the simulated position.
    if (v && !was) NavWorld::Get().WriteTransform(this);
}

void NavAgent::SetIsStopped(bool v) {
    isStopped_ = v;
    // stoppedInCrowd_ remembers the last value passed on, so setting the same value again does not
    // reapply the parameters.
    if (stoppedInCrowd_ != v) {
        stoppedInCrowd_ = v;
        NavWorld::Get().ApplyParams(this);
    }
}

bool NavAgent::isOnNavMesh() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(crowdIndex_);
    // False as well while the agent crosses an off-mesh connection, which Detour marks with a
    // different state.
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

Vector3 NavAgent::nextPosition() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(crowdIndex_);
    if (!ag) return transform()->position();
    // A crowd position at height 2 with an offset of 0.5 gives 2.5. Methods that take a transform
    // position subtract the offset before searching the mesh.
    return FromDt(ag->npos) + Vector3{0, baseOffset_, 0};
}

void NavAgent::SetNextPosition(const Vector3& p) {
    NavWorld& w = NavWorld::Get();
    if (!w.CrowdAgent(crowdIndex_)) return;
    Vector3 q;
    dtPolyRef ref = w.Nearest(p - Vector3{0, baseOffset_, 0}, kNavQueryExtents, *w.crowd()->getFilter(0), &q);
    // A zero ref means no polygon within the search extents, and the agent then stays where it is.
    // Unlike Warp, this keeps hasTarget_.
    if (ref) w.Teleport(this, ref, q, true);
}

// The target is snapped to the nearest polygon the crowd's filter 0 accepts, and destination_
// holds the snapped point. Success means only that the request was accepted; the crowd plans
// during its later updates, and pathPending covers that time.
bool NavAgent::SetDestination(const Vector3& target) {
    NavWorld& w = NavWorld::Get();
    if (!w.CrowdAgent(crowdIndex_)) {
        Log::Error("NavAgent on \"{0}\": a destination needs an active agent on the navigation mesh",
                   gameObject()->name());
        return false;
    }
    Vector3 p;
    dtPolyRef ref = w.Nearest(target, kNavQueryExtents, *w.crowd()->getFilter(0), &p);
    if (!ref) return false;
    float t[3];
    ToDt(p, t);
    if (!w.crowd()->requestMoveTarget(crowdIndex_, ref, t)) return false;
    // Recorded only after the crowd accepts, so a failed call leaves the previous destination in
    // force.
    destination_ = p;
    hasTarget_ = true;
    return true;
}

bool NavAgent::SetPath(const NavMeshPath& path) {
    NavWorld& w = NavWorld::Get();
    dtCrowdAgent* ag = w.EditableCrowdAgent(crowdIndex_);
    if (!ag || path.status() == NavMeshPathStatus::PathInvalid || path.polys_.empty() ||
        path.corners_.empty())
        return false;
    const Vector3 end = path.corners_.back();
    float e[3];
    ToDt(end, e);
    const dtPolyRef last = path.polys_.back();
    // The mesh can change after a path was computed, which may leave its polygon refs stale.
    if (!w.mesh()->isValidPolyRef(last)) return false;
    // Detour needs a corridor to begin at the polygon the agent stands on.
    if (path.polys_.front() != ag->corridor.getFirstPoly()) {
        // The path starts elsewhere than the agent stands: plan to its end instead.
        if (!w.crowd()->requestMoveTarget(crowdIndex_, last, e)) return false;
    } else {
        // From here the fields are set as the crowd leaves them after a finished plan, so the
        // agent follows the given polygons without a search.
        ag->corridor.setCorridor(e, path.polys_.data(), static_cast<int>(path.polys_.size()));
        // The cached wall segments belong to the old route; resetting them makes the crowd collect
        // new ones.
        ag->boundary.reset();
        ag->partial = path.status() == NavMeshPathStatus::PathPartial;
        ag->targetRef = last;
        dtVcopy(ag->targetPos, e);
        // Detaches the agent from any queued path request, whose result would otherwise replace
        // this corridor.
        ag->targetPathqRef = DT_PATHQ_INVALID;
        ag->targetReplan = false;
        ag->targetReplanTime = 0;
        // Marks the corridor as ready to follow; hasPath and remainingDistance depend on this
        // state too.
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    }
    destination_ = end;
    hasTarget_ = true;
    return true;
}

float NavAgent::remainingDistance() const {
    NavWorld& w = NavWorld::Get();
    const dtCrowdAgent* ag = w.CrowdAgent(crowdIndex_);
    // 0 is also the answer while a path is still being planned, so 0 alone does not mean arrival;
    // check pathPending as well.
    if (!ag || !hasTarget_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
    // At most 64 corners are measured, so a path with more turns reads shorter than it is.
    constexpr int kMax = 64;
    float verts[kMax * 3];
    unsigned char flags[kMax];
    dtPolyRef polys[kMax];
    // findCorners is not declared const in Detour, hence the cast.
    int n = const_cast<dtPathCorridor&>(ag->corridor)
                .findCorners(verts, flags, polys, kMax, w.query(), w.crowd()->getFilter(0));
    if (n == 0) return 0.0f;
    // Sums the straight legs: from (0, 0) over a corner at (3, 0) to an end at (3, 4) it gives 3 +
    // 4 = 7.
    float d = dtVdist(ag->npos, verts);
    for (int i = 1; i < n; ++i) d += dtVdist(&verts[(i - 1) * 3], &verts[i * 3]);
    return d;
}

bool NavAgent::pathPending() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(crowdIndex_);
    if (!ag || !hasTarget_) return false;
    // These are the stages before a result. A failed request is in none of them and is not VALID
    // either, so pathPending and hasPath are then both false.
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavAgent::hasPath() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(crowdIndex_);
    return ag && hasTarget_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

Vector3 NavAgent::velocity() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(crowdIndex_);
    return ag ? FromDt(ag->vel) : Vector3::zero;
}

Vector3 NavAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(crowdIndex_);
    // nvel is the velocity chosen after obstacle avoidance; vel follows it within the acceleration
    // limit.
    return ag ? FromDt(ag->nvel) : Vector3::zero;
}

bool NavAgent::Warp(const Vector3& position) {
    NavWorld& w = NavWorld::Get();
    if (!isActiveAndEnabled() || !w.mesh()) return false;
    if (!w.CrowdAgent(crowdIndex_)) {
        // Not on the mesh yet: try to place it there.
        transform()->SetPosition(position);
        // Success is read from crowdIndex_ afterwards. If placing fails, the transform still keeps
        // the new position.
        w.AddAgent(this);
        hasTarget_ = false;
        return crowdIndex_ >= 0;
    }
    Vector3 p;
    dtPolyRef ref =
        w.Nearest(position - Vector3{0, baseOffset_, 0}, kNavQueryExtents, *w.crowd()->getFilter(0), &p);
    if (!ref) return false;
    w.Teleport(this, ref, p, false);
    // A warp drops the old target, so the caller has to set a destination again.
    hasTarget_ = false;
    w.WriteTransform(this);
    return true;
}

void NavAgent::ResetPath() {
    NavWorld& w = NavWorld::Get();
    // The crowd is told only when the agent is in it; the flag below is cleared in either case.
    if (w.CrowdAgent(crowdIndex_)) w.crowd()->resetMoveTarget(crowdIndex_);
    hasTarget_ = false;
}

bool NavAgent::Raycast(const Vector3& target, NavMeshHit& hit) const {
    // nextPosition includes the base offset, so it is taken off again to start the ray at mesh
    // level.
    return NavMesh::Raycast(nextPosition() - Vector3{0, baseOffset_, 0}, target, hit, NavAreas::AllAreas);
}

void NavAgent::OnActivated() {
    // Values from data files skip the setters.
    priority_ = std::clamp(priority_, 0, 99);
    // Clamped before AddAgent, so the crowd never starts with an out-of-range quality.
    avoidance_ = static_cast<ObstacleAvoidanceType>(std::clamp(static_cast<int>(avoidance_), 0, 4));
    // A target from before a deactivation is not resumed.
    hasTarget_ = false;
    NavWorld::Get().AddAgent(this);
}

void NavAgent::OnDeactivated() {
    NavWorld::Get().RemoveAgent(this);
    hasTarget_ = false;
}

// An obstacle is known to the world only between activation and deactivation.
void NavObstacle::OnActivated() {
    NavWorld::Get().AddObstacle(this);
}

void NavObstacle::OnDeactivated() {
    NavWorld::Get().RemoveObstacle(this);
}

}  // namespace engine
