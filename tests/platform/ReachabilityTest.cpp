// Reachability: the interface rule, the fixed modes, the settings file and the installed default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandInTestSupport.h"
#include "engine/Log.h"
#include "platform/Reachability.h"

namespace {

using platform::InterfaceAddress;
using platform::NetworkReachability;
using platform::ReachabilityMode;

// Checks how the kind of network connection is decided and where its settings come from. The
// interface tables feed made-up interfaces to ClassifyInterfaces and to a SimulatedReachability
// whose reader is injected, so the network of the test machine plays no part. Other tests fix the
// mode by hand, load it from a settings file, or go through the installed instance. That instance
// is shared state, so the test that replaces it puts the default back at its end.
constexpr auto kNone = NetworkReachability::NotReachable;
constexpr auto kData = NetworkReachability::ReachableViaCarrierDataNetwork;
constexpr auto kLan = NetworkReachability::ReachableViaLocalAreaNetwork;

// An interface with an IP address that is up and running unless told otherwise.
InterfaceAddress Up(std::string name) {
    // The single false is the flag that the "lo" rows below set to true.
    return {std::move(name), true, true, false, true};
}
// Works on its own copy and returns it, so a table row can spoil one flag within a single
// expression. The plain function pointer accepts only lambdas without captures.
InterfaceAddress With(InterfaceAddress a, void (*change)(InterfaceAddress&)) {
    change(a);
    return a;
}

struct InterfaceCase {
    const char* name;
    std::vector<InterfaceAddress> interfaces;
    NetworkReachability expected;
};

class InterfaceRuleTest : public ::testing::TestWithParam<InterfaceCase> {};

TEST_P(InterfaceRuleTest, Classifies) {
    EXPECT_EQ(platform::ClassifyInterfaces(GetParam().interfaces), GetParam().expected);
    // The fixture reaches "auto" through the same rule.
    platform::SimulatedReachability r({}, [&] { return GetParam().interfaces; });
    // Asks again through the object, which gets its interfaces from the lambda, so the rule and
    // the way to it are both checked.
    EXPECT_EQ(r.Current(), GetParam().expected);
}

// An entry counts only if it is up, running, has an IP address and is not loopback. Among those,
// wwan, rmnet and ppp names mean carrier data, while eth0 and wlan0 mean local network. Local
// network wins regardless of order: rmnet0 listed before wlan0 still gives kLan. An unusable entry
// does not rule out a later one of the same name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, InterfaceRuleTest,
    ::testing::Values(
        InterfaceCase{"NoInterfaces", {}, kNone},
        InterfaceCase{"LoopbackOnly", {{"lo", true, true, true, true}}, kNone},
        InterfaceCase{"Ethernet", {{"lo", true, true, true, true}, Up("eth0")}, kLan},
        InterfaceCase{"WiFi", {Up("wlan0")}, kLan}, InterfaceCase{"Carrier", {Up("wwan0")}, kData},
        InterfaceCase{"RadioModem", {Up("rmnet_data0")}, kData},
        InterfaceCase{"PointToPoint", {Up("ppp0")}, kData},
        InterfaceCase{"LanPreferredOverData", {Up("rmnet0"), Up("wlan0")}, kLan},
        InterfaceCase{"Down", {With(Up("eth0"), [](InterfaceAddress& a) { a.up = false; })}, kNone},
        InterfaceCase{
            "NotRunning", {With(Up("wlan0"), [](InterfaceAddress& a) { a.running = false; })}, kNone},
        InterfaceCase{
            "NoIpAddress", {With(Up("eth0"), [](InterfaceAddress& a) { a.hasIpAddress = false; })}, kNone},
        // getifaddrs lists an interface once per address: its link entry has no IP address.
        InterfaceCase{"LinkEntryThenAddress",
                      {With(Up("eth0"), [](InterfaceAddress& a) { a.hasIpAddress = false; }), Up("eth0")},
                      kLan},
        InterfaceCase{"CarrierDownLanMissing",
                      {With(Up("wwan0"), [](InterfaceAddress& a) { a.running = false; })},
                      kNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReachabilityModes, FixedModesIgnoreTheInterfaces) {
    // Counts calls of the reader. The result alone could not prove that Data mode ignores the
    // interfaces, because wwan0 would give kData too.
    int reads = 0;
    platform::SimulatedReachability r({}, [&] {
        ++reads;
        return std::vector<InterfaceAddress>{Up("wwan0")};
    });
    const std::pair<ReachabilityMode, NetworkReachability> cases[] = {
        {ReachabilityMode::Lan, kLan}, {ReachabilityMode::Data, kData}, {ReachabilityMode::None, kNone}};
    for (auto [mode, expected] : cases) {
        r.SetMode(mode);
        EXPECT_EQ(r.Current(), expected) << platform::ReachabilityModeName(mode);
    }
    EXPECT_EQ(reads, 0);
    r.SetMode(ReachabilityMode::Auto);
    EXPECT_EQ(r.Current(), kData);
    // One Current in Auto mode makes one read, and SetMode adds none.
    EXPECT_EQ(reads, 1);
}

struct SettingsCase {
    const char* name;
    const char* contents;  // null: no file
    ReachabilityMode mode;
    const char* probeUrl;
    // Whether loading must log a warning. A missing file is normal and stays quiet; a present file
    // with something unusable in it does not.
    bool warns;
};

class NetworkSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(NetworkSettingsTest, ReadsOrFallsBack) {
    const SettingsCase& c = GetParam();
    standin::TempDataDir dir;
    const auto file = dir.path() / platform::kNetworkSettingsFile;
    if (c.contents) dir.Write(platform::kNetworkSettingsFile, c.contents);
    // Must exist before the load, or the warning would be missed.
    engine::LogCapture log;
    const platform::NetworkSettings s = platform::LoadNetworkSettings(file);
    EXPECT_EQ(s.reachability, c.mode);
    EXPECT_EQ(s.probeUrl, c.probeUrl);
    EXPECT_EQ(log.Contains("Network settings"), c.warns);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NetworkSettingsTest,
    ::testing::Values(
        SettingsCase{"Missing", nullptr, ReachabilityMode::Auto, "http://example.com/", false},
        SettingsCase{"Valid", R"({"reachability":"data","probe_url":"http://127.0.0.1:8080/ping"})",
                     ReachabilityMode::Data, "http://127.0.0.1:8080/ping", false},
        SettingsCase{"Damaged", R"({"reachability":"lan)", ReachabilityMode::Auto, "http://example.com/",
                     true},
        SettingsCase{"NotAnObject", R"(["none"])", ReachabilityMode::Auto, "http://example.com/", true},
        SettingsCase{"UnknownMode", R"({"reachability":"wifi","probe_url":"http://a/"})",
                     ReachabilityMode::Auto, "http://a/", true},
        SettingsCase{"ProbeNotText", R"({"reachability":"none","probe_url":7})", ReachabilityMode::None,
                     "http://example.com/", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReachabilityInstalled, DefaultFollowsTheDataDirectoryAndCanBeReplaced) {
    standin::TempDataDir dir;
    // Written before Install(nullptr), so the default finds the file whether it reads it at once
    // or on first use.
    dir.Write(platform::kNetworkSettingsFile, R"({"reachability":"none","probe_url":"http://127.0.0.1:1/"})");
    platform::Reachability::Install(nullptr);
    EXPECT_EQ(platform::Reachability::Current(), kNone);
    EXPECT_EQ(platform::Reachability::Installed()->ProbeUrl(), "http://127.0.0.1:1/");

    auto fixed = std::make_shared<platform::SimulatedReachability>(
        platform::NetworkSettings{ReachabilityMode::Lan, "http://x/"});
    platform::Reachability::Install(fixed);
    EXPECT_EQ(platform::Reachability::Current(), kLan);
    // Removes the fixed instance, which would otherwise answer kLan in later tests of the same
    // process.
    platform::Reachability::Install(nullptr);
}

}  // namespace
