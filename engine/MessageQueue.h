#pragma once
// The one way into the main thread from other threads: "send text to method M of object N".
// Posted messages are delivered on the main thread at the start of the next frame, to the first
// active object of that name (search order) with a component that registered a method of that
// name taking text. A missing object or method logs a warning and drops the message.
#include <string>

namespace engine {

class MessageQueue {
public:
    static void Post(std::string objectName, std::string methodName, std::string text);  // any thread
    static void DeliverPending();  // main thread; the frame loop calls it
    static size_t pendingCount();
    static void Clear();
};

}  // namespace engine
