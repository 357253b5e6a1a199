#pragma once
// The generic toolkit's helpers that the platform layer uses.
#include <functional>

#include "app/ComponentSingleton.h"

namespace Generic {

class Extension {
public:
    // Hosts routines that belong to no other object; found or created on use, kept across scenes.
    class ExtensionHost : public Generic::ComponentSingleton<ExtensionHost> {};

    // Calls the handler with its arguments only when it is given.
    template <class... A>
    static void SafeInvoke(const std::function<void(A...)>& action, A... args) {
        if (action) action(args...);
    }
    static void SafeInvoke(const std::function<void()>& action) {
        if (action) action();
    }
};

}  // namespace Generic
