// Navigation costs: units crossing a field with avoidance, each carrying a fuselage capsule and two
// attack trigger spheres like a battle unit, through engine objects and, as the floor, the same
// set-up driven straight through DetourCrowd and Bullet (bench/UnitsFloor.h). Also the bake of a
// stage-sized field.
#include "UnitsFloor.h"

namespace {

using namespace engine;
using namespace units_bench;

#ifdef UNITS_BENCH_PHYSICS
struct TriggerCount : Component {
    static inline long long enters = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
};
#endif

// ---- through engine objects ----

void BM_UnitsEngine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    [[maybe_unused]] const bool withPhysics = state.range(1) != 0;
    Log::SetStderr(false);
    Engine::Init();
    Log::SetStderr(true);
    if (!NavMesh::Build({}, {Floor()})) {
        state.SkipWithError("bake failed");
        return;
    }
    Lineup line(n);
    std::vector<NavAgent*> agents;
    std::vector<Vector3> goals = line.goal, starts = line.start;
    for (int i = 0; i < n; ++i) {
        auto* unit = GameObject::Create("Unit");
        unit->transform()->SetPosition(line.start[i]);
        auto* agent = unit->AddComponent<NavAgent>();
        agent->SetRadius(kAgentRadius);
        agent->SetSpeed(kAgentSpeed);
        agent->SetObstacleAvoidanceType(ObstacleAvoidanceType::Good);
#ifdef UNITS_BENCH_PHYSICS
        if (withPhysics) {
            auto* body = unit->AddComponent<Rigidbody>();
            body->SetKinematic(true);
            body->SetConstraints(RigidbodyConstraints::FreezeAll);
            auto* fuselage = GameObject::Create("PhysiscCollider", unit->transform());
            fuselage->SetLayer(i % 2 ? kEnemyFuselage : kPlayerFuselage);
            auto* capsule = fuselage->AddComponent<CapsuleCollider>();
            capsule->SetRadius(kCapsuleRadius);
            capsule->SetHeight(kCapsuleHeight);
            capsule->SetCenter({0, kCapsuleHeight * 0.5f, 0});
            for (auto [layer, radius] :
                 {std::pair{kAttackIn, kInRadius}, std::pair{kAttackOut, kOutRadius}}) {
                auto* sense = GameObject::Create("Sense", unit->transform());
                sense->SetLayer(layer);
                auto* sphere = sense->AddComponent<SphereCollider>();
                sphere->SetRadius(radius);
                sphere->SetTrigger(true);
                sense->AddComponent<TriggerCount>();
            }
        }
#endif
        agent->SetDestination(goals[i]);
        agents.push_back(agent);
    }
    Engine::StepFrames(30, kFrame);
    for (auto _ : state) {
        Engine::Step(kFrame);
        for (int i = 0; i < n; ++i)
            if (Near(agents[i]->transform()->position(), goals[i])) {
                std::swap(goals[i], starts[i]);
                agents[i]->SetDestination(goals[i]);
            }
    }
#ifdef UNITS_BENCH_PHYSICS
    // Proof that the volumes meet: trigger enters per frame.
    state.counters["enters_per_frame"] = static_cast<double>(TriggerCount::enters) /
                                         static_cast<double>(std::max<int64_t>(1, state.iterations()));
    TriggerCount::enters = 0;
    state.SetLabel(withPhysics ? "agents + capsule + 2 trigger spheres" : "agents only");
#else
    state.SetLabel("agents only (no physics on this target)");
#endif
    Engine::Shutdown();
}
// Second argument: 1 with the physics volumes, 0 agents alone.
BENCHMARK(BM_UnitsEngine)->ArgsProduct({{25, 100, 400}, {1, 0}})->Unit(benchmark::kMillisecond);

// ---- the floor: the libraries driven directly ----

void BM_UnitsFloor(benchmark::State& state) {
    RunUnitsFloor(state);
}
BENCHMARK(BM_UnitsFloor)->ArgsProduct({{25, 100, 400}, {1, 0}})->Unit(benchmark::kMillisecond);

// A stage-sized bake: a 60 x 60 field with 24 blocks.
void BM_BakeField(benchmark::State& state) {
    Log::SetStderr(false);
    Engine::Init();
    std::vector<NavMeshBuildSource> sources{Floor()};
    for (int i = 0; i < 24; ++i) {
        NavMeshBuildSource b;
        b.transform = Matrix4x4::Translate({-25.0f + (i % 6) * 10.0f, 1.0f, -20.0f + (i / 6) * 12.0f});
        b.size = {2, 2, 3};
        sources.push_back(b);
    }
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Build({}, sources));
    Engine::Shutdown();
    Log::SetStderr(true);
}
BENCHMARK(BM_BakeField)->Unit(benchmark::kMillisecond);

}  // namespace
