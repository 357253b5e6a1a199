#pragma once
// Per-frame value watches: read a value every frame (in the routine pass) and act on a change.
// The watch emits the current value at once, then each change; it ends when its owner is
// destroyed (not when the owner is deactivated) or when the subscription is disposed.
#include <functional>
#include <memory>

#include "engine/Reactive.h"

namespace engine {

class Object;

// Calls fn every frame until `owner` is destroyed or the subscription is disposed.
Subscription EveryFrame(Object* owner, std::function<void()> fn);

template <class T>
Subscription Watch(Object* owner, std::function<T()> read, std::function<void(const T&)> onChange) {
    auto last = std::make_shared<T>(read());
    onChange(*last);
    return EveryFrame(owner, [read = std::move(read), onChange = std::move(onChange), last] {
        T now = read();
        if (now == *last) return;
        *last = now;
        onChange(now);
    });
}

}  // namespace engine
