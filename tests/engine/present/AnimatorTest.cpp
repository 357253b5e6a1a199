/*
 * Runs an Animator on one object through frames and checks which state it is in, which clip events
 * fire and when, and what it does to the object's transform. Clips call the receiver components by
 * method name and states call the recorder; both append to one shared trace, so a test can compare
 * the order of calls that come from different sources. Parameters set between steps take effect
 * only when the next step runs the animator. Each test starts from a fresh fixture with an emptied
 * trace.
 */
#include <string>
#include <utility>
#include <vector>

#include "PresentFixture.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/anim/Animator.h"

using namespace engine;

namespace {

// Global because the components and the state behaviour have no pointer to the fixture. It
// outlives each test, so SetUp must clear it.
std::vector<std::string> gTrace;

// Receives the clips' events and notes where in the frame they arrive.
class EventReceiver : public Component {
public:
    int steps = 0, lastArg = 0, hits = 0;
    void OnStep(int arg) {
        ++steps;
        lastArg = arg;
        gTrace.push_back("event");
    }
    void OnHit() {
        ++hits;
        gTrace.push_back("hit");
    }
    void OnFrame() override { gTrace.push_back("frame"); }
    void OnAfterFrame() override { gTrace.push_back("after"); }
};

class Recorder : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator*, const AnimatorStateInfo& s, int) override {
        gTrace.push_back("enter " + s.name);
    }
    void OnStateExit(Animator*, const AnimatorStateInfo& s, int) override {
        gTrace.push_back("exit " + s.name);
    }
};

// Notes which object's clip passed its step event; may destroy another object on the way.
class NamedReceiver : public Component {
public:
    GameObject* victim = nullptr;
    void OnStep(int) {
        gTrace.push_back(name());
        // The pointer is cleared before the object is destroyed, so a later event cannot destroy
        // the same object again.
        if (victim) DestroyImmediate(std::exchange(victim, nullptr));
    }
};

// Counts whole entries only: "exit Attack" does not match "exit" or "Attack".
int Count(const std::string& what) {
    int n = 0;
    for (auto& s : gTrace) n += s == what;
    return n;
}

class PresentAnimator : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        gTrace.clear();
        TypeRegistry::Component<EventReceiver>("Test.EventReceiver")
            .Method("OnStep", &EventReceiver::OnStep)
            .Method("OnHit", &EventReceiver::OnHit);
        TypeRegistry::Component<NamedReceiver>("Test.NamedReceiver").Method("OnStep", &NamedReceiver::OnStep);
        StateMachineBehaviour::Register<Recorder>("Test.Recorder");
        go = GameObject::Create("Unit");
        receiver = go->AddComponent<EventReceiver>();
        animator = go->AddComponent<Animator>();
        animator->SetController(AnimatorControllerData::Load("Animators/Unit"));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // empty animator.
        ASSERT_NE(animator->controllerData(), nullptr);
    }
    GameObject* go = nullptr;
    EventReceiver* receiver = nullptr;
    Animator* animator = nullptr;
};

