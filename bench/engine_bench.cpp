// Engine core costs: per-component frame callbacks, and instantiating a cached template.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace {

// Each benchmark brings up its own engine with Init and ends with Shutdown, so the objects of one
// do not weigh on the other. The first fills the world with objects whose component only counts
// its calls, times whole Engine::Step calls and divides by the component count. The second
// registers a component type, parses a generated prefab text once, and times Instantiate on the
// parsed result. Registration comes first because the prefab names its components by the string
// "Bench.Part".
struct Counter : engine::Behaviour {
    static inline long long calls = 0;
    void OnFrame() override { ++calls; }
};

// Cost of one frame divided by the number of components with a trivial OnFrame.
void BM_FrameCallbacksPerComponent(benchmark::State& state) {
    engine::Engine::Init();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("Obj")->AddComponent<Counter>();
    engine::Engine::Step(1.0f / 60.0f);  // OnStart
    for (auto _ : state) engine::Engine::Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    // kIsRate divides the count by the measured time and kInvert turns the result over, so the
    // value is in seconds per component: 100 frames of 10000 components in 5 ms give 5 ns.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Engine::Shutdown();
}
BENCHMARK(BM_FrameCallbacksPerComponent)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Part : engine::Behaviour {
    float speed = 0;
    std::string label;
    engine::Ref<engine::GameObject> peer;
};

// Four branches with three leaves each make 16 objects, the three bare extras bring that to 19,
// and the root makes 20. Of these, 17 carry a Bench.Part and 13 of them (root and leaves) set peer
// by path.
std::string TwentyObjectTemplate() {
    // A root with 19 descendants in a few levels, each with a component and a reference.
    std::string children;
    for (int i = 0; i < 4; ++i) {
        std::string grand;
        for (int j = 0; j < 3; ++j) {
            if (!grand.empty()) grand += ",";
            grand += R"({"name":"Leaf)" + std::to_string(j) + R"(","transform":{"position":[1,0,0]},"components":[{"type":"Bench.Part","fields":{"speed":2,"label":"leaf","peer":{"ref":"/Root"}}}]})";
        }
        if (!children.empty()) children += ",";
        children += R"({"name":"Branch)" + std::to_string(i) +
                    R"(","transform":{"position":[0,1,0],"rotation":[0,90,0]},"components":[{"type":"Bench.Part","fields":{"speed":1,"label":"branch"}}],"children":[)" +
                    grand + "]}";
    }
    children += R"(,{"name":"Extra0"},{"name":"Extra1"},{"name":"Extra2"})";
    return R"({"name":"Root","components":[{"type":"Bench.Part","fields":{"speed":3,"label":"root","peer":{"ref":"/Root/Branch0/Leaf0"}}}],"children":[)" +
           children + "]}";
}

void BM_InstantiateCachedTemplate(benchmark::State& state) {
    engine::Engine::Init();
    engine::TypeRegistry::Component<Part>("Bench.Part")
        .Field("speed", &Part::speed)
        .Field("label", &Part::label)
        .Field("peer", &Part::peer);
    engine::Template tpl;
    tpl.data = engine::DataFile::Parse("bench.prefab", TwentyObjectTemplate(), true);
    int count = 0;
    for (auto _ : state) {
        engine::GameObject* go = engine::Instantiate(tpl);
        benchmark::DoNotOptimize(go);
        // Instances are never destroyed one by one, so the world is emptied after every 500 with
        // the clock stopped. That bounds its size however many iterations run; tpl is a local and
        // is not parsed again.
        if (++count == 500) {
            state.PauseTiming();
            engine::Engine::Shutdown();
            engine::Engine::Init();
            count = 0;
            state.ResumeTiming();
        }
    }
    engine::Engine::Shutdown();
}
BENCHMARK(BM_InstantiateCachedTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
