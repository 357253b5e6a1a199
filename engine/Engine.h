#pragma once
// The frame loop and the headless driver. The order of one frame is documented in engine/README.md.
#include <cstdint>
#include <filesystem>

namespace engine {

// A subsystem that plugs into the frame loop (physics, rendering, input, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}                        // start of the frame
    virtual void OnPhysicsSimulate(float /*dt*/) {}  // after each physics step's callbacks
    // After OnFrame and the routine pass, before OnAfterFrame: navigation agents, animators and
    // particles advance here, so their events arrive between the frame and after-frame passes.
    virtual void OnSystemsUpdate(float /*dt*/) {}
    virtual void OnRender() {}                       // after OnAfterFrame
    virtual void OnShutdown() {}
};

struct EngineConfig {
    std::filesystem::path resourcesRoot;  // empty: the packaged resources/
    std::filesystem::path dataDir;        // empty: the default data directory
    uint32_t seed = 0;                    // random seed
};

class Engine {
public:
    static void Init(const EngineConfig& config = {});
    // Destroys every object (persistent ones too), scenes, routines and queued work, and resets time.
    static void Shutdown();
    static bool initialized();

    // One frame of `dt` unscaled seconds.
    static void Step(float dt);
    static void StepFrames(int frames, float dt = 1.0f / 60.0f);
    // Steps frames of `dt` until `seconds` of unscaled time have passed.
    static void Advance(float seconds, float dt = 1.0f / 60.0f);

    static void AddSystem(EngineSystem* system);
    static void RemoveSystem(EngineSystem* system);
};

}  // namespace engine
