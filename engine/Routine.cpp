// Routines, delayed calls and per-frame watches.
#include "engine/Routine.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Watch.h"
#include "engine/World.h"

namespace engine {

using detail::RoutineState;
using Wait = RoutineState::Wait;

bool RoutineHandle::running() const { return state_ && !state_->done && !state_->stopped; }

// The state is shared and lives apart from the coroutine frame, so a RoutineHandle can still be
// asked after the frame is gone.
Routine::promise_type::promise_type() : state(std::make_shared<RoutineState>()) {}

// The coroutine then goes on to final_suspend, so a routine that threw ends like one that
// returned, and a waiting parent resumes.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine failed: {0}", std::string(e.what()));
    } catch (...) {
        Log::Error("Routine failed with an unknown error");
    }
}

namespace {
// Runs before the coroutine suspends. The frame number lets Due refuse to end the wait in the
// frame that set it.
Routine::WaitAwaiter SetWait(RoutineState* s, Wait w) {
    s->wait = w;
    s->frame = Time::frameCount();
    return {s};
}
}  // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitNextFrame) { return SetWait(state.get(), Wait::NextFrame); }
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitEndOfFrame) {
    return SetWait(state.get(), Wait::EndOfFrame);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    // A deadline, not a countdown: 0.5 s asked for at time 10 ends in the first pass with time >=
    // 10.5.
    state->until = static_cast<double>(Time::time()) + w.seconds;
    return SetWait(state.get(), Wait::Seconds);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSecondsRealtime w) {
    state->until = Time::realtimeSinceStartup() + w.seconds;
    return SetWait(state.get(), Wait::Realtime);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(const WaitUntil& w) {
    state->predicate = w.predicate();
    return SetWait(state.get(), Wait::Until);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(const WaitWhile& w) {
    state->predicate = w.predicate();
    return SetWait(state.get(), Wait::While);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(RoutineHandle other) {
    state->other = other.state();
    return SetWait(state.get(), Wait::Other);
}
Routine::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    // Without Release the parameter's destructor would destroy the child's frame. The child takes
    // over the host, so the host's destruction stops it too.
    Handle h = child.Release();
    std::shared_ptr<RoutineState> cs = h ? h.promise().state : nullptr;
    if (cs) {
        cs->handle = h;
        cs->host = state->host;
        cs->hostToken = state->hostToken;
    }
    return {state.get(), cs};
}

bool Routine::ChildAwaiter::await_ready() const noexcept { return !child; }

// Runs the child to its first wait. If it ended by then, false lets the parent go on without
// suspending. The two are linked after that run, so a child that ends during it finds no parent in
// FinalAwaiter and control comes back here instead of resuming the parent twice.
bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    auto& w = World::Get();
    w.routines.push_back(child);
    ++w.resumeDepth;
    child->handle.resume();
    --w.resumeDepth;
    if (child->done || child->stopped) return false;
    parent->wait = Wait::Child;
    parent->other = child;
    child->parent = parent;
    return true;
}

// Ends the routine and passes control straight to a parent still waiting for this very child.
// Returning the handle, rather than calling resume(), keeps chains of routines from nesting on the
// stack. With no such parent, control goes back to whoever resumed this routine.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    RoutineState* s = h.promise().state.get();
    s->done = true;
    RoutineState* p = s->parent;
    s->parent = nullptr;
    if (p && p->wait == Wait::Child && p->other.get() == s && !p->stopped && p->handle) {
        p->wait = Wait::None;
        p->other.reset();
        return p->handle;
    }
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

// After Release handle_ is empty, so this destroys the frame of a routine that was never started.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// ---- hosting on components ----

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsAlive() || !gameObject_->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the game object '{0}' is inactive!", name());
        return {};
    }
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto state = h.promise().state;
    state->handle = h;
    // Host and token must be set before the first resume, as a child awaited in that run copies
    // them.
    state->host = this;
    state->hostToken = lifeToken();
    auto& w = World::Get();
    w.routines.push_back(state);
    ++w.resumeDepth;
    h.resume();
    --w.resumeDepth;
    return RoutineHandle(state);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    // Sets a mark and no more: a routine that stops itself runs on to its next wait, and the
    // passes then skip it.
    if (auto& s = handle.state(); s && s->host == this) s->stopped = true;
}

