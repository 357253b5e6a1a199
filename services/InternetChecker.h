#pragma once
// The device's network reachability as a small enumeration (Unavailable means offline), and a
// connectivity probe: a timed web GET run as a routine on a scene component.
//
// Main thread only. One probe at a time: a new StartCheck gives up the one still running.
#include <memory>
#include <string>

#include "app/StartupServices.h"

namespace engine {
class Component;
}

namespace BattleGame {

class InternetChecker : public INetworkCheck {
public:
    enum class EConnection { DataNetwork = 0, LocalAreaNetwork = 1, Unavailable = 2, None = 3 };

    // Wall-clock seconds a probe may take; unscaled, so a paused game still ends it.
    static constexpr float kPingTimeout = 3.0f;

    InternetChecker();
    // Gives up a probe still running (its connection is closed).
    ~InternetChecker() override;
    InternetChecker(const InternetChecker&) = delete;
    InternetChecker& operator=(const InternetChecker&) = delete;

    static EConnection GetCurrentConnection();
    // The probe target: "probe_url" of the network settings.
    static std::string ADDRESS_PINGTEST();

    // Offline: Unavailable at once. Otherwise the probe runs on `host`; when the host goes
    // (destroyed or deactivated) the request is disposed and the result is Unavailable.
    void StartCheck(engine::Component* host);
    void Clear();
    bool IsDone() const;
    EConnection Connection() const;

    bool IsUnavailable() override { return GetCurrentConnection() == EConnection::Unavailable; }

    struct State;
    struct Probe;

private:
    std::shared_ptr<State> state_;
};

const char* ToString(InternetChecker::EConnection connection);

}  // namespace BattleGame