TEST_F(PresentAnimator, TriggerMovesToAttackAndIsConsumed) {
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    animator->SetTrigger("Attack");
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Attack"));
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));
    EXPECT_EQ(Count("enter Attack"), 1);
    // A reset trigger never fires.
    animator->Play("Idle", 0, 0);
    // Both calls fall between frames, so the animator never sees the trigger set and stays in
    // Idle.
    animator->SetTrigger("Attack");
    animator->ResetTrigger("Attack");
    Frames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST_F(PresentAnimator, ExitTimeTransitionCallsStateExitOnceAfterTheBlend) {
    animator->SetTrigger("Attack");
    Frames(1);
    // 0.5 s clip, exit at its end, 0.1 s blend.
    Engine::Advance(0.45f);
    // 0.45 s is short of the clip's end at 0.5 s. The further 0.2 s brings it to 0.65 s, past the
    // blend's end at 0.5 + 0.1 = 0.6 s, and only then must the exit have been heard.
    EXPECT_EQ(Count("exit Attack"), 0);
    Engine::Advance(0.2f);
    EXPECT_EQ(Count("exit Attack"), 1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_EQ(receiver->hits, 1);
}

TEST_F(PresentAnimator, EventsFireOncePerPassAcrossLongFrames) {
    // Without a higher limit the 2 s step would be cut short and cross fewer events.
    Time::SetMaximumDeltaTime(10.0f);
    Engine::Step(0.25f);
    EXPECT_EQ(receiver->steps, 0);
    Engine::Step(2.0f);  // 0.25 -> 2.25 crosses 0.5 and 1.5
    EXPECT_EQ(receiver->steps, 2);
    EXPECT_EQ(receiver->lastArg, 7);
    for (int i = 0; i < 30; ++i) Engine::Step(0.01f);  // to 2.55: crosses 2.5 once
    EXPECT_EQ(receiver->steps, 3);
}

TEST_F(PresentAnimator, EventsAndCallbacksArriveBetweenFrameAndAfterFrame) {
    Frames(1);
    animator->SetTrigger("Attack");
    gTrace.clear();
    Engine::Step(0.3f);  // enters Attack and passes its hit at 0.25 s in the same update
    std::vector<std::string> expected{"frame", "enter Attack", "after"};
    EXPECT_EQ(gTrace, expected);
    gTrace.clear();
    // The hit is heard in this second step, not in the one that entered Attack, and again before
    // OnAfterFrame.
    Engine::Step(0.3f);
    expected = {"frame", "hit", "after"};
    EXPECT_EQ(gTrace, expected);
}

TEST_F(PresentAnimator, PausedTimeScaleFreezesTheAnimator) {
    Engine::Step(0.2f);
    float t = animator->GetCurrentAnimatorStateInfo().normalizedTime;
    Time::SetTimeScale(0);
    animator->SetTrigger("Attack");
    // With time stopped even a waiting trigger is not taken. It stays set, and the first frame
    // after the scale returns to 1 moves to Attack.
    Engine::Advance(3.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, t);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_EQ(receiver->steps, 0);
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Attack"));
}

TEST_F(PresentAnimator, BoolConditionsAndNoSelfTransition) {
    animator->SetBool("Running", true);
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Run"));
    animator->SetBool("Running", false);
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    animator->SetTrigger("Dead");
    Frames(1);
    animator->SetTrigger("Dead");
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Dead"));
    EXPECT_TRUE(animator->IsTriggerSet("Dead"));  // not taken: Dead does not re-enter itself
}

TEST_F(PresentAnimator, PlayAtNormalisedTimeAndPoseMovesTheModel) {
    animator->Play(Animator::StringToHash("Dead"), 0, 0.5f);
    Frames(1);
    auto info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Dead"));
    // The frame after Play already advances the clip, so the time reads 0.5 + 1/60, about 0.517,
    // and not 0.5.
    EXPECT_NEAR(info.normalizedTime, 0.5f + 1.0f / 60.0f, 1e-4f);
    EXPECT_LT(go->transform()->localPosition().y, -0.2f);  // sinking
    // Disabling takes the pose back off.
    animator->SetEnabled(false);
    EXPECT_NEAR(go->transform()->localPosition().y, 0.0f, 1e-5f);
}

TEST_F(PresentAnimator, BadControllersAndUnknownNamesLogAndFallBack) {
    LogCapture log;
    EXPECT_EQ(AnimatorControllerData::Parse("x", "{not json"), nullptr);
    EXPECT_EQ(AnimatorControllerData::Parse("x", R"({"states": []})"), nullptr);
    // An unusable transition is dropped and logged while its controller still loads; broken JSON
    // or an empty state list gives no controller at all.
    auto d = AnimatorControllerData::Parse(
        "x",
        R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Nowhere", "hasExitTime": true}]})");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->transitions.empty());
    EXPECT_EQ(AnimatorControllerData::Load("Animators/Missing"), nullptr);
    animator->SetTrigger("NoSuchTrigger");
    animator->Play("NoSuchState");
    Frames(1);
    EXPECT_TRUE(log.Contains("NoSuchTrigger"));
    EXPECT_TRUE(log.Contains("NoSuchState"));
    EXPECT_TRUE(log.Contains("Nowhere"));
}

// Animators advance in the order a search of the scene lists them, not the order they became
// active; inactive, disabled and destroyed ones are left out, and come back from the start.
TEST_F(PresentAnimator, ActiveAnimatorsAdvanceInSearchOrder) {
    Time::SetMaximumDeltaTime(10.0f);
    // The fixture's own object would add its "frame", "event" and "after" entries and spoil the
    // exact comparisons below.
    go->SetActive(false);
    auto make = [](const std::string& name, GameObject* parent) {
        GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
        g->AddComponent<NamedReceiver>();
        g->AddComponent<Animator>()->SetController(AnimatorControllerData::Load("Animators/Unit"));
        return g;
    };
    // Holder is created before X, so a search reaches its child C first although C is made last.
    GameObject* holder = GameObject::Create("Holder");
    GameObject* x = make("X", nullptr);
    GameObject* c = make("C", holder);  // active after X, found before it
    // Each pass is one second of Idle: one step event per animator.
    auto pass = [] {
        gTrace.clear();
        Engine::Step(1.0f);
        return gTrace;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(pass(), (Names{"C", "X"}));
    // X now comes before Holder among the root objects, so the order turns round without either
    // animator being switched off and on.
    x->transform()->SetAsFirstSibling();
    EXPECT_EQ(pass(), (Names{"X", "C"}));
    x->SetActive(false);
    c->GetComponent<Animator>()->SetEnabled(false);
    EXPECT_EQ(pass(), Names{});
    x->SetActive(true);
    c->GetComponent<Animator>()->SetEnabled(true);
    EXPECT_EQ(pass(), (Names{"X", "C"}));
    // X's event destroys C before C's turn in the same pass.
    x->GetComponent<NamedReceiver>()->victim = c;
    // X must run first here: its event removes C while the pass is still under way, and C's
    // animator must then be skipped.
    EXPECT_EQ(pass(), (Names{"X"}));
    EXPECT_EQ(pass(), (Names{"X"}));
}

}  // namespace
