// The frame loop, time and shutdown.
#include "engine/Engine.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/MessageQueue.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

namespace {
World& W() { return World::Get(); }
}  // namespace

// During a physics step this and deltaTime switch to the fixed clock, so code called from
// OnPhysicsStep gets values that match the step.
float Time::time() { return static_cast<float>(W().inFixedStep ? W().fixedTime : W().time); }
float Time::deltaTime() { return W().inFixedStep ? W().fixedDeltaTime : W().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(W().unscaledTime); }
float Time::unscaledDeltaTime() { return W().unscaledDeltaTime; }
double Time::realtimeSinceStartup() { return W().realtime; }
float Time::timeScale() { return W().timeScale; }
// Negative scales become 0, so game time can stop but not run backwards. NaN fails the comparison
// and becomes 0 as well.
void Time::SetTimeScale(float s) { W().timeScale = s > 0 ? s : 0; }
float Time::fixedDeltaTime() { return W().fixedDeltaTime; }
// The lower bound keeps the step above zero; a zero step would never use up the time gathered in
// Step.
void Time::SetFixedDeltaTime(float step) { W().fixedDeltaTime = std::max(step, 0.0001f); }
float Time::fixedTime() { return static_cast<float>(W().fixedTime); }
int Time::frameCount() { return W().frameCount; }
bool Time::inFixedTimeStep() { return W().inFixedStep; }
float Time::maximumDeltaTime() { return W().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float s) { W().maximumDeltaTime = std::max(s, 0.001f); }
int Time::maxPhysicsStepsPerFrame() { return W().maxPhysicsSteps; }
void Time::SetMaxPhysicsStepsPerFrame(int n) { W().maxPhysicsSteps = std::max(n, 1); }

void Engine::Init(const EngineConfig& config) {
    auto& w = W();
    // Initializing twice starts over. Shutdown also empties the list of systems, so they have to
    // be added after Init.
    if (w.initialized) Shutdown();
    if (!config.resourcesRoot.empty()) Resources::SetRoot(config.resourcesRoot);
    if (!config.dataDir.empty()) Application::SetPersistentDataPath(config.dataDir);
    Random::InitState(config.seed);
    RegisterEngineTypes();
    w.initialized = true;
}

bool Engine::initialized() { return W().initialized; }

// Adding a system twice has no effect, and systems are called in the order they were added. The
// list does not own them, so a system has to be removed before it is destroyed.
void Engine::AddSystem(EngineSystem* s) {
    auto& v = W().systems;
    if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}
void Engine::RemoveSystem(EngineSystem* s) {
    auto& v = W().systems;
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

namespace {
// Calls one callback on each started component that has the hook bit set. The count is taken up
// front, so components appended during the pass wait for the next one. Indexing stays valid if the
// vector grows meanwhile, and empty slots are skipped.
template <class Call>
void TickPass(World& w, uint8_t hook, Call call) {
    ++w.tickIterating;
    size_t n = w.ticks.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = w.ticks[i];
        if (!c) continue;
        if (!(ComponentAccess::Hooks(c) & hook) || !ComponentAccess::Started(c)) continue;
        call(c);
    }
    --w.tickIterating;
}
}  // namespace

