/*
 * Finds out whether the device is really online by combining the platform's reachability with a
 * timed web request. StartCheck settles the offline case itself and otherwise starts PingRoutine
 * on the host, which polls the request each frame and hands its result to State::Finish. The
 * checker and the routine share State and Probe through shared pointers, so the routine can
 * outlive the checker. Callers poll IsDone and then read Connection.
 */
#include "services/InternetChecker.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "platform/Reachability.h"
#include "platform/WebRequest.h"

namespace BattleGame {

using EConnection = InternetChecker::EConnection;

struct InternetChecker::Probe {
    std::unique_ptr<platform::IWebRequest> request;
    // Set once its result is written or it was given up; nothing more happens after that.
    bool finished = false;

    void GiveUp() {
        // Ends the probe without recording a result; whoever needs one must still call
        // State::Finish.
        finished = true;
        if (request) request->Dispose();
    }
};

struct InternetChecker::State {
    bool isDone = false;
    EConnection connection = EConnection::None;
    std::shared_ptr<Probe> running;

    void Finish(const std::shared_ptr<Probe>& probe, EConnection result) {
        probe->finished = true;
        // Only the probe now registered may write a result, so a late one from a replaced probe
        // cannot overwrite the state of its successor.
        if (running != probe) return;
        running.reset();
        connection = result;
        isDone = true;
    }
};

namespace {

// Lives in the routine's frame: a routine that ends without a result (its host went) still
// closes the connection and reports offline.
struct ProbeGuard {
    std::shared_ptr<InternetChecker::State> state;
    std::shared_ptr<InternetChecker::Probe> probe;
    ~ProbeGuard() {
        // On a normal end Finish has already set the flag, and the guard then does nothing.
        if (probe->finished) return;
        engine::Log::Warning("Ping test stopped with its host, connection Unavailable");
        probe->GiveUp();
        state->Finish(probe, EConnection::Unavailable);
    }
};

engine::Routine PingRoutine(std::shared_ptr<InternetChecker::State> state,
                            std::shared_ptr<InternetChecker::Probe> probe, EConnection connection) {
    ProbeGuard guard{state, probe};
    engine::Log::Info("Trying ping test... {0}", ToString(connection));
    probe->request = platform::WebClient::Installed()->Get(InternetChecker::ADDRESS_PINGTEST());
    float elapsed = 0.0f;
    // The limit is checked between frames. With frames of 0.5 seconds, elapsed reaches 3.0 after
    // six waits and the loop ends with the request not done.
    while (!probe->request->IsDone() && elapsed < InternetChecker::kPingTimeout) {
        co_await engine::WaitNextFrame{};
        // This test must come directly after the wait, before the request is used again, because
        // giving up has disposed it.
        if (probe->finished) co_return;  // given up by a newer probe or the checker
        elapsed += engine::Time::unscaledDeltaTime();
    }
    // Success reports the kind of network seen when the check started; a timeout or an error
    // replaces it with Unavailable.
    EConnection result = connection;
    if (!probe->request->IsDone()) {
        probe->GiveUp();
        result = EConnection::Unavailable;
    } else if (std::string error = probe->request->Error(); !error.empty()) {
        engine::Log::Warning(engine::ForLog(error));
        result = EConnection::Unavailable;
    }
    state->Finish(probe, result);
}

}  // namespace

const char* ToString(EConnection connection) {
    switch (connection) {
        case EConnection::DataNetwork:
            return "DataNetwork";
        case EConnection::LocalAreaNetwork:
            return "LocalAreaNetwork";
        case EConnection::Unavailable:
            return "Unavailable";
        case EConnection::None:
            return "None";
    }
    return "None";
}

InternetChecker::InternetChecker() : state_(std::make_shared<State>()) {}

InternetChecker::~InternetChecker() {
    // The routine may still be suspended on its host. Marking the probe finished makes it leave at
    // its next resume without writing a result.
    if (state_->running) state_->running->GiveUp();
    state_->running.reset();
}

EConnection InternetChecker::GetCurrentConnection() {
    switch (platform::Reachability::Current()) {
        case platform::NetworkReachability::ReachableViaLocalAreaNetwork:
            return EConnection::LocalAreaNetwork;
        case platform::NetworkReachability::ReachableViaCarrierDataNetwork:
            return EConnection::DataNetwork;
        case platform::NetworkReachability::NotReachable:
            break;
    }
    return EConnection::Unavailable;
}

std::string InternetChecker::ADDRESS_PINGTEST() { return platform::Reachability::Installed()->ProbeUrl(); }

void InternetChecker::StartCheck(engine::Component* host) {
    if (state_->running) {
        engine::Log::Warning("Ping test started again, the earlier one is given up");
        state_->running->GiveUp();
        state_->running.reset();
    }
    // The old result is cleared before the early exits below, each of which then sets a complete
    // result of its own.
    state_->connection = EConnection::None;
    state_->isDone = false;
    const EConnection current = GetCurrentConnection();
    if (current == EConnection::Unavailable) {
        state_->connection = EConnection::Unavailable;
        state_->isDone = true;
        return;
    }
    if (!host) {
        engine::Log::Error("InternetChecker.StartCheck : no host, connection Unavailable");
        state_->connection = EConnection::Unavailable;
        state_->isDone = true;
        return;
    }
    auto probe = std::make_shared<Probe>();
    // Registered before the routine starts, because Finish discards the result of a probe that is
    // not registered, even one that ends within StartRoutine.
    state_->running = probe;
    // An inactive host cannot run it (logged by the engine); the routine body never ran.
    if (!host->StartRoutine(PingRoutine(state_, probe, current)) && !probe->finished)
        state_->Finish(probe, EConnection::Unavailable);
}

// Resets the result only. A probe still running stays registered and can set the result
// afterwards.
void InternetChecker::Clear() {
    state_->isDone = false;
    state_->connection = EConnection::None;
}

bool InternetChecker::IsDone() const { return state_->isDone; }

EConnection InternetChecker::Connection() const { return state_->connection; }

}  // namespace BattleGame
