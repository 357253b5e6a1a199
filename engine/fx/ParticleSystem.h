#pragma once
// Particle effects: a small CPU emitter whose particles are drawn as camera-facing billboards.
//
// Particles advance in game time in the systems update (after OnFrame, before OnAfterFrame). A
// system that does not loop plays for `duration` seconds of emission and counts as playing until
// the last possible particle has lived its `startLifetime` after that: duration plus lifetime.
// Each system has its own seeded random source, so effects never disturb the game's random
// numbers.
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

enum class ParticleStopAction { None, Disable, Destroy };

struct Particle {
    Vector3 position;  // world space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
};

class ParticleSystem : public Component {
public:
    ~ParticleSystem() override;
    // Settings (data file fields use the same names).
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.3f;
    Color startColor = Color::white;
    Color endColor{1, 1, 1, 0};  // colour at the end of a particle's life
    float emissionRate = 20.0f;  // particles per second while emitting
    int burstCount = 0;          // particles emitted at once when playing starts
    int maxParticles = 200;
    float gravity = 0.0f;     // world units per second squared, downwards
    float coneAngle = 25.0f;  // spread about the object's up axis, degrees
    uint32_t seed = 1;
    ParticleStopAction stopAction = ParticleStopAction::None;

    // withChildren: the same for every particle system below this object, in hierarchy order.
    void Play(bool withChildren = true);
    // Stops emitting; particles alive fade out by themselves unless `clear` is set.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    bool isPlaying(bool withChildren = true) const;
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    void OnActivated() override;
    void OnDeactivated() override;
    // Advances by dt seconds (the particle system's frame step).
    void Simulate(float dt);

private:
    void Finish();
    void Emit(int count);
    float Random01();
    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool playing_ = false;
    bool stopped_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    uint32_t rng_ = 0;
};

void RegisterFxTypes();

}  // namespace engine
