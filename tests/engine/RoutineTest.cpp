// Routines, delayed calls and per-frame watches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Watch.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Lines;

class Host : public Behaviour {};

// Counts live routine frames: a routine's locals must be released when it ends.
struct Guard {
    explicit Guard(int* live) : live_(live) { ++*live_; }
    // A copy would run the destructor once more than the constructor and throw the count off.
    Guard(const Guard&) = delete;
    ~Guard() { --*live_; }
    int* live_;
};

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = Make("Host");
        host = go->AddComponent<Host>();
    }

public:
    // Frame number at which each line was written.
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

    // Public because the routine bodies reach these through a RoutineTest pointer, and C++ gives a
    // derived test class access to protected members only through its own type.
    GameObject* go = nullptr;
    Host* host = nullptr;
    Lines log;
    int live = 0;
    RoutineHandle other;  // a routine ending in frame 2, for waits on a handle
};

TEST_F(RoutineTest, RunsSynchronouslyToTheFirstWait) {
    // Captures nothing and takes the fixture as a parameter. Parameters are copied into the
    // coroutine frame, while captures stay in the lambda object, which may be gone when the
    // routine resumes.
    auto body = [](RoutineTest* t) -> Routine {
        t->Mark("a");
        co_await WaitNextFrame{};
        t->Mark("b");
        co_await WaitNextFrame{};
        t->Mark("c");
    };
    RoutineHandle h = host->StartRoutine(body(this));
    // Written inside StartRoutine, before any Step, hence frame 0.
    EXPECT_EQ(log, Lines{"a@0"});
    EXPECT_TRUE(h.running());
    // Frames 1 and 2 each resume one wait; the third shows that nothing runs after the end, and is
    // why the instant routine below marks frame 3.
    Step(3);
    EXPECT_EQ(log, (Lines{"a@0", "b@1", "c@2"}));
    EXPECT_FALSE(h.running());

    // A routine without a wait is over when StartRoutine returns.
    auto instant = [](RoutineTest* t) -> Routine {
        t->Mark("now");
        co_return;
    };
    EXPECT_FALSE(host->StartRoutine(instant(this)).running());
    EXPECT_EQ(log.back(), "now@3");
}

TEST_F(RoutineTest, WaitsResumeOnTheirFrame) {
    // Frames of 0.25 s, so seconds are exact in binary.
    struct Case {
        const char* name;
        std::function<Routine(RoutineTest*)> make;
        int frame;  // the frame whose routine pass resumes it
    };
    // At 0.25 s a frame, 0.75 s ends on frame 3 and 0.5 s on frame 2. A wait that is already
    // satisfied, such as zero seconds or a true predicate, still gives up the current frame and
    // resumes on frame 1. The child waits twice, and its parent goes on in the same frame 2 in
    // which the child ends.
    const std::vector<Case> cases = {
        {"next frame", [](RoutineTest* t) -> Routine { co_await WaitNextFrame{}; t->Mark("done"); }, 1},
        {"scaled seconds", [](RoutineTest* t) -> Routine { co_await WaitSeconds{0.75f}; t->Mark("done"); }, 3},
        {"zero seconds", [](RoutineTest* t) -> Routine { co_await WaitSeconds{0}; t->Mark("done"); }, 1},
        {"real seconds", [](RoutineTest* t) -> Routine { co_await WaitSecondsRealtime{0.5f}; t->Mark("done"); }, 2},
        {"until", [](RoutineTest* t) -> Routine {
             co_await WaitUntil{[] { return Time::frameCount() >= 3; }};
             t->Mark("done");
         }, 3},
        {"while", [](RoutineTest* t) -> Routine {
             co_await WaitWhile{[] { return Time::frameCount() < 4; }};
             t->Mark("done");
         }, 4},
        {"predicate already true", [](RoutineTest* t) -> Routine {
             co_await WaitUntil{[] { return true; }};
             t->Mark("done");
         }, 1},
        {"end of frame", [](RoutineTest* t) -> Routine { co_await WaitEndOfFrame{}; t->Mark("done"); }, 1},
        {"child routine", [](RoutineTest* t) -> Routine {
             auto child = [](RoutineTest* t) -> Routine {
                 t->Mark("child");
                 co_await WaitNextFrame{};
                 co_await WaitNextFrame{};
             };
             co_await child(t);
             t->Mark("done");
         }, 2},
        {"another routine", [](RoutineTest* t) -> Routine {
             co_await t->other;
             t->Mark("done");
         }, 2},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A restart sets the frame count back to 0, so each expected frame can be read directly.
        // It also ends the old objects, so go and host must be made again.
        Engine::Shutdown();
        Engine::Init({std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "engine", dataDir_});
        go = Make("Host");
        host = go->AddComponent<Host>();
        log.clear();
        // Must be started before the case under test: the "another routine" case runs up to its
        // wait on this handle inside its own StartRoutine call.
        other = host->StartRoutine([]() -> Routine { co_await WaitSeconds{0.5f}; }());
        host->StartRoutine(tc.make(this));
        // Six frames go past the latest expected one, frame 4, so a wait that resumes late shows
        // its real frame in the log.
        for (int i = 0; i < 6; ++i) Step(1, 0.25f);
        ASSERT_FALSE(log.empty());
        // Compares the last line because the child case writes "child" first.
        EXPECT_EQ(log.back(), "done@" + std::to_string(tc.frame));
    }
}

