// Object model: lifecycle callbacks, deferred destruction, handles, searches and the frame order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Lines;
using enginetest::Probe;
using enginetest::QuietProbe;
using enginetest::TakeJournal;

// Pins down the order in which objects and components are created, activated, started, stepped and
// destroyed, and how searches see them meanwhile. Probe components write a line to a shared
// journal for each callback, and a test compares the lines taken since the last look, so taking
// the journal also discards setup noise. Hooks on the probes act from inside a callback, where
// destroying or creating objects is most delicate. This class is a silent component for the handle
// and search tests, with a label that records the object it was put on.
class Marker : public Behaviour {
public:
    std::string label_;
};

// ---- lifecycle ----

using LifecycleTest = EngineTest;

TEST_F(LifecycleTest, ActivationRunsPendingCreationOfTheSubtreeBeforeReturning) {
    // Starts inactive, so the components added below stay dormant and their creation callbacks are
    // still pending when the root is activated.
    GameObject* root = Make("Root", nullptr, false);
    GameObject* child = Make("Child", root);
    root->AddComponent<QuietProbe>();
    child->AddComponent<QuietProbe>();
    EXPECT_EQ(TakeJournal(), Lines{});

    // A creation callback already sees the whole subtree as active.
    GameObject* seenFromCreation = nullptr;
    auto* hooked = root->AddComponent<Probe>();
    hooked->label = "Hook";
    // Find by name sees active objects only, so finding the child here proves that the whole
    // subtree was marked active before the first creation callback ran.
    hooked->hook = [&](Probe&, const std::string& what) {
        if (what == "created") seenFromCreation = GameObject::Find("Child");
    };
    EXPECT_EQ(TakeJournal(), Lines{});

    root->SetActive(true);
    // Each component is created and activated before the next one, in the order they were added,
    // and a parent's components come before the child's.
    EXPECT_EQ(TakeJournal(), (Lines{"Root:created", "Root:activated", "Hook:created", "Hook:activated",
                                    "Child:created", "Child:activated"}));
    EXPECT_EQ(seenFromCreation, child);
    // Activating again, or re-activating later, creates nothing anew.
    root->SetActive(true);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Lines{"Root:deactivated", "Hook:deactivated", "Child:deactivated", "Root:activated",
                                    "Hook:activated", "Child:activated"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstFrame) {
    GameObject* go = Make("A");
    auto* p = go->AddComponent<Probe>();
    EXPECT_EQ(TakeJournal(), (Lines{"A:created", "A:activated"}));
    Time::SetFixedDeltaTime(1.0f / 60.0f);  // one physics step per frame
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"A:start", "A:physics", "A:frame", "A:after"}));
    // Switching off and on repeats the activation callbacks but not the start, as the next frame
    // shows.
    p->SetEnabled(false);
    p->SetEnabled(true);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"A:deactivated", "A:activated", "A:physics", "A:frame", "A:after"}));

    // Disabled before its first frame: no start and no frames until it is enabled.
    auto* late = Make("Late")->AddComponent<Probe>();
    late->SetEnabled(false);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Late:created", "Late:activated", "Late:deactivated", "A:physics", "A:frame",
                                    "A:after"}));
    // The start that was held back comes in the first frame in which the component is enabled,
    // after the activation.
    late->SetEnabled(true);
    p->SetEnabled(false);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Late:activated", "A:deactivated", "Late:start", "Late:physics", "Late:frame",
                                    "Late:after"}));
}

