/*
 * Checks how long particle systems play, how they end and that they show up in a render. Make sets
 * up a system with short, known times, and the tests start it, advance engine time and look at
 * emission, live particles and the owning object. Emission stops first, and playback ends when the
 * last particles have died.
 */
#include "PresentFixture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class PresentParticle : public PresentTest {
protected:
    // Emits for 0.5 s with particles living 0.3 s, so one run is over after 0.8 s. playOnAwake is
    // set after AddComponent returns, which is why the looping test switches its object off and
    // on.
    ParticleSystem* Make(GameObject* go, bool playOnAwake = false) {
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->duration = 0.5f;
        ps->startLifetime = 0.3f;
        ps->emissionRate = 100;
        return ps;
    }
};

TEST_F(PresentParticle, OneShotPlaysForDurationPlusLifetime) {
    auto* ps = Make(GameObject::Create("Fx"));
    ps->Play();
    Engine::Advance(0.4f);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
    Engine::Advance(0.3f);  // 0.7: emission over, particles still alive
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    Engine::Advance(0.2f);  // 0.9 > 0.5 + 0.3
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(PresentParticle, ChildrenPlayAndStopTogether) {
    auto* root = GameObject::Create("Hit");
    auto* child = GameObject::Create("Sparks", root->transform());
    auto* a = Make(root);
    auto* b = Make(child);
    b->duration = 2.0f;
    a->Play();
    // Passing false asks about this system alone; without it the children count too.
    EXPECT_TRUE(b->isPlaying(false));
    Engine::Advance(1.0f);
    EXPECT_FALSE(a->isPlaying(false));
    EXPECT_TRUE(a->isPlaying());  // its child still plays
    // The root has finished by itself, yet its Stop still reaches the child. The child's last
    // particles live 0.3 s more, within the 0.5 s below.
    a->Stop();
    EXPECT_FALSE(b->isEmitting());
    Engine::Advance(0.5f);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(PresentParticle, DestroyWhenFinished) {
    auto* go = GameObject::Create("Once");
    auto* ps = Make(go);
    ps->stopAction = ParticleStopAction::Destroy;
    ps->Play();
    Ref<GameObject> ref(go);
    Engine::Advance(0.7f);
    // At 0.7 s particles are still alive; at 0.9 s the run is over and the reference turns false.
    EXPECT_TRUE(ref);
    Engine::Advance(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(PresentParticle, LoopingUntilStoppedAndHiddenObjectsClear) {
    auto* go = GameObject::Create("Loop");
    auto* ps = Make(go, true);
    ps->looping = true;
    go->SetActive(false);
    go->SetActive(true);  // plays on every activation
    Engine::Advance(3.0f);
    EXPECT_TRUE(ps->isPlaying());
    // With both flags set playback is over at once, whereas the plain Stop above lets live
    // particles run out.
    ps->Stop(true, true);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    Frames(3);
    go->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(PresentParticle, BillboardsShowInARender) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -5});
    cam->backgroundColor = Color::black;
    cam->targetTexture = std::make_shared<RenderTexture>(64, 64);
    auto* ps = Make(GameObject::Create("Fx"));
    ps->startSpeed = 0;
    ps->startSize = 1;
    ps->startColor = Color::green;
    ps->endColor = Color::green;
    ps->Play();
    // Two frames at 100 particles a second emit about three.
    Frames(2);
    cam->Render();
    EXPECT_GT(cam->targetTexture->image().GetPixel(32, 32).g, 200);
}

}  // namespace