void Engine::Step(float dt) {
    auto& w = W();
    if (!w.initialized) Init();
    dt = std::max(dt, 0.0f);
    ++w.frameCount;
    w.unscaledDeltaTime = dt;
    w.unscaledTime += dt;
    w.realtime += dt;
    // The limit applies before the scale, and only to game time. With a limit of 1/3 and scale 1,
    // a frame of 0.5 s adds 0.333 to `time` but the full 0.5 to `unscaledTime`.
    w.deltaTime = std::min(dt, w.maximumDeltaTime) * w.timeScale;
    w.time += w.deltaTime;

    MessageQueue::DeliverPending();
    // Goes through a copy, here and in the later passes, so a system may add or remove systems
    // from its callback without upsetting the loop.
    for (auto* s : std::vector<EngineSystem*>(w.systems)) s->OnInput();
    w.RunPendingStarts();

    // Fixed physics steps.
    w.accumulator += w.deltaTime;
    int steps = 0;
    // Read once, so a step length changed by a callback affects this loop only from the next frame
    // on.
    const double step = w.fixedDeltaTime;
    // With a step of 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next frame. The
    // small tolerance lets a step run when rounding leaves the sum just short of it.
    while (w.accumulator + 1e-7 >= step && steps < w.maxPhysicsSteps) {
        w.inFixedStep = true;
        w.fixedTime += step;
        TickPass(w, ComponentAccess::kPhysics, [](Component* c) { c->OnPhysicsStep(); });
        for (auto* s : std::vector<EngineSystem*>(w.systems)) s->OnPhysicsSimulate(static_cast<float>(step));
        w.inFixedStep = false;
        w.accumulator -= step;
        ++steps;
    }
    // With 8 steps of 0.02 and 0.333 s gathered, 0.173 would remain; it is cut to 0.02. Otherwise
    // slow frames would pile up ever more physics work.
    if (steps == w.maxPhysicsSteps && w.accumulator > step) w.accumulator = step;  // drop the backlog
    w.inFixedStep = false;

    // TickPass skips components that have not started, so those created during the physics steps
    // are started here in time for OnFrame.
    w.RunPendingStarts();
    TickPass(w, ComponentAccess::kFrame, [](Component* c) { c->OnFrame(); });
    w.ResumeRoutines();
    w.RunInvokes();
    w.RunWatches();
    for (auto* s : std::vector<EngineSystem*>(w.systems)) s->OnSystemsUpdate(w.deltaTime);
    TickPass(w, ComponentAccess::kAfterFrame, [](Component* c) { c->OnAfterFrame(); });
    for (auto* s : std::vector<EngineSystem*>(w.systems)) s->OnRender();
    w.ResumeEndOfFrame();
    w.ProcessDestroys();
    w.ProcessLoads();
    w.Cleanup();
}

void Engine::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

// Runs whole frames and may pass the target: 0.1 s in frames of 0.03 takes four, 0.12 in all. The
// tolerance avoids an extra frame caused by rounding, and a `dt` of zero or less returns at once
// because it would never get there.
void Engine::Advance(float seconds, float dt) {
    if (dt <= 0) return;
    double target = W().unscaledTime + seconds;
    while (W().unscaledTime + 1e-6 < target) Step(dt);
}

void Engine::Shutdown() {
    auto& w = W();
    // Systems are told first, while the objects still exist; ShutdownAll then destroys those and
    // empties the list.
    for (auto* s : std::vector<EngineSystem*>(w.systems)) s->OnShutdown();
    w.ShutdownAll();
}

void World::ShutdownAll() {
    // Destroy every object with its callbacks, persistent ones too.
    std::vector<SceneData*> all;
    if (persistent) all.push_back(persistent.get());
    for (auto& s : scenes) all.push_back(s.get());
    // The list is checked again after each destroy, so a root that a callback adds to this scene
    // is destroyed too.
    for (SceneData* s : all)
        while (!s->roots.empty()) DestroyObjectNow(s->roots.back());
    for (auto& r : routines) r->stopped = true;
    resumeDepth = 0;
    Cleanup();
    routines.clear();
    invokes.clear();
    watches.clear();
    destroys.clear();
    loads.clear();
    pendingStart.clear();
    ticks.clear();
    tickHoles = 0;
    scenes.clear();
    persistent.reset();
    active = nullptr;
    // The World itself outlives a shutdown, so its values are put back by hand. A new member that
    // is not reset here would carry over into the next Init.
    time = unscaledTime = realtime = fixedTime = accumulator = 0;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    maxPhysicsSteps = 8;
    frameCount = 0;
    inFixedStep = false;
    systems.clear();
    MessageQueue::Clear();
    SceneManager::sceneLoaded.RemoveAllListeners();
    SceneManager::sceneUnloaded.RemoveAllListeners();
    Resources::ClearCache();
    initialized = false;
}

}  // namespace engine
