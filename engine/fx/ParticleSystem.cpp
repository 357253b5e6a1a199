#include "engine/fx/ParticleSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {
// Steps the playing systems only: a scene holds many idle effects (every unit carries some), and
// walking the scene for them each frame costs more than the particles themselves.
class ParticleUpdater final : public EngineSystem {
public:
    bool registered = false;
    void Add(ParticleSystem* p) {
        if (std::find(playing_.begin(), playing_.end(), p) == playing_.end()) playing_.push_back(p);
    }
    void Remove(ParticleSystem* p) {
        auto it = std::find(playing_.begin(), playing_.end(), p);
        if (it != playing_.end()) playing_.erase(it);
        // A pass under way (a stop action hides or destroys other systems) skips it from now on.
        if (pass_) std::replace(pass_->begin(), pass_->end(), p, static_cast<ParticleSystem*>(nullptr));
    }
    void OnSystemsUpdate(float dt) override {
        std::vector<ParticleSystem*> pass = std::move(spare_);
        pass.assign(playing_.begin(), playing_.end());
        pass_ = &pass;
        for (ParticleSystem* p : pass)
            if (p) p->Simulate(dt);
        pass_ = nullptr;
        spare_ = std::move(pass);
    }
    void OnShutdown() override {
        registered = false;
        playing_.clear();
    }

private:
    std::vector<ParticleSystem*> playing_;
    std::vector<ParticleSystem*>* pass_ = nullptr;
    std::vector<ParticleSystem*> spare_;
};
ParticleUpdater& Updater() {
    static ParticleUpdater u;
    return u;
}
void EnsureUpdater() {
    auto& u = Updater();
    if (!u.registered) {
        u.registered = true;
        Engine::AddSystem(&u);
    }
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    Updater().Remove(this);
}

float ParticleSystem::Random01() {
    // xorshift32: own stream per system, never the game's.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::OnActivated() {
    EnsureUpdater();
    // Like the engine the game was made for: play on awake means on every activation.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDeactivated() {
    // A hidden effect shows nothing when it comes back (and runs no stop action on the way out).
    emitting_ = false;
    playing_ = false;
    particles_.clear();
    Updater().Remove(this);
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) p->Play(false);
        return;
    }
    if (!isActiveAndEnabled()) return;  // an inactive effect cannot play
    EnsureUpdater();
    if (emitting_) return;  // already playing: keeps going, as the engine the game was made for did
    rng_ = seed ? seed : 1;
    playing_ = true;
    Updater().Add(this);
    emitting_ = true;
    stopped_ = false;
    time_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    if (withChildren) {
        for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) p->Stop(false, clear);
        return;
    }
    emitting_ = false;
    stopped_ = true;
    if (clear) particles_.clear();
    if (playing_ && particles_.empty()) Finish();
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) p->Clear(false);
        return;
    }
    particles_.clear();
}

bool ParticleSystem::isPlaying(bool withChildren) const {
    if (!withChildren) return playing_;
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true))
        if (p->playing_) return true;
    return false;
}

void ParticleSystem::Emit(int count) {
    Transform* t = transform();
    Vector3 origin = t->position();
    Quaternion rot = t->rotation();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        float spread = coneAngle * Random01();
        float around = 360.0f * Random01();
        Vector3 dir = rot * (Quaternion::AngleAxis(around, Vector3::up) *
                             (Quaternion::AngleAxis(spread, Vector3::right) * Vector3::up));
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed;
        p.lifetime = std::max(0.01f, startLifetime);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!playing_ || dt <= 0) return;
    // Age and move.
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.color = Color::Lerp(startColor, endColor, p.age / p.lifetime);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // Emit for the part of the step that lies inside the emission window.
    if (emitting_) {
        float before = time_;
        time_ += dt;
        float window = dt;
        if (!looping && time_ >= duration) {
            window = std::max(0.0f, duration - before);
            emitting_ = false;
        }
        emitDebt_ += emissionRate * window;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        if (looping && time_ >= duration && duration > 0) time_ = std::fmod(time_, duration);
    } else {
        time_ += dt;
    }
    // Without a Stop, a one-shot effect counts as playing for duration plus lifetime.
    bool going =
        emitting_ || !particles_.empty() || (!stopped_ && !looping && time_ < duration + startLifetime);
    if (!going) Finish();
}

void ParticleSystem::Finish() {
    playing_ = false;
    Updater().Remove(this);
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            Destroy(gameObject());
            break;
    }
}

void RegisterFxTypes() {
    TypeRegistry::Enum<ParticleStopAction>({{"None", 0}, {"Disable", 1}, {"Destroy", 2}});
    TypeRegistry::Component<ParticleSystem>("engine.ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("seed", &ParticleSystem::seed)
        .Field("stopAction", &ParticleSystem::stopAction);
}

}  // namespace engine