// Each step acts on a fresh two-level tree and lists the callbacks it must produce.
TEST_F(LifecycleTest, DeactivationDisableAndDestroyCallbacks) {
    // act receives the root, its child and the root's probe, and expected holds the lines that act
    // alone must cause.
    struct Case {
        const char* name;
        std::function<void(GameObject* root, GameObject* child, Behaviour* rootProbe)> act;
        Lines expected;
    };
    // A component that is already disabled or inactive is not deactivated a second time when its
    // object goes. When a tree is destroyed, the deactivations of the whole tree come first, then
    // the removals, parent before child.
    const std::vector<Case> cases = {
        {"disable", [](GameObject*, GameObject*, Behaviour* p) { p->SetEnabled(false); }, {"Root:deactivated"}},
        {"deactivate root", [](GameObject* r, GameObject*, Behaviour*) { r->SetActive(false); },
         {"Root:deactivated", "Child:deactivated"}},
        {"deactivate child", [](GameObject*, GameObject* c, Behaviour*) { c->SetActive(false); },
         {"Child:deactivated"}},
        {"disabled then deactivated",
         [](GameObject* r, GameObject*, Behaviour* p) {
             p->SetEnabled(false);
             r->SetActive(false);
         },
         {"Root:deactivated", "Child:deactivated"}},
        {"destroy immediately", [](GameObject* r, GameObject*, Behaviour*) { DestroyImmediate(r); },
         {"Root:deactivated", "Child:deactivated", "Root:removed", "Child:removed"}},
        {"destroy at frame end",
         [](GameObject* r, GameObject*, Behaviour*) {
             Destroy(r);
             Step();
         },
         {"Root:deactivated", "Child:deactivated", "Root:removed", "Child:removed"}},
        {"destroy the component", [](GameObject*, GameObject*, Behaviour* p) { DestroyImmediate(p); },
         {"Root:deactivated", "Root:removed"}},
        {"destroy a disabled component",
         [](GameObject*, GameObject*, Behaviour* p) {
             p->SetEnabled(false);
             DestroyImmediate(p);
         },
         {"Root:deactivated", "Root:removed"}},
        {"destroy an inactive child", [](GameObject* r, GameObject* c, Behaviour*) {
             c->SetActive(false);
             DestroyImmediate(r);
         },
         {"Child:deactivated", "Root:deactivated", "Root:removed", "Child:removed"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        GameObject* root = Make("Root");
        GameObject* child = Make("Child", root);
        auto* p = root->AddComponent<QuietProbe>();
        child->AddComponent<QuietProbe>();
        // Gets the start callbacks over with, so they cannot mix with the lines of the case.
        Step();
        TakeJournal();
        // Raw pointers may dangle after act. The handle tells whether the root is still there to
        // be cleaned up.
        Ref<GameObject> r(root);
        tc.act(root, child, p);
        EXPECT_EQ(TakeJournal(), tc.expected);
        if (r) DestroyImmediate(root);
        TakeJournal();
    }
}

// Removal is the counterpart of creation and deactivation that of activation. A component that
// missed the first callback of a pair does not get the second.
TEST_F(LifecycleTest, RemovalOnlyForCreatedComponents) {
    // Never active: destroying runs nothing at all.
    GameObject* hidden = Make("Hidden", nullptr, false);
    hidden->AddComponent<QuietProbe>();
    DestroyImmediate(hidden);
    EXPECT_EQ(TakeJournal(), Lines{});

    // Created while disabled: removal without a deactivation.
    GameObject* go = Make("Shown", nullptr, false);
    // Activating the object creates even a disabled component, but does not activate it.
    go->AddComponent<QuietProbe>()->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(TakeJournal(), Lines{"Shown:created"});
    DestroyImmediate(go);
    EXPECT_EQ(TakeJournal(), Lines{"Shown:removed"});
}

TEST_F(LifecycleTest, DestroyFromInsideACallbackStopsTheRestOfThatObject) {
    GameObject* root = Make("Root", nullptr, false);
    auto* first = root->AddComponent<Probe>();
    first->label = "First";
    first->hook = [](Probe& self, const std::string& what) {
        // The object dies in the first callback of its first component. That component gets its
        // removal but no activation, and the second one is not created at all.
        if (what == "created") DestroyImmediate(self.gameObject());
    };
    root->AddComponent<QuietProbe>()->label = "Second";
    Ref<GameObject> ref(root);
    root->SetActive(true);
    EXPECT_FALSE(ref);
    EXPECT_EQ(TakeJournal(), (Lines{"First:created", "First:removed"}));
}

// Callbacks that destroy again what is already being destroyed: every created component still
// gets exactly one removal, and nothing is touched after it is freed.
TEST_F(LifecycleTest, DestroyFromInsideDestroyCallbacks) {
    // How the destruction begins: the root at once, the root at the end of a frame, or the first
    // component alone.
    enum Trigger { kObject, kObjectDeferred, kComponent };
    struct Case {
        const char* name;
        Trigger trigger;
        const char* who;   // the probe whose callback acts
        const char* when;  // on which callback
        // Also the index into the targets array in the hook, so the two orders have to match.
        int action;        // 0: destroy the root, 1: destroy itself, 2: destroy R2, 3: destroy the child
    };
    const std::vector<Case> cases = {
        {"root again while deactivating", kObjectDeferred, "R1", "deactivated", 0},
        {"root again from a child's removal", kObject, "C", "removed", 0},
        {"own object from removal", kObject, "R1", "removed", 0},
        {"sibling while deactivating", kObject, "R1", "deactivated", 2},
        {"child while the parent deactivates", kObject, "R1", "deactivated", 3},
        {"component again from its removal", kComponent, "R1", "removed", 1},
        {"component again while deactivating", kComponent, "R1", "deactivated", 1},
        {"object from a component's removal", kComponent, "R1", "removed", 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        GameObject* root = Make("Root");
        GameObject* child = Make("Child", root);
        auto* r1 = root->AddComponent<Probe>();
        auto* r2 = root->AddComponent<Probe>();
        auto* c = child->AddComponent<Probe>();
        r1->label = "R1";
        r2->label = "R2";
        c->label = "C";
        Ref<GameObject> rootRef(root);
        // Lets the hook act once per case. The nested destroy runs more callbacks, which would
        // otherwise trigger it again.
        bool fired = false;
        // Each probe gets the same hook; the label and the callback name select the one that acts.
        // The pointers are captured by value, the rest by reference to locals of this round.
        for (Probe* p : {r1, r2, c})
            p->hook = [&, root, child, r2](Probe& self, const std::string& what) {
                if (fired || self.label != tc.who || what != tc.when) return;
                fired = true;
                // The destroy may free this very closure: pick the target first, touch nothing after.
                Object* targets[] = {root, &self, r2, child};
                DestroyImmediate(targets[tc.action]);
            };
        Step();
        TakeJournal();
        if (tc.trigger == kObjectDeferred) {
            Destroy(root);
            Step();
        } else if (tc.trigger == kObject) {
            DestroyImmediate(root);
        } else {
            DestroyImmediate(r1);
        }
        EXPECT_TRUE(fired);
        Lines lines = TakeJournal();
        // The root goes unless the case destroyed a component and its hook did the same. "object
        // from a component's removal" is the mixed case: it starts with R1 and ends with the whole
        // root gone.
        bool objectGone = tc.trigger != kComponent || tc.action == 0;
        EXPECT_EQ(rootRef.alive(), !objectGone);
        for (const char* label : {"R1", "R2", "C"}) {
            // If the object survives, R1 is the one probe that was removed, and R2 and C must show
            // no removal.
            bool expectRemoved = objectGone || std::string(label) == "R1";
            EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(label) + ":removed"), expectRemoved ? 1 : 0)
                << label;
        }
        Step(2);  // nothing stale is left in the frame lists
        // A surviving root is removed here, so that the next case starts from an empty scene.
        if (rootRef) DestroyImmediate(rootRef.get());
        TakeJournal();
    }
}

// ---- deferred destruction and handles ----

using DestroyTest = EngineTest;

TEST_F(DestroyTest, DeferredDestroyKeepsTheSubtreeFoundUntilTheFrameEnds) {
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root);
    auto* marker = child->AddComponent<Marker>();
    Ref<GameObject> rootRef(root), childRef(child);
    Ref<Marker> markerRef(marker);
    // A handle to a derived type converts to one of its base, and has to notice the destruction
    // just the same.
    Ref<Component> asComponent(markerRef);

    // Destroyed from inside a frame: later passes of the same frame still find everything.
    auto* killer = Make("Killer")->AddComponent<Probe>();
    std::vector<size_t> foundAfterDestroy;
    killer->hook = [&](Probe&, const std::string& what) {
        // Queued during the frame pass. The "after" pass of the same frame then still finds the
        // objects, marked as pending but not yet taken apart.
        if (what == "frame") Destroy(root);
        if (what == "after") {
            EXPECT_TRUE(root->IsDestroyPending());
            EXPECT_EQ(GameObject::Find("Root"), root);
            EXPECT_EQ(GameObject::Find("/Root/Child"), child);
            foundAfterDestroy.push_back(FindObjectsOfType<Marker>().size());
        }
    };
    Step();
    EXPECT_EQ(foundAfterDestroy, std::vector<size_t>{1});
    for (bool alive : {rootRef.alive(), childRef.alive(), markerRef.alive(), asComponent.alive()}) EXPECT_FALSE(alive);
    EXPECT_TRUE(rootRef == nullptr);
    EXPECT_EQ(markerRef.get(), nullptr);
    EXPECT_EQ(GameObject::Find("Root"), nullptr);
    // Passing true also lists disabled components, so the marker is really gone and not just
    // switched off.
    EXPECT_TRUE(FindObjectsOfType<Marker>(true).empty());
}

