#pragma once
// The base of every engine object and liveness-checked references to it.
//
// Every engine object owns a shared LifeToken. A Ref holds the token and the pointer; once the
// object is destroyed the token is marked dead and the Ref tests false, so a stale reference can
// never reach freed memory. A dead Ref compares equal to nullptr, like the engine the game was
// written for.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    // False once the object has been destroyed (the end-of-frame removal or an immediate one).
    bool IsAlive() const { return token_->alive; }
    // True between a deferred Destroy and the end of the frame that carries it out.
    bool IsDestroyPending() const { return destroyPending_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // Runs once when the object is destroyed (after its removal callbacks); used by subscriptions
    // whose lifetime ends with their owner.
    void AddDestroyHook(std::function<void()> hook) { destroyHooks_.push_back(std::move(hook)); }

protected:
    Object();

private:
    friend class World;
    std::shared_ptr<LifeToken> token_;
    int instanceId_;
    bool destroyPending_ = false;
    std::vector<std::function<void()>> destroyHooks_;
};

[[noreturn]] void DeadReferenceAccess();

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : token_(object ? static_cast<const Object*>(object)->lifeToken() : nullptr), ptr_(object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : token_(other.token()), ptr_(other.raw()) {}

    T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    bool alive() const { return token_ && token_->alive; }
    explicit operator bool() const { return alive(); }
    operator T*() const { return get(); }
    T* operator->() const {
        T* p = get();
        if (!p) DeadReferenceAccess();
        return p;
    }
    T& operator*() const { return *operator->(); }
    void reset() {
        token_.reset();
        ptr_ = nullptr;
    }

    // Raw parts, for conversions and remapping; the pointer may dangle when !alive().
    const std::shared_ptr<LifeToken>& token() const { return token_; }
    T* raw() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

// Downcast keeping the liveness token; empty when the object is dead or of another type.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

// Destroy a scene object (with its children) or a component at the end of the current frame,
// or after `delay` seconds of game time. Until then searches still find it.
void Destroy(Object* object, float delay = 0.0f);
// Destroy now, running the removal callbacks before returning.
void DestroyImmediate(Object* object);
template <class T>
void Destroy(const Ref<T>& r, float delay = 0.0f) {
    if (T* p = r.get()) Destroy(static_cast<Object*>(p), delay);
}

}  // namespace engine
