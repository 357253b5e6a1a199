// Named messages from other threads, delivered on the main thread between frames.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/MessageQueue.h"
#include "engine/TypeRegistry.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Lines;

class Listener : public Behaviour {
public:
    Lines got;
    std::vector<std::thread::id> threads;
    // Takes the one string that a posted message carries, and notes the running thread so that a
    // test can tell delivery from posting.
    void OnNativeEvent(std::string text) {
        got.push_back(text);
        threads.push_back(std::this_thread::get_id());
    }
    // Registered like OnNativeEvent but without a parameter, so a message with text must not reach
    // it.
    void NoText() { got.push_back("no text"); }
};
class Bystander : public Behaviour {};

class MessageQueueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // C++ cannot look a method up by text, so the names given to Post are registered here
        // beside their member pointers.
        TypeRegistry::Component<Listener>("CoreTest.Listener")
            .Method("OnNativeEvent", &Listener::OnNativeEvent)
            .Method("NoText", &Listener::NoText);
        TypeRegistry::Component<Bystander>("CoreTest.Bystander");
    }
};

TEST_F(MessageQueueTest, PostFromAnotherThreadArrivesOnTheMainThreadNextFrame) {
    // Earlier objects of that name that cannot take it are passed over.
    Make("Plugin", nullptr, false)->AddComponent<Listener>();
    Make("Plugin")->AddComponent<Bystander>();
    GameObject* receiver = Make("Plugin");
    receiver->AddComponent<Bystander>();
    auto* listener = receiver->AddComponent<Listener>();
    // Also able to take the messages, but made after receiver: the first fitting object gets them
    // and this one must stay empty.
    auto* later = Make("Plugin")->AddComponent<Listener>();

    std::thread poster([] {
        for (int i = 0; i < 3; ++i) MessageQueue::Post("Plugin", "OnNativeEvent", "m" + std::to_string(i));
    });
    // Joining first makes the count of 3 certain, and the empty listener then shows that Post
    // itself delivers nothing.
    poster.join();
    EXPECT_EQ(MessageQueue::pendingCount(), 3u);
    EXPECT_TRUE(listener->got.empty());

    Step();
    EXPECT_EQ(listener->got, (Lines{"m0", "m1", "m2"}));
    EXPECT_EQ(listener->threads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
    EXPECT_TRUE(later->got.empty());
    EXPECT_EQ(MessageQueue::pendingCount(), 0u);
}

TEST_F(MessageQueueTest, UndeliverableMessagesWarnAndDrop) {
    // Active and able to take text, so a message delivered in spite of its bad name would show up
    // in got.
    auto* listener = Make("Plugin")->AddComponent<Listener>();
    Make("Sleeper", nullptr, false)->AddComponent<Listener>();
    struct Case {
        const char* object;
        const char* method;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"Nobody", "OnNativeEvent", "no active object named \"Nobody\""},
        {"Sleeper", "OnNativeEvent", "no active object named \"Sleeper\""},
        {"Plugin", "Missing", "SendMessage Missing has no receiver on \"Plugin\""},
        {"Plugin", "NoText", "SendMessage NoText has no receiver on \"Plugin\""},  // takes no text
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.warning);
        LogCapture capture;
        MessageQueue::Post(tc.object, tc.method, "x");
        Step();
        EXPECT_TRUE(capture.Contains(tc.warning));
        EXPECT_EQ(MessageQueue::pendingCount(), 0u);
        // A second frame gives a retry its chance: a message still held would warn again and raise
        // the count to 2.
        Step();
        EXPECT_EQ(capture.Count("SendMessage"), 1) << "dropped, not retried";
    }
    EXPECT_TRUE(listener->got.empty());
}

TEST_F(MessageQueueTest, ShutdownDropsPendingMessages) {
    MessageQueue::Post("Plugin", "OnNativeEvent", "stale");
    // No frame has run, so the message is still queued when the engine stops. The listener made
    // after Init fits its name and method, and would receive "stale" if the queue outlived the
    // restart.
    Engine::Shutdown();
    Engine::Init({std::filesystem::path(BATTLEGAME_TEST_DATA_DIR) / "engine", dataDir_});
    auto* listener = Make("Plugin")->AddComponent<Listener>();
    Step();
    EXPECT_TRUE(listener->got.empty());
}

}  // namespace
