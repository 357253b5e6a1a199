/*
 * Other threads append to one shared vector under a mutex, and DeliverPending empties that vector
 * in one step, then looks up each receiver by name and invokes it. Names are resolved at delivery,
 * not when posting, so a receiver may be created in between. The vector and its mutex are
 * function-local statics, built on first use.
 */
#include "engine/MessageQueue.h"

#include <mutex>
#include <vector>

#include "engine/Log.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {
struct Message {
    std::string object, method, text;
};
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::vector<Message>& Queue() {
    static std::vector<Message> q;
    return q;
}
}  // namespace

void MessageQueue::Post(std::string objectName, std::string methodName, std::string text) {
    std::lock_guard lock(Mutex());
    Queue().push_back({std::move(objectName), std::move(methodName), std::move(text)});
}

size_t MessageQueue::pendingCount() {
    std::lock_guard lock(Mutex());
    return Queue().size();
}

void MessageQueue::Clear() {
    std::lock_guard lock(Mutex());
    Queue().clear();
}

void MessageQueue::DeliverPending() {
    std::vector<Message> batch;
    {
        std::lock_guard lock(Mutex());
        // Swapping empties the queue and lets handlers run unlocked; a handler that posts would
        // otherwise block on this non-recursive mutex. Its message waits for the next call.
        batch.swap(Queue());
    }
    for (auto& m : batch) {
        Component* target = nullptr;
        const MethodInfo* method = nullptr;
        bool named = false;
        GameObject::ForEach(
            [&](GameObject* go) {
                if (go->name() != m.object) return true;
                named = true;
                // A namesake without a suitable method does not end the search, so a second object
                // of that name can still receive the text.
                for (auto& c : go->components())
                    if (const MethodInfo* mi = TypeRegistry::FindMethod(c.get(), m.method); mi && mi->takesText) {
                        target = c.get();
                        method = mi;
                        return false;
                    }
                return true;
            },
            false);
        if (!named) {
            Log::Warning("SendMessage {0} has no receiver: no active object named \"{1}\"", m.method, m.object);
            continue;
        }
        if (!target) {
            Log::Warning("SendMessage {0} has no receiver on \"{1}\"", m.method, m.object);
            continue;
        }
        method->invoke(target, MethodArg(m.text));
    }
}

}  // namespace engine