TEST_F(DestroyTest, ComponentDestroyKeepsTheObject) {
    GameObject* go = Make("A");
    Ref<Marker> m(go->AddComponent<Marker>());
    Destroy(m);
    // The queued component can still be fetched until the frame ends, and matches what the handle
    // returns.
    EXPECT_EQ(go->GetComponent<Marker>(), m.get());
    Step();
    EXPECT_FALSE(m);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(GameObject::Find("A"), go);
    // A transform goes only with its object.
    DestroyImmediate(go->transform());
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
}

// A delay of 0.5 is counted in scaled time: 0.4 seconds are too few, 2 seconds at scale 0 add
// nothing, and another 0.2 bring the sum to 0.6.
TEST_F(DestroyTest, DelayedDestroyCountsGameTime) {
    Ref<GameObject> a(Make("A"));
    Destroy(a, 0.5f);
    Engine::Advance(0.4f, 0.1f);
    EXPECT_TRUE(a);
    Time::SetTimeScale(0);
    Engine::Advance(2.0f, 0.1f);
    EXPECT_TRUE(a) << "scaled time stands still";
    Time::SetTimeScale(1);
    Engine::Advance(0.2f, 0.1f);
    EXPECT_FALSE(a);
}

TEST_F(DestroyTest, DestroyImmediateAndRepeatedDestroys) {
    GameObject* go = Make("A");
    go->AddComponent<QuietProbe>();
    Ref<GameObject> ref(go);
    Destroy(go);
    Destroy(go);
    // Overtakes the two queued requests, which then refer to an object that no longer exists.
    DestroyImmediate(go);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    Step();  // the queued destroys find nothing left
    // A dead handle and a null pointer are both accepted and do nothing.
    Destroy(ref);
    DestroyImmediate(nullptr);
    // Four requests for one object still give a single deactivation and a single removal.
    EXPECT_EQ(TakeJournal(), (Lines{"A:created", "A:activated", "A:deactivated", "A:removed"}));
}

