// Scene loading and unloading: notification order, persistent objects, additive loads, operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Journal;
using enginetest::Lines;
using enginetest::QuietProbe;
using enginetest::TakeJournal;

// Requests scene loads and unloads, steps frames and compares a journal of strings with the
// expected order. The fixture's load and unload listeners write to the same journal that the scene
// objects report to, so callbacks and notifications can be checked as one sequence. Requests take
// effect in a later frame, so a test asks, steps and then takes the journal. Taking it also
// empties it, which keeps entries of an earlier phase out of the next comparison.
class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Added before a test can add its own listener, so "loaded" is written ahead of a test's
        // entry for the same scene; the queued-load test relies on this when it looks at the last
        // entry.
        SceneManager::sceneLoaded.AddListener(
            [](Scene s, LoadSceneMode) { Journal().push_back("loaded " + s.name()); });
        SceneManager::sceneUnloaded.AddListener([](Scene s) {
            // At this point the scene already counts as not loaded but its name can still be read.
            // Once the unload is over the handle is invalid and the name is empty.
            EXPECT_FALSE(s.isLoaded());
            Journal().push_back("unloaded " + s.name());
        });
    }
    static std::vector<std::string> SceneNames() {
        std::vector<std::string> out;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) out.push_back(SceneManager::GetSceneAt(i).name());
        return out;
    }
    // One step is enough for LoadScene; an operation from LoadSceneAsync takes two, one to get
    // ready and one to swap.
    static void Load(const char* name, LoadSceneMode mode = LoadSceneMode::Single) {
        SceneManager::LoadScene(name, mode);
        Step();
    }
};

TEST_F(SceneTest, SingleLoadNotifiesInOrder) {
    Load("Alpha");
    EXPECT_EQ(TakeJournal(), (Lines{"AlphaRoot:created", "AlphaRoot:activated", "AlphaChild:created",
                                    "AlphaChild:activated", "Keeper:created", "Keeper:activated", "loaded Alpha"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");

    auto op = SceneManager::LoadSceneAsync("Beta");
    op->OnCompleted([](AsyncOperation&) { Journal().push_back("completed"); });
    Step(2);
    Lines lines = TakeJournal();
    // Three starts, six removal entries (two for each of three objects) and five closing entries
    // make 14. The assert stops the test here because the ranges below would otherwise reach past
    // the end.
    ASSERT_EQ(lines.size(), 14u);
    // Frame 1 starts the first scene's objects; frame 2 swaps the scenes. The old roots go in
    // no particular order, but all of them before the notification.
    Lines removals(lines.begin() + 3, lines.begin() + 9);
    std::sort(removals.begin(), removals.end());
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), (Lines{"AlphaRoot:start", "AlphaChild:start", "Keeper:start"}));
    EXPECT_EQ(removals, (Lines{"AlphaChild:deactivated", "AlphaChild:removed", "AlphaRoot:deactivated",
                               "AlphaRoot:removed", "Keeper:deactivated", "Keeper:removed"}));
    EXPECT_EQ(Lines(lines.begin() + 9, lines.end()),
              (Lines{"unloaded Alpha", "BetaRoot:created", "BetaRoot:activated", "loaded Beta", "completed"}));
    // Starts come one frame after creation, so BetaRoot's was not among the 14 lines above.
    Step();
    EXPECT_EQ(TakeJournal(), Lines{"BetaRoot:start"});
    EXPECT_EQ(SceneNames(), Lines{"Beta"});
    EXPECT_EQ(GameObject::Find("AlphaRoot"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsSurviveASingleLoad) {
    Load("Alpha");
    GameObject* keeper = GameObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    DontDestroyOnLoad(keeper);
    EXPECT_TRUE(keeper->scene().isPersistentArea());
    // The load could destroy the object and leave the raw pointer dangling, so survival is checked
    // through the Ref before the pointer is compared.
    Ref<GameObject> ref(keeper);
    Load("Beta");
    EXPECT_TRUE(ref);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(SceneNames(), Lines{"Beta"}) << "the persistent area is not a loaded scene";
    // Searches see it first.
    std::vector<std::string> order;
    for (auto* p : FindObjectsOfType<QuietProbe>()) order.push_back(p->name());
    EXPECT_EQ(order, (Lines{"Keeper", "BetaRoot"}));

    // A child cannot be kept on its own.
    LogCapture capture;
    GameObject* kid = Make("Kid", GameObject::Find("BetaRoot"));
    DontDestroyOnLoad(kid);
    EXPECT_TRUE(capture.Contains("only works for root objects"));
    EXPECT_EQ(kid->scene(), SceneManager::GetSceneByName("Beta"));
}

TEST_F(SceneTest, AdditiveLoadKeepsTheOthersAndUnloadRemovesOne) {
    Load("Alpha");
    Load("Beta", LoadSceneMode::Additive);
    EXPECT_EQ(SceneNames(), (Lines{"Alpha", "Beta"}));
    // An additive load does not change the active scene.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Alpha");
    EXPECT_NE(GameObject::Find("AlphaRoot"), nullptr);
    EXPECT_NE(GameObject::Find("BetaRoot"), nullptr);
    // Drops the entries of both loads, so that what follows comes from the unload step.
    TakeJournal();

    Scene beta = SceneManager::GetSceneByName("Beta");
    auto op = SceneManager::UnloadSceneAsync(beta);
    EXPECT_FALSE(op->isDone());
    Step();
    EXPECT_TRUE(op->isDone());
    Lines lines = TakeJournal();
    // Just the last three are compared, since BetaRoot was created one frame ago and start entries
    // may come first in this step.
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"BetaRoot:deactivated", "BetaRoot:removed", "unloaded Beta"}));
    EXPECT_FALSE(beta.IsValid());
    EXPECT_EQ(beta.name(), "");
    EXPECT_EQ(SceneNames(), Lines{"Alpha"});

    LogCapture capture;
    // An unknown name still yields an operation, already done, so callers can use the result
    // without a null check.
    EXPECT_TRUE(SceneManager::UnloadSceneAsync("Beta")->isDone());
    EXPECT_TRUE(capture.Contains("Unloading an invalid scene"));
}

