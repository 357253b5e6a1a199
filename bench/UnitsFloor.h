#pragma once
// The units benchmarks' common set-up: two camps lined up at either end of a 60 x 60 floor, each
// unit heading for the opposite end and back, with a fuselage capsule and two attack trigger
// spheres like a battle unit; and the floor measurement of that set-up, driven straight through
// DetourCrowd and Bullet (bench/nav_bench.cpp and bench/battle_bench.cpp compare against it).
//
// The physics half needs Bullet's include folder on the target; without it the floor runs the
// agents alone and says so in its label.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWorld.h"
// The physics headers need Bullet's on the include path as well (the colliders' state is only
// complete in PhysicsWorld.h).
#if __has_include("engine/physics/Physics.h") && __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#define UNITS_BENCH_PHYSICS 1
#define UNITS_BENCH_BULLET 1
#endif

namespace units_bench {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFixed = 0.02f;
constexpr float kHalfField = 30.0f;
constexpr float kAgentRadius = 0.5f;
constexpr float kAgentSpeed = 3.5f;
constexpr float kCapsuleRadius = 0.35f, kCapsuleHeight = 1.7f;
constexpr float kInRadius = 1.5f, kOutRadius = 2.5f;
constexpr int kPlayerFuselage = 17, kEnemyFuselage = 18, kAttackIn = 19, kAttackOut = 20;

// Two camps in rows at either end, each unit heading for the opposite end.
struct Lineup {
    std::vector<Vector3> start, goal;
    explicit Lineup(int n) {
        int perSide = (n + 1) / 2;
        int cols = static_cast<int>(std::ceil(std::sqrt(perSide)));
        for (int i = 0; i < n; ++i) {
            int k = i / 2;
            float side = i % 2 ? 1.0f : -1.0f;
            float x = side * (kHalfField - 4.0f - (k / cols) * 1.4f);
            float z = -0.5f * (cols - 1) * 1.4f + (k % cols) * 1.4f;
            start.push_back({x, 0, z});
            goal.push_back({-x, 0, z});
        }
    }
};

inline NavMeshBuildSource Floor() {
    NavMeshBuildSource s;
    s.shape = NavMeshBuildSource::Shape::Plane;
    s.size = {2 * kHalfField, 0, 2 * kHalfField};
    return s;
}

inline bool Near(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz < 1.0f;
}

#ifdef UNITS_BENCH_BULLET
// Trigger spheres meet fuselage capsules of other units only, as the engine's layer matrix and
// body rule have it; kinematic pairs are tested for overlap, never pushed.
struct FloorFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return a->getUserIndex() != b->getUserIndex();  // a unit's own volumes never pair
    }
};

class FloorDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return (a->getCollisionFlags() ^ b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    bool needsResponse(const btCollisionObject*, const btCollisionObject*) override { return false; }
};

struct FloorPhysics {
    btDefaultCollisionConfiguration config;
    FloorDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    FloorFilter filter;  // outlives the world that calls it
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btCapsuleShape capsule{kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius};
    btSphereShape inSphere{kInRadius}, outSphere{kOutRadius};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> senses;
    long long overlaps = 0;

    explicit FloorPhysics(int n) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        for (int i = 0; i < n; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule);
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setUserIndex(i);
            world.addRigidBody(body.get(), 1, 2);
            bodies.push_back(std::move(body));
            for (btSphereShape* s : {&inSphere, &outSphere}) {
                auto o = std::make_unique<btCollisionObject>();
                o->setCollisionShape(s);
                o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
                o->setUserIndex(i);
                world.addCollisionObject(o.get(), 2, 1);
                senses.push_back(std::move(o));
            }
        }
    }
    // The objects go before the world does; it would look at them on its way out.
    ~FloorPhysics() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : senses) world.removeCollisionObject(o.get());
    }
    void Step(dtCrowd& crowd) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            const float* p = crowd.getAgent(static_cast<int>(i))->npos;
            btTransform t(btQuaternion::getIdentity(), btVector3(p[0], p[1] + kCapsuleHeight * 0.5f, p[2]));
            bodies[i]->setWorldTransform(t);
            btTransform s(btQuaternion::getIdentity(), btVector3(p[0], p[1], p[2]));
            senses[2 * i]->setWorldTransform(s);
            senses[2 * i + 1]->setWorldTransform(s);
        }
        world.stepSimulation(kFixed, 0);
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
            if (dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0) ++overlaps;
    }
};
#endif

