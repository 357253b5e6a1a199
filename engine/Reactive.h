#pragma once
// Events, reactive values and subscriptions.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Object;
class Component;
struct LifeToken;

// A handle to a listener registration. Copies share one registration; dropping a Subscription
// does not end it, Dispose does (or the owner's destruction, after AddTo).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> dispose) : state_(std::make_shared<State>()) {
        state_->dispose = std::move(dispose);
    }
    void Dispose() {
        if (!state_ || !state_->active) return;
        state_->active = false;
        auto fn = std::move(state_->dispose);
        if (fn) fn();
    }
    bool active() const { return state_ && state_->active; }
    // Ends the subscription when `owner` is destroyed (not when it is deactivated).
    Subscription& AddTo(Object* owner);

private:
    struct State {
        std::function<void()> dispose;
        bool active = true;
    };
    std::shared_ptr<State> state_;
};

// An event with listeners added in code and listeners bound by data files, kept apart:
// RemoveAllListeners leaves the bound ones. Bound listeners run first, then code listeners in
// the order they were added. Listeners may add or remove listeners while the event runs; the
// change takes effect from the next Invoke.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn) {
        int id = ++core_->nextId;
        core_->listeners.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) { Erase(core_->listeners, id); }
    void RemoveAllListeners() { core_->listeners.clear(); }
    Subscription Subscribe(Listener fn) {
        int id = AddListener(std::move(fn));
        std::weak_ptr<Core> weak = core_;
        return Subscription([weak, id] {
            if (auto c = weak.lock()) Erase(c->listeners, id);
        });
    }

    // A bound call to a method of a component; skipped once the component is destroyed.
    struct PersistentCall {
        std::shared_ptr<LifeToken> token;
        Component* target = nullptr;
        std::function<void(Component*, Args...)> call;
    };
    void AddPersistentCall(PersistentCall pc) { core_->persistent.push_back(std::move(pc)); }
    void RemovePersistentCalls() { core_->persistent.clear(); }
    size_t persistentCallCount() const { return core_->persistent.size(); }
    size_t listenerCount() const { return core_->listeners.size(); }
    // Points bound calls at other targets (used when a hierarchy is cloned).
    void RemapPersistentCalls(const std::function<Component*(Component*)>& map);

    Event() = default;
    // Copies carry the bound calls only; code listeners belong to the original.
    Event(const Event& o) { core_->persistent = o.core_->persistent; }
    Event& operator=(const Event& o) {
        if (this != &o) {
            core_ = std::make_shared<Core>();
            core_->persistent = o.core_->persistent;
        }
        return *this;
    }

    void Invoke(Args... args) const;

private:
    struct Core {
        int nextId = 0;
        std::vector<PersistentCall> persistent;
        std::vector<std::pair<int, Listener>> listeners;
    };
    static void Erase(std::vector<std::pair<int, Listener>>& v, int id) {
        v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
    }
    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

// Defined here rather than inline so that LifeToken is complete where Invoke is instantiated.
bool IsTokenAlive(const std::shared_ptr<LifeToken>& token);
Component* RemapTarget(Component* target, std::shared_ptr<LifeToken>& token,
                       const std::function<Component*(Component*)>& map);

template <class... Args>
void Event<Args...>::Invoke(Args... args) const {
    auto core = core_;  // a listener may destroy the event's owner
    auto persistent = core->persistent;
    auto listeners = core->listeners;
    for (auto& pc : persistent)
        if (pc.call && IsTokenAlive(pc.token)) pc.call(pc.target, args...);
    for (auto& [id, fn] : listeners)
        if (fn) fn(args...);
}

template <class... Args>
void Event<Args...>::RemapPersistentCalls(const std::function<Component*(Component*)>& map) {
    for (auto& pc : core_->persistent) pc.target = RemapTarget(pc.target, pc.token, map);
}

// A value that notifies its subscribers: subscribing emits the current value at once, then every
// change. Writing an equal value does not notify; SetAndForceNotify always does.
template <class T>
class Reactive {
public:
    Reactive() = default;
    explicit Reactive(T initial) { core_->value = std::move(initial); }
    Reactive(const Reactive&) = delete;
    Reactive& operator=(const Reactive&) = delete;

    const T& value() const { return core_->value; }
    operator const T&() const { return core_->value; }
    void Set(const T& v) {
        if (core_->value == v) return;
        SetAndForceNotify(v);
    }
    Reactive& operator=(const T& v) {
        Set(v);
        return *this;
    }
    void SetAndForceNotify(const T& v) {
        auto core = core_;
        core->value = v;
        auto subs = core->subscribers;
        for (auto& [id, fn] : subs)
            if (fn) fn(core->value);
    }
    Subscription Subscribe(std::function<void(const T&)> fn) {
        int id = ++core_->nextId;
        core_->subscribers.push_back({id, fn});
        std::weak_ptr<Core> weak = core_;
        Subscription s([weak, id] {
            if (auto c = weak.lock())
                c->subscribers.erase(std::remove_if(c->subscribers.begin(), c->subscribers.end(),
                                                    [id](auto& p) { return p.first == id; }),
                                     c->subscribers.end());
        });
        fn(core_->value);
        return s;
    }
    size_t subscriberCount() const { return core_->subscribers.size(); }

private:
    struct Core {
        T value{};
        int nextId = 0;
        std::vector<std::pair<int, std::function<void(const T&)>>> subscribers;
    };
    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace engine