// ---- searches ----

class SearchTest : public EngineTest {
protected:
    // Root (active) / A (inactive) / B ; Hidden (inactive root) / C ; Tagged (active)
    void SetUp() override {
        EngineTest::SetUp();
        root = Make("Root");
        a = Make("A", root, false);
        b = Make("B", a);
        hidden = Make("Hidden", nullptr, false);
        c = Make("C", hidden);
        tagged = Make("Tagged");
        // Tags go on an inactive descendant, an object under an inactive root and an active root,
        // so a search by tag shows how it treats each.
        b->SetTag("Unit");
        c->SetTag("Unit");
        tagged->SetTag("Unit");
    }

public:
    // Public because the path table forms pointers such as &SearchTest::b inside a derived test
    // class, which protected access does not allow.
    GameObject *root = nullptr, *a = nullptr, *b = nullptr, *hidden = nullptr, *c = nullptr, *tagged = nullptr;
};

TEST_F(SearchTest, FindByNameAndPath) {
    // Find, and FindRootPath (any root, active or not; a path from the top only).
    struct Case {
        // Both results are pointers to fixture members, because the table is written in terms of
        // names while the objects are made anew for each test. Null means that the query finds
        // nothing.
        const char* query;
        GameObject* SearchTest::*expected;
        GameObject* SearchTest::*fromAnyRoot;
    };
    // A leading slash ties the first name to a root object. Find also follows "Root/A/B" without
    // the slash, while FindRootPath does not. A bare name finds active objects alone, which is why
    // "B" fails but "/Root/A/B" succeeds.
    const std::vector<Case> cases = {
        {"/Root/A/B", &SearchTest::b, &SearchTest::b},  // inactive descendants through an active root
        {"/Root/A", &SearchTest::a, &SearchTest::a},
        {"/Root", &SearchTest::root, &SearchTest::root},
        {"Root/A/B", &SearchTest::b, nullptr},
        {"/Hidden/C", nullptr, &SearchTest::c},  // Find: the root must be active
        {"/Hidden", nullptr, &SearchTest::hidden},
        {"/A/B", nullptr, nullptr},  // a path from the top starts at a root
        {"/Root/B", nullptr, nullptr},
        {"Root", &SearchTest::root, nullptr},
        {"B", nullptr, nullptr},  // by name: active objects only
        {"Hidden", nullptr, nullptr},
        {"Missing", nullptr, nullptr},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.query);
        EXPECT_EQ(GameObject::Find(tc.query), tc.expected ? this->*tc.expected : nullptr);
        EXPECT_EQ(GameObject::FindRootPath(tc.query), tc.fromAnyRoot ? this->*tc.fromAnyRoot : nullptr);
    }
}

