/*
 * Answers what kind of network the device has, either as a fixed mode from the settings or by
 * classifying the computer's interfaces. In auto mode each query lists the interfaces afresh, so a
 * change shows at the next call. One mutex guards the settings and interface source of a simulated
 * instance; a separate one guards the process-wide slot, which is filled on first use.
 */
#include "platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/SettingsFile.h"

namespace platform {

namespace {

constexpr std::pair<ReachabilityMode, std::string_view> kModeNames[] = {
    {ReachabilityMode::Auto, "auto"},
    {ReachabilityMode::Lan, "lan"},
    {ReachabilityMode::Data, "data"},
    {ReachabilityMode::None, "none"},
};

bool IsCarrierInterface(std::string_view name) {
    // Only the start of the name counts, so "ppp0" matches and "wlan0" does not; a name shorter
    // than the prefix simply compares unequal.
    for (std::string_view prefix : {"wwan", "rmnet", "ppp"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

constexpr const char* kWhat = "Network settings";

}  // namespace

NetworkReachability ClassifyInterfaces(const std::vector<InterfaceAddress>& interfaces) {
    bool carrier = false;
    for (const InterfaceAddress& a : interfaces) {
        if (!a.up || !a.running || a.loopback || !a.hasIpAddress) continue;
        // One local interface settles the answer, whereas a carrier one is only remembered, so the
        // order of the list doesn't matter: "rmnet0" followed by "wlan0" gives local area network,
        // "rmnet0" alone gives carrier data.
        if (!IsCarrierInterface(a.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<InterfaceAddress> SystemInterfaces() {
    std::vector<InterfaceAddress> out;
    ifaddrs* list = nullptr;
    // A failed listing looks like a computer without interfaces, which ClassifyInterfaces reports
    // as not reachable.
    if (::getifaddrs(&list) != 0) return out;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        InterfaceAddress a;
        // Copied into a string, since the system's list is freed before this function returns.
        a.name = i->ifa_name ? i->ifa_name : "";
        a.up = (i->ifa_flags & IFF_UP) != 0;
        a.running = (i->ifa_flags & IFF_RUNNING) != 0;
        a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        // The address pointer can be null for an interface without one, so it is tested before its
        // family is read. Entries of other families are kept, but don't count as having an IP
        // address.
        a.hasIpAddress =
            i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
        out.push_back(std::move(a));
    }
    ::freeifaddrs(list);
    return out;
}

std::string_view ReachabilityModeName(ReachabilityMode mode) {
    for (auto& [m, name] : kModeNames)
        if (m == mode) return name;
    return "auto";
}

std::optional<ReachabilityMode> ParseReachabilityMode(std::string_view name) {
    for (auto& [m, n] : kModeNames)
        if (n == name) return m;
    return std::nullopt;
}

NetworkSettings LoadNetworkSettings(const std::filesystem::path& file) {
    NetworkSettings settings;
    auto j = settings_file::Read(file, kWhat);
    if (!j) return settings;
    // An absent key keeps auto silently; a value that is not a string is treated like an unknown
    // name and logged.
    if (auto it = j->find("reachability"); it != j->end()) {
        auto mode = it->is_string() ? ParseReachabilityMode(it->get<std::string>()) : std::nullopt;
        if (mode)
            settings.reachability = *mode;
        else
            engine::Log::Warning("{0} {1}: unknown reachability {2}; using auto", kWhat, file.string(),
                                 settings_file::ValueForLog(*it));
    }
    settings_file::ReadText(*j, "probe_url", settings.probeUrl, file, kWhat);
    return settings;
}

// An empty source is replaced by the system's, here and in SetInterfaceSource, because calling an
// empty std::function in Current would throw.
SimulatedReachability::SimulatedReachability(NetworkSettings settings, InterfaceSource interfaces)
    : settings_(std::move(settings)), interfaces_(interfaces ? std::move(interfaces) : SystemInterfaces) {}

// The fixed modes answer straight from the settings without listing interfaces; only auto goes on
// to the source.
NetworkReachability SimulatedReachability::Current() {
    InterfaceSource source;
    {
        std::lock_guard lock(mutex_);
        switch (settings_.reachability) {
            case ReachabilityMode::Lan:
                return NetworkReachability::ReachableViaLocalAreaNetwork;
            case ReachabilityMode::Data:
                return NetworkReachability::ReachableViaCarrierDataNetwork;
            case ReachabilityMode::None:
                return NetworkReachability::NotReachable;
            case ReachabilityMode::Auto:
                break;
        }
        // Copied under the lock and called after it is released, so a slow listing doesn't hold up
        // the setters, and a source may itself call this object without deadlock.
        source = interfaces_;
    }
    return ClassifyInterfaces(source());
}

std::string SimulatedReachability::ProbeUrl() {
    std::lock_guard lock(mutex_);
    return settings_.probeUrl;
}

void SimulatedReachability::SetMode(ReachabilityMode mode) {
    std::lock_guard lock(mutex_);
    settings_.reachability = mode;
}

void SimulatedReachability::SetProbeUrl(std::string url) {
    std::lock_guard lock(mutex_);
    settings_.probeUrl = std::move(url);
}

void SimulatedReachability::SetInterfaceSource(InterfaceSource interfaces) {
    std::lock_guard lock(mutex_);
    interfaces_ = interfaces ? std::move(interfaces) : SystemInterfaces;
}

namespace {
std::mutex& InstalledMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<IReachability>& InstalledSlot() {
    static std::shared_ptr<IReachability> r;
    return r;
}
}  // namespace

std::shared_ptr<IReachability> Reachability::Installed() {
    // Held through loading and construction, so simultaneous first callers share one instance and
    // the settings are read once.
    std::lock_guard lock(InstalledMutex());
    auto& r = InstalledSlot();
    if (!r) {
        NetworkSettings settings =
            LoadNetworkSettings(engine::Application::PersistentDataPath() / kNetworkSettingsFile);
        r = std::make_shared<SimulatedReachability>(settings);
        engine::Log::Info("Network: simulated reachability {0}, probe {1}",
                          ReachabilityModeName(settings.reachability), engine::ForLog(settings.probeUrl));
    }
    // The caller gets its own reference, which keeps the instance alive even if Install replaces
    // it meanwhile.
    return r;
}

void Reachability::Install(std::shared_ptr<IReachability> reachability) {
    std::lock_guard lock(InstalledMutex());
    // When the slot held the last reference, the old instance is destroyed here with the lock
    // held, so its destructor must not call Installed or Install.
    InstalledSlot() = std::move(reachability);
}

}  // namespace platform
