#pragma once
// The device's network reachability, as the phone's system reports it: none, carrier data or local
// area network. The stand-in reads it from the computer's network interfaces, or takes a fixed
// answer from the settings file "network.json" of the data directory:
//   {"reachability": "auto" | "lan" | "data" | "none", "probe_url": "http://..."}
// The probe address is the page the connectivity probe fetches (platform/WebRequest.h).
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// One address of one interface, as getifaddrs lists them (an interface with several addresses
// appears several times; one without an IP address appears without one).
struct InterfaceAddress {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasIpAddress = false;  // an IPv4 or IPv6 address
};

// An interface counts when it is up, running, not the loopback and has an IP address. Local area
// network when any counting interface is not a carrier one (Wi-Fi is preferred, as on a phone);
// carrier data when only carrier interfaces (names starting "wwan", "rmnet" or "ppp") count; else
// not reachable.
NetworkReachability ClassifyInterfaces(const std::vector<InterfaceAddress>& interfaces);

// The computer's interfaces now; empty when the system cannot list them.
std::vector<InterfaceAddress> SystemInterfaces();

enum class ReachabilityMode { Auto, Lan, Data, None };

// "auto", "lan", "data", "none".
std::string_view ReachabilityModeName(ReachabilityMode mode);
std::optional<ReachabilityMode> ParseReachabilityMode(std::string_view name);

struct NetworkSettings {
    ReachabilityMode reachability = ReachabilityMode::Auto;
    std::string probeUrl = "http://example.com/";
};

inline constexpr const char* kNetworkSettingsFile = "network.json";

// A missing file gives the defaults; a damaged file or a bad value is logged and leaves the default.
NetworkSettings LoadNetworkSettings(const std::filesystem::path& file);

// What a real phone client would answer. Any thread.
class IReachability {
public:
    virtual ~IReachability() = default;
    virtual NetworkReachability Current() = 0;
    // The page the connectivity probe fetches.
    virtual std::string ProbeUrl() = 0;
};

class SimulatedReachability final : public IReachability {
public:
    using InterfaceSource = std::function<std::vector<InterfaceAddress>()>;

    explicit SimulatedReachability(NetworkSettings settings = {},
                                   InterfaceSource interfaces = SystemInterfaces);

    NetworkReachability Current() override;
    std::string ProbeUrl() override;

    void SetMode(ReachabilityMode mode);
    void SetProbeUrl(std::string url);
    // Where "auto" reads the interfaces from (tests give fixtures); empty: the system's.
    void SetInterfaceSource(InterfaceSource interfaces);

private:
    std::mutex mutex_;
    NetworkSettings settings_;
    InterfaceSource interfaces_;
};

class Reachability {
public:
    // The installed one; by default a simulated one set up from the data directory's settings file.
    static std::shared_ptr<IReachability> Installed();
    // Replaces it (tests, a real client); null goes back to a fresh default on next use.
    static void Install(std::shared_ptr<IReachability> reachability);
    static NetworkReachability Current() { return Installed()->Current(); }
};

}  // namespace platform