TEST_F(RoutineTest, PausedTimeStopsScaledWaitsOnly) {
    auto wait = [](RoutineTest* t, bool real) -> Routine {
        if (real) co_await WaitSecondsRealtime{0.5f};
        else co_await WaitSeconds{0.5f};
        t->Mark(real ? "real" : "scaled");
    };
    host->StartRoutine(wait(this, false));
    host->StartRoutine(wait(this, true));
    Time::SetTimeScale(0);
    // Eight frames with game time stopped: the real wait ends at 0.5 s, on frame 2, while the
    // scaled one makes no progress.
    Engine::Advance(2.0f, 0.25f);
    EXPECT_EQ(log, Lines{"real@2"});
    Time::SetTimeScale(1);
    // Two more frames, 9 and 10, give the scaled wait its full 0.5 s, which shows that none of the
    // paused time was counted.
    Engine::Advance(0.5f, 0.25f);
    EXPECT_EQ(log, (Lines{"real@2", "scaled@10"}));
}

TEST_F(RoutineTest, HostChangesEndOrKeepRoutines) {
    struct Case {
        const char* name;
        std::function<void(GameObject*, Host*)> act;
        bool keepsRunning;
        int ticks;  // one at the start, one per frame while it runs
    };
    // Each routine has ticked twice, at its start and in one Step, before the action; two more
    // frames follow. Disabling lets both tick, which gives 4, deactivating or destroying at once
    // stops it at 2, and a deferred destroy allows one more, giving 3.
    const std::vector<Case> cases = {
        {"disable", [](GameObject*, Host* h) { h->SetEnabled(false); }, true, 4},
        {"deactivate", [](GameObject* g, Host*) { g->SetActive(false); }, false, 2},
        {"deactivate parent", [](GameObject* g, Host*) { g->transform()->parent()->gameObject()->SetActive(false); },
         false, 2},
        {"disable then deactivate",
         [](GameObject* g, Host* h) {
             h->SetEnabled(false);
             g->SetActive(false);
         },
         false, 2},
        // A deferred destroy leaves the host alive for the rest of the frame.
        {"destroy component", [](GameObject*, Host* h) { Destroy(h); }, false, 3},
        {"destroy object", [](GameObject* g, Host*) { Destroy(g); }, false, 3},
        {"destroy immediately", [](GameObject* g, Host*) { DestroyImmediate(g); }, false, 2},
    };
    auto loop = [](int* live, int* ticks) -> Routine {
        // The loop has no exit, so guard is destroyed only when the engine releases the suspended
        // frame; live returning to 0 proves that it did.
        Guard guard(live);
        for (;;) {
            ++*ticks;
            co_await WaitNextFrame{};
        }
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The parent serves the "deactivate parent" case and gives every case one object to clean
        // up through.
        GameObject* parent = Make("Parent");
        GameObject* g = Make("Child", parent);
        Host* h = g->AddComponent<Host>();
        int ticks = 0;
        RoutineHandle handle = h->StartRoutine(loop(&live, &ticks));
        Step();
        tc.act(g, h);
        Step(2);
        EXPECT_EQ(handle.running(), tc.keepsRunning);
        EXPECT_EQ(ticks, tc.ticks);
        // In the "disable" case the routine is still running here, and this is what ends it, so
        // live must be 0 for that case too.
        DestroyImmediate(parent);
        Step();
        EXPECT_EQ(live, 0) << "the routine's frame is released";
    }
}

TEST_F(RoutineTest, StopOneOrAll) {
    // Waits before it marks, so nothing is logged at frame 0. The name is taken by value, which
    // keeps it in the frame between resumes.
    auto loop = [](RoutineTest* t, std::string name) -> Routine {
        for (;;) {
            co_await WaitNextFrame{};
            t->Mark(name);
        }
    };
    RoutineHandle a = host->StartRoutine(loop(this, "a"));
    RoutineHandle b = host->StartRoutine(loop(this, "b"));
    Step();
    host->StopRoutine(a);
    Step();
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    // Another component cannot stop a routine it does not host.
    go->AddComponent<Host>()->StopRoutine(b);
    // Called on the real host, so it does end b: there is no "b@3" in the log although another
    // frame runs.
    host->StopAllRoutines();
    Step();
    EXPECT_EQ(log, (Lines{"a@1", "b@1", "b@2"}));
    EXPECT_FALSE(b.running());
    // A default handle refers to no routine, and stopping it must do nothing.
    host->StopRoutine(RoutineHandle());  // harmless
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    LogCapture capture;
    go->SetActive(false);
    auto body = [](RoutineTest* t) -> Routine {
        t->Mark("ran");
        co_return;
    };
    // Calling body only creates the routine. StartRoutine refuses it before the first line runs,
    // so the log stays empty and the handle is not valid.
    RoutineHandle h = host->StartRoutine(body(this));
    EXPECT_FALSE(h.valid());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(capture.Contains("couldn't be started because the game object 'Host' is inactive"));
}