// The floor's crowd (and, with `withPhysics`, its Bullet volumes) for n units on the lineup, run
// by hand: Frame() is one 1/60 s frame, Turn() sends the units that arrived back the other way.
// Needs a running engine (the bake is its navigation mesh); `ok` is false when the bake failed.
class CrowdFloor {
public:
    CrowdFloor(int n, [[maybe_unused]] bool withPhysics) : n_(n), line_(n) {
        ok = NavMesh::Build({}, {Floor()});
        if (!ok) return;
        // Only the baked mesh is borrowed; the crowd below is our own.
        crowd_ = dtAllocCrowd();
        crowd_->init(n, 2.0f, NavWorld::Get().mesh());
        dtObstacleAvoidanceParams oa = *crowd_->getObstacleAvoidanceParams(0);
        oa.velBias = 0.5f;
        oa.adaptiveDivs = 7;
        oa.adaptiveRings = 2;
        oa.adaptiveDepth = 3;
        crowd_->setObstacleAvoidanceParams(0, &oa);
        goals_ = line_.goal;
        starts_ = line_.start;
        positions_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            dtCrowdAgentParams ap{};
            ap.radius = kAgentRadius;
            ap.height = 2.0f;
            ap.maxAcceleration = 8.0f;
            ap.maxSpeed = kAgentSpeed;
            ap.collisionQueryRange = kAgentRadius * 12;
            ap.pathOptimizationRange = kAgentRadius * 30;
            ap.separationWeight = 2;
            ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
            float p[3];
            Nearest(line_.start[i], p);
            crowd_->addAgent(p, &ap);
            float g[3];
            dtPolyRef gr = Nearest(goals_[i], g);
            crowd_->requestMoveTarget(i, gr, g);
        }
#ifdef UNITS_BENCH_BULLET
        if (withPhysics) physics_ = std::make_unique<FloorPhysics>(n);
#endif
    }
    ~CrowdFloor() {
#ifdef UNITS_BENCH_BULLET
        physics_.reset();
#endif
        if (crowd_) dtFreeCrowd(crowd_);
    }
    CrowdFloor(const CrowdFloor&) = delete;
    CrowdFloor& operator=(const CrowdFloor&) = delete;

    void Frame() {
        accumulator_ += kFrame;
        while (accumulator_ >= kFixed) {
            accumulator_ -= kFixed;
#ifdef UNITS_BENCH_BULLET
            if (physics_) physics_->Step(*crowd_);
#endif
        }
        crowd_->update(kFrame, nullptr);
        for (int i = 0; i < n_; ++i) {
            const float* p = crowd_->getAgent(i)->npos;
            positions_[i] = {p[0], p[1], p[2]};
        }
    }
    void Turn() {
        for (int i = 0; i < n_; ++i)
            if (Near(positions_[i], goals_[i])) {
                std::swap(goals_[i], starts_[i]);
                float g[3];
                dtPolyRef gr = Nearest(goals_[i], g);
                crowd_->requestMoveTarget(i, gr, g);
            }
    }
    bool physics() const {
#ifdef UNITS_BENCH_BULLET
        return physics_ != nullptr;
#else
        return false;
#endif
    }
    long long overlaps() const {
#ifdef UNITS_BENCH_BULLET
        return physics_ ? physics_->overlaps : 0;
#else
        return 0;
#endif
    }

    bool ok = false;

private:
    dtPolyRef Nearest(const Vector3& v, float* out) const {
        float p[3] = {v.x, v.y, v.z};
        const float ext[3] = {2, 4, 2};
        dtPolyRef ref = 0;
        crowd_->getNavMeshQuery()->findNearestPoly(p, ext, crowd_->getFilter(0), &ref, out);
        return ref;
    }

    int n_;
    Lineup line_;
    dtCrowd* crowd_ = nullptr;
    std::vector<Vector3> goals_, starts_, positions_;
    float accumulator_ = 0;
#ifdef UNITS_BENCH_BULLET
    std::unique_ptr<FloorPhysics> physics_;
#endif
};

// One frame of the floor per iteration, after the same 30 frames of start as the engine runs;
// state.range(0) units, state.range(1) 1 with the physics volumes.
inline void RunUnitsFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool withPhysics = state.range(1) != 0;
    Log::SetStderr(false);
    Engine::Init();
    Log::SetStderr(true);
    {
        CrowdFloor floor(n, withPhysics);
        if (!floor.ok) {
            state.SkipWithError("bake failed");
            Engine::Shutdown();
            return;
        }
        for (int i = 0; i < 30; ++i) floor.Frame();
        for (auto _ : state) {
            floor.Frame();
            floor.Turn();
        }
#ifdef UNITS_BENCH_BULLET
        if (floor.physics())
            state.counters["overlaps_per_frame"] = static_cast<double>(floor.overlaps()) /
                                                   static_cast<double>(std::max<int64_t>(1, state.iterations()));
        state.SetLabel(withPhysics ? "DetourCrowd + Bullet capsule + 2 trigger spheres" : "DetourCrowd only");
#else
        state.SetLabel("DetourCrowd only (no physics on this target)");
#endif
    }
    Engine::Shutdown();
}

}  // namespace units_bench
