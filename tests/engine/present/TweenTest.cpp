/*
 * Checks tween timing, direction, looping and lifetime through the x position of the object they
 * move. AddMove gives most tests a linear move to x = 10, so position maps directly to elapsed
 * time. The tests then advance the engine and compare, with tolerances wide enough for whole
 * frames. Some change the time scale or the tween itself after it is made, so those settings must
 * act on a running tween.
 */
#include "PresentFixture.h"
#include "engine/anim/Tween.h"

using namespace engine;

namespace {

class PresentTween : public PresentTest {
protected:
    TweenAnimation* AddMove(GameObject* go, float delay, float duration, int loops = 1) {
        auto* a = go->AddComponent<TweenAnimation>();  // created (and its tween made) at once
        // Drops the tween made with default settings, because the fields below are meant for the
        // one CreateTween builds.
        a->DOKill();
        a->animationType = TweenAnimationType::LocalMove;
        a->endValueV3 = {10, 0, 0};
        a->delay = delay;
        a->duration = duration;
        a->loops = loops;
        a->easeType = Ease::Linear;
        // Keeps the finished tween, so tests can query it or play it backwards.
        a->autoKill = false;
        a->CreateTween();
        return a;
    }
    static float X(GameObject* go) { return go->transform()->localPosition().x; }
};

TEST_F(PresentTween, DelayThenDurationThenCompleteOnce) {
    auto* go = GameObject::Create("Panel");
    auto* a = AddMove(go, 0.5f, 1.0f);
    int completed = 0;
    a->onComplete.AddListener([&] { ++completed; });
    Engine::Advance(0.5f);
    EXPECT_NEAR(X(go), 0.0f, 1e-4f);
    Engine::Advance(0.5f);
    // Half the duration has passed after the delay. One frame moves 10 / 60 = 0.17, hence the
    // tolerance of 0.2.
    EXPECT_NEAR(X(go), 5.0f, 0.2f);
    Engine::Advance(1.0f);
    EXPECT_FLOAT_EQ(X(go), 10.0f);
    EXPECT_EQ(completed, 1);
    ASSERT_NE(a->tween(), nullptr);  // kept: autoKill off
    EXPECT_TRUE(a->tween()->IsComplete());
}

TEST_F(PresentTween, BackwardsFromTheEndRewindsAndCallsBack) {
    auto* go = GameObject::Create("Panel");
    auto* a = AddMove(go, 0.2f, 1.0f);
    Engine::Advance(1.5f);
    ASSERT_FLOAT_EQ(X(go), 10.0f);
    int rewound = 0;
    a->tween()->onRewind = [&] { ++rewound; };
    a->DOPlayBackwards();
    Engine::Advance(0.5f);  // no delay on the way back
    EXPECT_NEAR(X(go), 5.0f, 0.2f);
    EXPECT_EQ(rewound, 0);
    // 1.1 s in all, more than the 1.0 s the way back takes, so the rewind callback has fired
    // exactly once.
    Engine::Advance(0.6f);
    EXPECT_FLOAT_EQ(X(go), 0.0f);
    EXPECT_EQ(rewound, 1);
    // Restart runs from the start again, delay included.
    a->DORestart();
    // Still inside the 0.2 s delay, so the object waits at the start.
    Engine::Advance(0.1f);
    EXPECT_FLOAT_EQ(X(go), 0.0f);
    Engine::Advance(1.2f);
    EXPECT_FLOAT_EQ(X(go), 10.0f);
}

TEST_F(PresentTween, AutoKillDropsTheTweenAtCompletion) {
    auto* go = GameObject::Create("Panel");
    // AddMove is not used here because it turns autoKill off.
    auto* a = go->AddComponent<TweenAnimation>();
    a->DOKill();
    a->duration = 0.2f;
    a->endValueV3 = {1, 0, 0};
    a->CreateTween();
    Engine::Advance(0.3f);
    EXPECT_EQ(a->tween(), nullptr);
    a->DOPlayBackwards();  // nothing left to play
    Frames(5);
    EXPECT_FLOAT_EQ(X(go), 1.0f);
}

TEST_F(PresentTween, IgnoreTimeScaleKeepsAnimatingWhilePaused) {
    auto* scaled = GameObject::Create("Scaled");
    auto* popup = GameObject::Create("Popup");
    AddMove(scaled, 0, 1.0f);
    auto* b = AddMove(popup, 0, 1.0f);
    b->tween()->ignoreTimeScale = true;
    Time::SetTimeScale(0);
    Engine::Advance(1.1f);
    EXPECT_FLOAT_EQ(X(scaled), 0.0f);
    EXPECT_FLOAT_EQ(X(popup), 10.0f);
}

// At time scale 0 a game-time tween stands still and must leave its object to an unscaled one on
// the same object, whichever of the two came first, also after the unscaled one has ended.
TEST_F(PresentTween, AFrozenTweenLeavesItsObjectToAnUnscaledOne) {
    struct Case {
        const char* name;
        bool frozenFirst;
        bool frozenIsFrom;
    } cases[] = {
        {"frozen from-tween first", true, true},
        {"frozen from-tween second", false, true},
        {"frozen to-tween first", true, false},
        {"frozen to-tween second", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(0);
        auto* go = GameObject::Create("Popup");
        TweenAnimation* frozen = nullptr;
        TweenAnimation* unscaled = nullptr;
        // AddMove builds a tween towards +10, so it is killed and rebuilt with -10 and the from
        // flag. The frozen tween then pulls the opposite way, and any write from it would show in
        // x.
        auto addFrozen = [&] {
            frozen = AddMove(go, 0, 1.0f);
            frozen->DOKill();
            frozen->endValueV3 = {-10, 0, 0};
            frozen->isFrom = c.frozenIsFrom;
            frozen->CreateTween();
        };
        if (c.frozenFirst) addFrozen();
        unscaled = AddMove(go, 0, 0.5f);
        unscaled->tween()->ignoreTimeScale = true;
        if (!c.frozenFirst) addFrozen();
        Frames(1);
        const float start = X(go);
        if (c.frozenFirst && c.frozenIsFrom) {
            // The unscaled tween already had one frame: from -10 to 10 in 0.5 s that is about
            // 0.67, inside the tolerance of 1.
            EXPECT_NEAR(start, -10.0f, 1.0f) << "a from-tween shows its from value at once";
        }
        Engine::Advance(0.25f);
        // About 0.27 s of 0.5 s have passed, so x is near 0.7 when starting from -10 and near 5.3
        // when starting from 0.
        EXPECT_GT(X(go), -9.0f) << "on its way";
        EXPECT_LT(X(go), 9.0f) << "on its way";
        Engine::Advance(0.5f);
        EXPECT_FLOAT_EQ(X(go), 10.0f) << "the unscaled tween's end stays";
        // The frozen tween must still exist and must not have moved on.
        EXPECT_FLOAT_EQ(frozen->tween()->position(), 0.0f);
        Destroy(go);
        // A frame lets the destroyed object go before the next case.
        Frames(1);
    }
}

TEST_F(PresentTween, YoyoAndEndlessLoops) {
    // At 1.5 s a yoyo is halfway back, at 5. At 7.25 s the endless tween is a quarter into its
    // eighth run, at 2.5.
    struct Case {
        LoopType type;
        int loops;
        float at;
        float x;
    } cases[] = {
        {LoopType::Yoyo, 2, 1.5f, 5.0f},       // on the way back
        {LoopType::Yoyo, 2, 2.5f, 0.0f},       // ended at the start
        {LoopType::Restart, 3, 2.5f, 5.0f},    // third run
        {LoopType::Restart, -1, 7.25f, 2.5f},  // endless
    };
    for (auto& c : cases) {
        auto* go = GameObject::Create("Loop");
        auto* a = AddMove(go, 0, 1.0f, c.loops);
        a->tween()->loopType = c.type;
        // Raises the cap on a single step, since the longest one here is 7.25 s.
        Time::SetMaximumDeltaTime(10);
        Engine::Step(c.at);
        EXPECT_NEAR(X(go), c.x, 1e-3f) << "loops " << c.loops << " at " << c.at;
        Destroy(go);
        Frames(1);
    }
}

TEST_F(PresentTween, DestroyedTargetKillsTheTween) {
    auto* go = GameObject::Create("Gone");
    // The test keeps its own handle, so the tween can still be asked after its target is gone.
    auto t = Tween::Move(go->transform(), {3, 0, 0}, 1.0f);
    Destroy(go);
    Frames(2);
    EXPECT_FALSE(t->IsActive());
}

}  // namespace