void Component::StopAllRoutines() { World::StopRoutinesOf(this); }

void Component::Invoke(std::string name, std::function<void()> fn, float delay) {
    auto e = std::make_shared<World::InvokeEntry>(World::InvokeEntry{
        this, lifeToken(), std::move(name), std::move(fn), Time::time() + static_cast<double>(delay), 0, false});
    World::Get().invokes.push_back(std::move(e));
}

void Component::InvokeRepeating(std::string name, std::function<void()> fn, float delay, float interval) {
    auto e = std::make_shared<World::InvokeEntry>(World::InvokeEntry{
        this, lifeToken(), std::move(name), std::move(fn), Time::time() + static_cast<double>(delay), interval, true});
    World::Get().invokes.push_back(std::move(e));
}

void Component::CancelInvoke(std::string_view name) {
    for (auto& e : World::Get().invokes)
        if (e->host == this && e->name == name) e->cancelled = true;
}

void Component::CancelInvoke() { World::CancelInvokesOf(this); }

bool Component::IsInvoking(std::string_view name) const {
    for (auto& e : World::Get().invokes)
        if (e->host == this && !e->cancelled && e->name == name) return true;
    return false;
}

// The watch and the Subscription share the live flag, which Dispose clears. With no living owner
// the returned Subscription is empty and fn is not stored.
Subscription EveryFrame(Object* owner, std::function<void()> fn) {
    if (!owner || !owner->IsAlive()) return {};
    auto live = std::make_shared<bool>(true);
    World::Get().watches.push_back({owner->lifeToken(), std::move(fn), live});
    return Subscription([live] { *live = false; });
}

// ---- the routine passes ----

namespace {
bool Due(const RoutineState& s, int frame, double time, double realtime) {
    if (frame <= s.frame) return false;
    switch (s.wait) {
        case Wait::NextFrame:
            return true;
        case Wait::Seconds:
            return time >= s.until;
        case Wait::Realtime:
            return realtime >= s.until;
        case Wait::Until:
            return s.predicate && s.predicate();
        case Wait::While:
            return !s.predicate || !s.predicate();
        case Wait::Other:
            return !s.other || s.other->done || s.other->stopped;
        // Child waits end in FinalAwaiter, end-of-frame waits in their own pass.
        default:
            return false;
    }
}
}  // namespace

void World::ResumeRoutines() {
    // Routines added during the pass wait for the next one; the second bound covers a list that
    // shrinks meanwhile.
    size_t n = routines.size();
    for (size_t i = 0; i < n && i < routines.size(); ++i) {
        // A copy, not a reference: starting a routine inside resume() can reallocate the vector.
        auto s = routines[i];
        if (s->done || s->stopped || !s->handle) continue;
        if (!IsTokenAlive(s->hostToken)) {
            s->stopped = true;
            continue;
        }
        if (!Due(*s, frameCount, time, realtime)) continue;
        if (s->stopped) continue;  // a predicate may stop it
        // Cleared before resume(), since the routine sets its next wait during that call and
        // clearing later would wipe it.
        s->wait = Wait::None;
        s->predicate = nullptr;
        s->other.reset();
        ++resumeDepth;
        s->handle.resume();
        --resumeDepth;
    }
}

void World::ResumeEndOfFrame() {
    size_t n = routines.size();
    for (size_t i = 0; i < n && i < routines.size(); ++i) {
        auto s = routines[i];
        // The frame number is not checked, so a wait set earlier in the same frame ends in this
        // pass.
        if (s->done || s->stopped || !s->handle || s->wait != Wait::EndOfFrame) continue;
        if (!IsTokenAlive(s->hostToken)) {
            s->stopped = true;
            continue;
        }
        s->wait = Wait::None;
        ++resumeDepth;
        s->handle.resume();
        --resumeDepth;
    }
}

}  // namespace engine
