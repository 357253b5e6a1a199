#pragma once
// Frame time. Scaled time stops while timeScale is 0 (and with it physics steps and game-time
// waits); unscaled time and real-time waits go on.
namespace engine {

class Time {
public:
    static float time();               // scaled seconds since start (fixed time inside a physics step)
    static float deltaTime();          // scaled frame delta (the fixed step inside a physics step)
    static float unscaledTime();
    static float unscaledDeltaTime();
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static float fixedTime();
    static int frameCount();
    static bool inFixedTimeStep();
    // A frame's delta is capped at this before scaling (a long stall doesn't explode physics).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    // Cap on physics steps per frame.
    static int maxPhysicsStepsPerFrame();
    static void SetMaxPhysicsStepsPerFrame(int steps);
};

}  // namespace engine
