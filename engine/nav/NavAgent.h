#pragma once
// Navigation agents and obstacles over the crowd simulation.
//
// When they move: every agent of the crowd is simulated once per frame in the engine systems
// update (after OnFrame, routines and watches, before OnAfterFrame), and each agent with position
// or rotation updates on writes its transform there. So OnFrame sees last frame's positions and
// OnAfterFrame (cameras, displays) sees this frame's. A destination set in OnFrame is planned in
// the same frame's update. Agents are simulated in the order they were enabled.
//
// While updatePosition is on, moving the transform from outside moves the agent with it (to the
// nearest mesh point). While it is off, the agent simulates on its own (nextPosition) and leaves
// the transform alone.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Avoidance quality levels: None turns avoidance of other agents off.
enum class ObstacleAvoidanceType { None = 0, Low = 1, Medium = 2, Good = 3, High = 4 };

class NavAgent : public Behaviour {
public:
    NavAgent();
    ~NavAgent() override;

    // Settings (take effect at once).
    float speed() const { return speed_; }
    void SetSpeed(float v);
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float v);
    float angularSpeed() const { return angularSpeed_; }  // degrees per second
    void SetAngularSpeed(float v);
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float v);
    // The crowd always slows an agent over the last two radii of its path, and re-plans a path
    // that became invalid on its own; these two flags are kept for the game to read and set.
    bool autoBraking() const { return autoBraking_; }
    void SetAutoBraking(bool v) { autoBraking_ = v; }
    bool autoRepath() const { return autoRepath_; }
    void SetAutoRepath(bool v) { autoRepath_ = v; }
    float radius() const { return radius_; }
    void SetRadius(float v);
    float height() const { return height_; }
    void SetHeight(float v);
    float baseOffset() const { return baseOffset_; }
    void SetBaseOffset(float v);
    ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
    void SetObstacleAvoidanceType(ObstacleAvoidanceType v);
    // Kept for the game; the crowd treats every agent alike (the battle gives all units 50).
    int avoidancePriority() const { return priority_; }
    void SetAvoidancePriority(int v);  // 0..99, clamped
    bool updatePosition() const { return updatePosition_; }
    void SetUpdatePosition(bool v);
    bool updateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool v) { updateRotation_ = v; }
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool v);

    // State.
    bool isOnNavMesh() const;
    // The simulated position (base offset included), whether or not it moves the transform. Setting
    // it moves the agent on the mesh without touching the transform.
    Vector3 nextPosition() const;
    void SetNextPosition(const Vector3& p);
    Vector3 destination() const { return destination_; }
    // Plans a path to the mesh point nearest to `target`; false when off the mesh.
    bool SetDestination(const Vector3& target);
    // Follows a path computed by NavMesh::CalculatePath; false for an invalid or empty path.
    bool SetPath(const NavMeshPath& path);
    // Distance along the path to its end; 0 without a path.
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    // Moves the agent (and the transform) to the mesh point nearest to `position`; drops the path.
    bool Warp(const Vector3& position);
    void ResetPath();
    // Traces the mesh from the agent toward target (NavMesh::Raycast from the agent's position).
    bool Raycast(const Vector3& target, NavMeshHit& hit) const;

    void OnActivated() override;
    void OnDeactivated() override;

private:
    friend struct NavAgentAccess;
    friend void RegisterNavTypes();
    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    bool autoBraking_ = true;
    bool autoRepath_ = true;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float baseOffset_ = 0.0f;
    ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::High;
    int priority_ = 50;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    bool isStopped_ = false;

    Vector3 destination_;
    int crowdIndex_ = -1;          // slot in the crowd, -1 when not on the mesh
    bool hasTarget_ = false;       // a destination or path is being followed
    Vector3 lastWritten_;          // transform position written by the last update
    bool stoppedInCrowd_ = false;  // speed zeroed in the crowd (stopped or braking)
};

// A standing obstacle that agents steer around (a cylinder of `radius` at the object, plus
// `center`). Removing or disabling it clears the way at once.
class NavObstacle : public Behaviour {
public:
    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center;

    void OnActivated() override;
    void OnDeactivated() override;

private:
    friend struct NavAgentAccess;
    int crowdIndex_ = -1;
};

}  // namespace engine