TEST_F(SearchTest, FindByTagSeesActiveObjectsOnly) {
    EXPECT_EQ(GameObject::FindWithTag("Unit"), tagged);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Unit"), std::vector<GameObject*>{tagged});
    // Activating A makes B active too, since B's own flag was on. B now comes first because its
    // root was made before Tagged.
    a->SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("Unit"), b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Unit"), (std::vector<GameObject*>{b, tagged}));
    EXPECT_EQ(GameObject::FindWithTag("None"), nullptr);
}

TEST_F(SearchTest, TransformSearchesIncludeInactive) {
    // FindDeep looks for a name at any depth below the transform, while Find follows a path from
    // its children. Neither cares whether the objects are active.
    EXPECT_EQ(root->transform()->FindDeep("B"), b->transform());
    EXPECT_EQ(root->transform()->Find("A/B"), b->transform());
    EXPECT_EQ(hidden->transform()->FindDeep("C"), c->transform());
    EXPECT_EQ(root->transform()->FindDeep("C"), nullptr);
    EXPECT_EQ(root->transform()->FindDeep("Root"), nullptr);  // below itself only
    EXPECT_EQ(root->transform()->Find("A/Missing"), nullptr);
}

TEST_F(SearchTest, FindAllFollowsSceneLoadOrderThenDepthFirst) {
    // Two code-built scenes after the untitled one the fixture objects went to.
    Scene first = SceneManager::CreateScene("First");
    Scene second = SceneManager::CreateScene("Second");
    // New objects go to the active scene. S2 is made first but belongs to the later scene, so
    // creation order and scene order differ.
    ASSERT_TRUE(SceneManager::SetActiveScene(second));
    GameObject* s2 = Make("S2");
    ASSERT_TRUE(SceneManager::SetActiveScene(first));
    GameObject* s1 = Make("S1");
    GameObject* s1x = Make("S1X", s1);
    Make("S1XX", s1x);
    Make("S1Y", s1);
    GameObject* keeper = Make("Keeper");
    // Takes the object out of its scene, and the searches then list it before those of the loaded
    // scenes.
    DontDestroyOnLoad(keeper);
    a->SetActive(true);

    // Added in a scrambled order: the result must not follow creation or addition order.
    for (GameObject* go : {c, tagged, s2, s1x, keeper, b, root, s1, a, s1x->transform()->GetChild(0)->gameObject(),
                           s1->transform()->GetChild(1)->gameObject()})
        go->AddComponent<Marker>()->label_ = go->name();
    // Makes Tagged the single difference between the two lists. The marker on C shows up in
    // neither, because including disabled components does not include inactive objects.
    tagged->GetComponent<Marker>()->SetEnabled(false);
    auto names = [](bool includeDisabled) {
        std::vector<std::string> out;
        for (Marker* m : FindObjectsOfType<Marker>(includeDisabled)) out.push_back(m->label_);
        return out;
    };
    EXPECT_EQ(names(false), (std::vector<std::string>{"Keeper", "Root", "A", "B", "S1", "S1X", "S1XX", "S1Y", "S2"}));
    EXPECT_EQ(names(true),
              (std::vector<std::string>{"Keeper", "Root", "A", "B", "Tagged", "S1", "S1X", "S1XX", "S1Y", "S2"}));
    EXPECT_EQ(FindObjectOfType<Marker>()->label_, "Keeper");
    // Sibling order counts, not creation order.
    s1->transform()->GetChild(1)->SetAsFirstSibling();
    EXPECT_EQ(names(false), (std::vector<std::string>{"Keeper", "Root", "A", "B", "S1", "S1Y", "S1X", "S1XX", "S2"}));
}

// ---- the frame ----

using FrameTest = EngineTest;

