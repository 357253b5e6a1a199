#pragma once
// Routines: resumable per-frame functions hosted by a component (C++20 coroutines).
//
//   engine::Routine Blink(Image* img) {
//       for (;;) { img->enabled = !img->enabled; co_await engine::WaitSeconds{0.5f}; }
//   }
//   RoutineHandle h = component->StartRoutine(Blink(img));
//
// A routine runs synchronously up to its first wait when it is started. Waits resume in the
// routine pass of the frame loop (after OnFrame), end-of-frame waits after rendering. Every wait
// lasts at least until the next frame. A routine ends when it returns, when it is stopped, or when
// its host component's object is deactivated or destroyed. Awaiting another Routine starts it at
// once as a child and resumes the parent as soon as the child ends.
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Component;

struct WaitNextFrame {};
struct WaitEndOfFrame {};
struct WaitSeconds {
    float seconds;
};  // game (scaled) time: stops while the time scale is 0
struct WaitSecondsRealtime {
    float seconds;
};
// Predicate waits own their predicate through a pointer that a second destruction finds
// empty: g++ 12 destroys temporaries of a co_await expression twice. For the same reason a
// predicate written inline in a co_await must capture by reference or pointer only
// ([this], [&x]); a predicate that owns values goes into a named local first:
//   auto ready = [name = std::string(n)] { return Find(name) != nullptr; };
//   co_await engine::WaitUntil{ready};
class PredicateWait {
public:
    template <class F>
        requires std::is_invocable_r_v<bool, F&>
    PredicateWait(F&& f) : fn_(new std::function<bool()>(std::forward<F>(f))) {}
    PredicateWait(const PredicateWait& o) : fn_(o.fn_ ? new std::function<bool()>(*o.fn_) : nullptr) {}
    PredicateWait& operator=(const PredicateWait&) = delete;
    ~PredicateWait() {
        std::function<bool()>* p = fn_;
        fn_ = nullptr;
        delete p;
    }
    std::function<bool()> predicate() const { return fn_ ? *fn_ : std::function<bool()>(); }

private:
    std::function<bool()>* volatile fn_;
};
struct WaitUntil : PredicateWait {
    using PredicateWait::PredicateWait;
};
struct WaitWhile : PredicateWait {
    using PredicateWait::PredicateWait;
};

namespace detail {
struct RoutineState;
}

// Handle to a started routine; empty when it could not start.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    bool running() const;
    explicit operator bool() const { return valid(); }
    const std::shared_ptr<detail::RoutineState>& state() const { return state_; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    std::shared_ptr<detail::RoutineState> state_;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        detail::RoutineState* state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        detail::RoutineState* parent;
        std::shared_ptr<detail::RoutineState> child;
        bool await_ready() const noexcept;
        bool await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::shared_ptr<detail::RoutineState> state;
        promise_type();
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(WaitNextFrame);
        WaitAwaiter await_transform(WaitEndOfFrame);
        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitSecondsRealtime w);
        WaitAwaiter await_transform(const WaitUntil& w);
        WaitAwaiter await_transform(const WaitWhile& w);
        WaitAwaiter await_transform(RoutineHandle other);
        ChildAwaiter await_transform(Routine child);
    };

    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace engine