TEST_F(SceneTest, LoadFromInsideALoadNotificationIsQueued) {
    int depth = 0, maxDepth = 0;
    // The depth would reach 2 if Beta's notification were raised while Alpha's listener is still
    // running. A maximum of 1 therefore shows that the nested request waited.
    SceneManager::sceneLoaded.AddListener([&](Scene s, LoadSceneMode) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // Restricted to Alpha, or Beta's own notification would ask for yet another load.
        if (s.name() == "Alpha") SceneManager::LoadScene("Beta", LoadSceneMode::Additive);
        Journal().push_back("handled " + s.name());
        --depth;
    });
    Load("Alpha");
    EXPECT_EQ(TakeJournal().back(), "handled Alpha");
    EXPECT_EQ(GameObject::Find("BetaRoot"), nullptr);
    Step();
    EXPECT_NE(GameObject::Find("BetaRoot"), nullptr);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(SceneNames(), (Lines{"Alpha", "Beta"}));
}

TEST_F(SceneTest, AsyncOperationReportsProgress) {
    auto op = SceneManager::LoadSceneAsync("Alpha");
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    Step();
    // 0.9 means ready but not activated: no object of the scene exists yet. An operation that is
    // held back stays at this value.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("AlphaRoot"), nullptr);
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("AlphaRoot"), nullptr);
    bool late = false;
    op->OnCompleted([&](AsyncOperation&) { late = true; });
    EXPECT_TRUE(late) << "a listener added after completion runs at once";

    // Held back until activation is allowed.
    auto held = SceneManager::LoadSceneAsync("Beta");
    held->allowSceneActivation = false;
    // Four frames are twice what a load needs, so it is the flag that keeps Beta out. Once it is
    // set, a single step completes the load.
    Step(4);
    EXPECT_FLOAT_EQ(held->progress(), 0.9f);
    EXPECT_EQ(GameObject::Find("BetaRoot"), nullptr);
    held->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(held->isDone());
    EXPECT_NE(GameObject::Find("BetaRoot"), nullptr);
}

TEST_F(SceneTest, MissingOrDamagedSceneLogsAndLeavesTheWorld) {
    Load("Alpha");
    for (const char* name : {"Nowhere", "Broken", "../Alpha"}) {
        SCOPED_TRACE(name);
        LogCapture capture;
        // This is a single load, which would replace Alpha, so the failure has to be found before
        // the old scene is taken down. The operation still completes, so code waiting for it does
        // not hang.
        auto op = SceneManager::LoadSceneAsync(name);
        Step(2);
        EXPECT_TRUE(op->isDone());
        EXPECT_TRUE(capture.Contains(std::string("Scene '") + name + "' couldn't be loaded"));
        EXPECT_NE(GameObject::Find("AlphaRoot"), nullptr);
        EXPECT_EQ(SceneNames(), Lines{"Alpha"});
    }
    EXPECT_FALSE(SceneManager::SceneFileExists("Nowhere"));
    EXPECT_TRUE(SceneManager::SceneFileExists("Beta"));
}

}  // namespace