TEST_F(RoutineTest, InvokeAndRepeatInGameTime) {
    // The second number is the delay to the first call and a third is the interval. At 0.25 s a
    // frame, "once" falls on frame 2 and "rep" on frames 1 and 3, then every second frame of
    // running time.
    host->Invoke("once", [this] { Mark("once"); }, 0.5f);
    host->InvokeRepeating("rep", [this] { Mark("rep"); }, 0.25f, 0.5f);
    host->InvokeRepeating("gone", [this] { Mark("gone"); }, 0.25f, 0.25f);
    // Cancelled before its first call was due, so "gone" never appears in the log.
    host->CancelInvoke("gone");
    EXPECT_TRUE(host->IsInvoking("rep"));
    EXPECT_FALSE(host->IsInvoking("gone"));
    for (int i = 0; i < 4; ++i) Step(1, 0.25f);
    EXPECT_EQ(log, (Lines{"rep@1", "once@2", "rep@3"}));
    EXPECT_FALSE(host->IsInvoking("once"));

    // Paused time holds them; disabling the host does not end them.
    Time::SetTimeScale(0);
    host->SetEnabled(false);
    // Frames 5 to 8 pass while game time stays at 1.0 s, so "rep", next due at 1.25 s, comes with
    // the first frame after the pause, frame 9.
    Step(4, 0.25f);
    EXPECT_EQ(log.size(), 3u);
    Time::SetTimeScale(1);
    Step(1, 0.25f);
    EXPECT_EQ(log.back(), "rep@9");

    // Without a name it cancels every pending call of this host, here the repeating "rep".
    host->CancelInvoke();
    Step(4, 0.25f);
    EXPECT_EQ(log.size(), 4u);

    // Destroying the host ends its calls.
    host->InvokeRepeating("rep", [this] { Mark("rep"); }, 0.25f, 0.25f);
    // Destroys the component alone; its object lives on, yet the new "rep" must not fire.
    DestroyImmediate(host);
    Step(4, 0.25f);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(RoutineTest, WatchEmitsAtOnceThenOnChangeUntilOwnerDestroyed) {
    int value = 1;
    std::vector<int> seen;
    // The returned subscription is thrown away, which does not end the watch: its life is tied to
    // host.
    Watch<int>(host, [&] { return value; }, [&](const int& v) { seen.push_back(v); });
    EXPECT_EQ(seen, std::vector<int>{1});
    Step();
    value = 2;
    Step();
    Step();
    // Three frames but one new entry, since a frame in which the value is unchanged stays quiet.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    go->SetActive(false);  // deactivation keeps it
    value = 3;
    Step();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    go->SetActive(true);
    // The destroy is deferred to the next Step, and value is still 3 there, so even a last look in
    // that frame would report nothing. The change to 4 comes after the owner is gone.
    Destroy(go);
    Step();
    value = 4;
    Step();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(RoutineTest, WatchEndsWhenDisposed) {
    int value = 1, calls = 0;
    Subscription s = Watch<int>(host, [&] { return value; }, [&](const int&) { ++calls; });
    s.Dispose();
    value = 2;
    Step();
    // The single call is the one made at once by Watch; the change to 2 came after Dispose.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(s.active());
}

}  // namespace

namespace enginetest {
namespace {

// Inline predicates larger than std::function's small buffer (three references here) must
// survive g++ 12's double destruction of co_await temporaries.
struct WideCapture : engine::Behaviour {
    // Counts the waits that have been passed, so 3 means that Run reached its end.
    int x = 0, resumed = 0;
    std::string a = std::string(64, 'a'), b = std::string(64, 'b');
    engine::Routine Run() {
        // The init captures bind references to the members, so the lambda holds three pointers, 24
        // bytes on a 64-bit platform, while libstdc++ stores at most 16 inside std::function.
        co_await engine::WaitUntil{[this, &a = a, &b = b] { return x > 2 && !a.empty() && !b.empty(); }};
        ++resumed;
        // Owns a copy of the string, so destroying it twice would free memory twice. As a named
        // variable it lives in the coroutine frame, and the wait receives a copy of it.
        auto owning = [copy = a, this] { return x > 4 && !copy.empty(); };
        co_await engine::WaitUntil{owning};
        ++resumed;
        // Both strings are 64 characters long, so the size test stays true and x alone ends this
        // wait, on reaching 6.
        co_await engine::WaitWhile{[this, &a = a, &b = b] { return x < 6 && a.size() == b.size(); }};
        ++resumed;
    }
};

TEST_F(EngineTest, PredicateWaitsWithWideCapturesResumeSafely) {
    auto* w = Make("W")->AddComponent<WideCapture>();
    w->StartRoutine(w->Run());
    // x grows by one before each frame, so the waits end at x = 3, 5 and 6, and eight rounds are
    // enough for all three.
    for (int i = 0; i < 8; ++i) {
        ++w->x;
        engine::Engine::Step(1.0f / 60.0f);
    }
    EXPECT_EQ(w->resumed, 3);
}

}  // namespace
}  // namespace enginetest
