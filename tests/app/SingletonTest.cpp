/*
 * Runs ComponentSingleton probes inside a live engine and checks which instance is stored, which
 * duplicates survive and when they go. The fixture starts the engine before each test and shuts it
 * down after. Duplicate objects are not removed at once: the tests call EndFrame to step the
 * engine, then look at what is left. The BattleGame probe tolerates duplicates unless its flag is
 * set, while the Generic one removes them on creation. The last test covers SafeInvoke with plain
 * callbacks.
 */
#include <gtest/gtest.h>

#include "app/ComponentSingleton.h"
#include "app/Extension.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace BattleGame {
struct ProbeSingleton : ComponentSingleton<ProbeSingleton> {
    int value = 0;
};
}  // namespace BattleGame

namespace Generic {
// The base name is looked up from inside Generic, so moving this probe to another namespace could
// change which singleton rules it gets.
struct ProbeManager : ComponentSingleton<ProbeManager> {};
}  // namespace Generic

namespace {

using BattleGame::ProbeSingleton;
using engine::GameObject;
using engine::Ref;

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Init(); }
    void TearDown() override { engine::Engine::Shutdown(); }
    // Steps one frame of a sixtieth of a second, which carries out the removals queued during the
    // test.
    static void EndFrame() { engine::Engine::Step(1.0f / 60.0f); }
};

TEST_F(SingletonTest, InstanceCreatesANamedObjectWhenNoneExistsAndKeepsIt) {
    ProbeSingleton* first = ProbeSingleton::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "BattleGame.ProbeSingleton");
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(ProbeSingleton::Instance(), first);
    EXPECT_TRUE(first->gameObject()->scene().isPersistentArea());
}

TEST_F(SingletonTest, DuplicatesWithoutWakeOnInstanceAreToleratedAndTheFirstIsStored) {
    GameObject* a = GameObject::Create("A");
    auto* pa = a->AddComponent<ProbeSingleton>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<ProbeSingleton>();
    engine::LogCapture log;
    // Neither probe has wakeOnInstance set, so the lookup logs the count of 2, stores A's
    // component as the first found, and removes nothing.
    EXPECT_EQ(ProbeSingleton::Instance(), pa);
    EXPECT_TRUE(log.Contains("0: ComponentSingleton is not single! Type[BattleGame.ProbeSingleton] Count[2]"));
    EXPECT_TRUE(log.Contains("0: instances.Length > 0, instances[0]:A"));
    EndFrame();
    EXPECT_TRUE(a->IsAlive());
    EXPECT_TRUE(b->IsAlive());
}

TEST_F(SingletonTest, WakeOnInstanceRemovesEveryOtherObject) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<ProbeSingleton>();
    GameObject* b = GameObject::Create("B");
    // Being inactive holds the creation callback back; on an active object it would run inside
    // AddComponent, before the flag could be set.
    b->SetActive(false);
    b->AddComponent<ProbeSingleton>()->wakeOnInstance = true;
    // A Ref turns false once its object is destroyed, so it can be tested after the frame, where a
    // raw pointer could not.
    Ref<GameObject> ra(a), rb(b);
    engine::LogCapture log;
    b->SetActive(true);  // runs the creation callback with the flag set
    EXPECT_TRUE(log.Contains("2: ComponentSingleton is not single! Type[BattleGame.ProbeSingleton] Count[2], "
                             "Remove other objects except first one.[A != B]"));
    EXPECT_TRUE(rb);  // removal waits for the end of the frame
    EndFrame();
    EXPECT_TRUE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(ProbeSingleton::Instance()->gameObject(), a);
}

TEST_F(SingletonTest, CleanDirtyInstanceWithNothingStoredDoesNothing) {
    GameObject::Create("A")->AddComponent<ProbeSingleton>();
    auto* b = GameObject::Create("B")->AddComponent<ProbeSingleton>();
    // No Instance call has stored anything yet, so there is no object to keep and both stay.
    b->CleanDirtyInstance();
    EndFrame();
    EXPECT_EQ(engine::FindObjectsOfType<ProbeSingleton>().size(), 2u);
    // Once stored, it sweeps the others away.
    ProbeSingleton* stored = ProbeSingleton::Instance();
    stored->CleanDirtyInstance();
    EndFrame();
    auto left = engine::FindObjectsOfType<ProbeSingleton>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front(), stored);
}

TEST_F(SingletonTest, DestroyedInstanceCountsAsAbsent) {
    ProbeSingleton* first = ProbeSingleton::Instance();
    // After this, first must not be dereferenced. Its address is not compared with second either,
    // since a new object may reuse the memory.
    engine::DestroyImmediate(first->gameObject());
    ProbeSingleton* second = ProbeSingleton::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAlive());
}

TEST_F(SingletonTest, GenericSecondInstanceRemovesItselfAndTheFirstRuns) {
    auto* first = Generic::ProbeManager::Instance();
    engine::LogCapture log;
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<Generic::ProbeManager>();
    Ref<GameObject> rs(second);
    // The message is there before EndFrame because the check runs during AddComponent; only the
    // removal waits.
    EXPECT_TRUE(log.Contains("ComponentSingleton is not single! Type[Generic.ProbeManager] Count[2]"));
    EndFrame();
    EXPECT_FALSE(rs);
    EXPECT_TRUE(first->IsAlive());
    EXPECT_EQ(Generic::ProbeManager::Instance(), first);
}

TEST_F(SingletonTest, GenericObjectsActivatedTogetherKeepTheFirstOne) {
    // Objects that come up in one activation (as in one scene load) all see each other; the
    // first one found survives and the rest are removed.
    GameObject* scene = GameObject::Create("Scene");
    // An inactive parent holds back the creation callbacks of all three children until they are
    // released together.
    scene->SetActive(false);
    GameObject* m1 = GameObject::Create("M1");
    GameObject* m2 = GameObject::Create("M2");
    GameObject* m3 = GameObject::Create("M3");
    for (GameObject* m : {m1, m2, m3}) {
        m->transform()->SetParent(scene->transform());
        m->AddComponent<Generic::ProbeManager>();
    }
    scene->SetActive(true);
    EndFrame();
    auto left = engine::FindObjectsOfType<Generic::ProbeManager>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front()->gameObject()->name(), "M1");
    EXPECT_EQ(Generic::ProbeManager::Instance(), left.front());
}

TEST_F(SingletonTest, SafeInvokeSkipsAMissingHandlerAndRunsAGivenOneOnce) {
    int calls = 0, got = 0;
    // Calling an empty std::function directly would throw std::bad_function_call.
    Generic::Extension::SafeInvoke(std::function<void()>());
    Generic::Extension::SafeInvoke(std::function<void(int)>(), 3);
    Generic::Extension::SafeInvoke(std::function<void(int)>([&](int v) {
                                       ++calls;
                                       got = v;
                                   }),
                                   7);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, 7);
}

}  // namespace