// Counts physics lines per frame to show how unused time is carried over. The counts match a fixed
// step of 0.02 seconds: frames of 0.05 leave 0.01 after two steps, so the next frame has 0.06 and
// runs three.
TEST_F(FrameTest, PhysicsStepsFollowTheAccumulator) {
    struct Case {
        const char* name;
        float dt;
        float timeScale;
        std::vector<int> stepsPerFrame;
    };
    // The time scale applies before the time is collected: 0.04 at half speed is 0.02, one step. A
    // frame of 5 seconds would need 250 steps but is held to 8, and the frame after it to 8 again.
    const std::vector<Case> cases = {
        {"60 fps", 1.0f / 60.0f, 1, {0, 1, 1, 1, 1, 1, 0, 1}},
        {"50 fps", 0.02f, 1, {1, 1, 1, 1}},
        {"20 fps", 0.05f, 1, {2, 3, 2, 3}},
        {"half speed", 0.04f, 0.5f, {1, 1, 1}},
        {"paused", 0.05f, 0, {0, 0, 0}},
        {"stall is capped", 5.0f, 1, {8, 8}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A fresh engine for each case, so time left over from the one before cannot shift its
        // first frame.
        Engine::Shutdown();
        Engine::Init({std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "engine", dataDir_});
        Time::SetTimeScale(tc.timeScale);
        Make("A")->AddComponent<Probe>();
        TakeJournal();
        std::vector<int> steps;
        for (size_t i = 0; i < tc.stepsPerFrame.size(); ++i) {
            // The journal is emptied after each single frame, which ties the counted lines to that
            // frame.
            Step(1, tc.dt);
            Lines lines = TakeJournal();
            steps.push_back(static_cast<int>(std::count(lines.begin(), lines.end(), "A:physics")));
        }
        EXPECT_EQ(steps, tc.stepsPerFrame);
    }
}

// Waits in turn for the next frame and for its end, without finishing. It writes through the
// pointer, so the list has to live as long as the routine runs.
Routine LogResumes(Lines* out) {
    for (;;) {
        co_await WaitNextFrame{};
        out->push_back("routine");
        co_await WaitEndOfFrame{};
        out->push_back("end of frame");
    }
}

TEST_F(FrameTest, PassesRunInTheirOrder) {
    auto* p = Make("A")->AddComponent<Probe>();
    // A reference to the shared journal, so lines from the routine and the delayed call fall
    // between the probe's own lines.
    Lines& journal = enginetest::Journal();
    p->StartRoutine(LogResumes(&journal));
    // A delay of zero still waits for the pass for delayed calls, which comes after the routines
    // and before the "after" callbacks.
    p->Invoke("call", [&] { journal.push_back("invoke"); }, 0.0f);
    Time::SetFixedDeltaTime(1.0f / 60.0f);
    TakeJournal();
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"A:start", "A:physics", "A:frame", "routine", "invoke", "A:after", "end of frame"}));
    // Time inside a physics step is the fixed time.
    float stepTime = -1, frameTime = -1;
    // deltaTime() depends on who asks: a physics step sees the fixed 0.01, while the frame
    // callback sees the full 0.025.
    p->hook = [&](Probe&, const std::string& what) {
        if (what == "physics") stepTime = Time::deltaTime();
        if (what == "frame") frameTime = Time::deltaTime();
    };
    Time::SetFixedDeltaTime(0.01f);
    Step(1, 0.025f);
    EXPECT_FLOAT_EQ(stepTime, 0.01f);
    EXPECT_FLOAT_EQ(frameTime, 0.025f);
}

TEST_F(FrameTest, ComponentsAddedDuringAFrameStartInTheNextOne) {
    GameObject* go = Make("A");
    auto* p = go->AddComponent<Probe>();
    p->hook = [](Probe&, const std::string& what) {
        // The search keeps the hook from adding another object in the next frame.
        if (what == "frame" && !GameObject::Find("New")) Make("New")->AddComponent<QuietProbe>();
    };
    Time::SetFixedDeltaTime(1.0f);  // no physics lines
    TakeJournal();
    Step();
    // The new component is created and activated on the spot, but has no start in this frame. It
    // comes at the beginning of the next one, before the frame callbacks.
    EXPECT_EQ(TakeJournal(), (Lines{"A:start", "A:frame", "New:created", "New:activated", "A:after"}));
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"New:start", "A:frame", "A:after"}));
}

}  // namespace
