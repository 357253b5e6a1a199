// Reactive values, events with code and bound listeners, and subscriptions tied to an owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Reactive.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Lines;

TEST(ReactiveValueTest, NotifiesCurrentValueThenChanges) {
    Reactive<int> gold(5);
    std::vector<int> seen;
    // Subscribe calls the subscriber at once with the current value, which is why seen holds 5
    // before any change.
    Subscription s = gold.Subscribe([&](const int& v) { seen.push_back(v); });
    EXPECT_EQ(seen, std::vector<int>{5});
    gold = 5;  // equal: quiet
    gold.Set(7);
    gold.Set(7);
    // Skips the equality test, so it adds the second 7; the two Set(7) calls before it add just
    // one between them.
    gold.SetAndForceNotify(7);
    EXPECT_EQ(seen, (std::vector<int>{5, 7, 7}));
    EXPECT_EQ(gold.value(), 7);

    // Copies of a subscription share it; dropping one does not end it.
    {
        Subscription copy = s;
    }
    gold = 8;
    s.Dispose();
    gold = 9;
    // Disposing twice is allowed; the second call finds nothing left to end.
    s.Dispose();
    EXPECT_EQ(seen, (std::vector<int>{5, 7, 7, 8}));
    EXPECT_EQ(gold.subscriberCount(), 0u);
}

TEST(ReactiveValueTest, SubscriberMayUnsubscribeWhileNotified) {
    Reactive<std::string> name;
    Lines seen;
    // Declared before the Subscribe call so that the lambda can refer to it. The lambda already
    // runs inside that call, before the assignment, but with an empty string, so the test for "b"
    // keeps it from disposing a handle that is not set yet.
    Subscription first;
    first = name.Subscribe([&](const std::string& v) {
        seen.push_back("first " + v);
        if (v == "b") first.Dispose();
    });
    Subscription second = name.Subscribe([&](const std::string& v) { seen.push_back("second " + v); });
    name = "b";
    name = "c";
    // "second b" shows that a subscriber leaving in the middle of a notification does not make the
    // next one miss it.
    EXPECT_EQ(seen, (Lines{"first ", "second ", "first b", "second b", "second c"}));
}

using EventTest = EngineTest;

TEST_F(EventTest, BoundCallsRunFirstAndSurviveRemoveAllListeners) {
    Lines calls;
    GameObject* go = Make("Target");
    auto* target = go->AddComponent<enginetest::QuietProbe>();
    Event<int> event;
    event.AddListener([&](int v) { calls.push_back("code " + std::to_string(v)); });
    Event<int>::PersistentCall bound;
    // The raw target pointer cannot tell whether the component still exists; the token taken from
    // it is what lets Invoke skip a dead target.
    bound.token = target->lifeToken();
    bound.target = target;
    bound.call = [&](Component* c, int v) { calls.push_back("bound " + c->name() + " " + std::to_string(v)); };
    event.AddPersistentCall(bound);
    int removable = event.AddListener([&](int) { calls.push_back("removed"); });
    event.RemoveListener(removable);

    event.Invoke(1);
    // The bound call was added after the code listener and still runs before it.
    EXPECT_EQ(calls, (Lines{"bound Target 1", "code 1"}));

    event.RemoveAllListeners();
    event.Invoke(2);
    EXPECT_EQ(calls.back(), "bound Target 2");
    EXPECT_EQ(event.persistentCallCount(), 1u);
    EXPECT_EQ(event.listenerCount(), 0u);

    // A copy carries the bound calls only.
    event.AddListener([&](int) { calls.push_back("original only"); });
    Event<int> copy = event;
    calls.clear();
    copy.Invoke(3);
    EXPECT_EQ(calls, Lines{"bound Target 3"});

    // A bound call to a destroyed component is skipped.
    DestroyImmediate(go);
    calls.clear();
    event.Invoke(4);
    // The "code" listener went with RemoveAllListeners, so the one listener added since is all
    // that is left to run.
    EXPECT_EQ(calls, Lines{"original only"});
}

TEST_F(EventTest, ListenersAddedOrRemovedDuringInvokeApplyNextTime) {
    Event<> event;
    Lines calls;
    // Captured by reference, because the id is known only after the first listener has been added;
    // Invoke reads the final value.
    int second = 0;
    event.AddListener([&] {
        calls.push_back("first");
        event.AddListener([&] { calls.push_back("added"); });
        event.RemoveListener(second);
    });
    second = event.AddListener([&] { calls.push_back("second"); });
    event.Invoke();
    // The set of calls is fixed when Invoke starts: "second" still runs although it was just
    // removed, and "added" has to wait for another Invoke.
    EXPECT_EQ(calls, (Lines{"first", "second"}));
}

TEST_F(EventTest, SubscriptionAddedToAnOwnerEndsWithItsDestruction) {
    Event<> event;
    Reactive<int> value(0);
    int eventCalls = 0, valueCalls = 0;
    GameObject* owner = Make("Owner");
    auto* comp = owner->AddComponent<enginetest::QuietProbe>();
    Subscription onObject = event.Subscribe([&] { ++eventCalls; });
    // AddTo takes a game object here and a component on the next line; both ways must end with the
    // object.
    onObject.AddTo(owner);
    value.Subscribe([&](const int&) { ++valueCalls; }).AddTo(comp);

    owner->SetActive(false);  // deactivation keeps them
    event.Invoke();
    value = 1;
    EXPECT_EQ(eventCalls, 1);
    // One call came from Subscribe itself and one from the change to 1.
    EXPECT_EQ(valueCalls, 2);

    Destroy(owner);
    event.Invoke();  // still there until the frame ends
    EXPECT_EQ(eventCalls, 2);
    // The deferred destroy is carried out in this frame and ends both subscriptions, so the counts
    // below stay at 2.
    Step();
    event.Invoke();
    value = 2;
    EXPECT_EQ(eventCalls, 2);
    EXPECT_EQ(valueCalls, 2);
    EXPECT_FALSE(onObject.active());
    EXPECT_EQ(event.listenerCount(), 0u);
    EXPECT_EQ(value.subscriberCount(), 0u);

    // An owner that is already gone, or none, leaves the subscription alone.
    Subscription loose = event.Subscribe([&] { ++eventCalls; });
    loose.AddTo(nullptr);
    event.Invoke();
    EXPECT_EQ(eventCalls, 3);
}

TEST_F(EventTest, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        Event<> event;
        s = event.Subscribe([] {});
    }
    // The event is gone by now, so Dispose must not reach into it through the subscription.
    s.Dispose();
    EXPECT_FALSE(s.active());
}

}  // namespace
