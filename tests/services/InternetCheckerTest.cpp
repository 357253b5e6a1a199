// Connectivity: reachability mapped to EConnection over interface fixtures and fixed modes, and the
// probe against small servers on 127.0.0.1 (answers, errors, the unscaled time-out, a host that
// goes, a probe replaced by another).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/Reachability.h"
#include "platform/LoopbackServer.h"
#include "platform/WebRequest.h"
#include "services/InternetChecker.h"

namespace {

using BattleGame::InternetChecker;
using EConnection = InternetChecker::EConnection;
using platform::InterfaceAddress;
using platform::ReachabilityMode;

using standin::TinyServer;

// Polls about once a millisecond and gives up after ten seconds of real time. The condition is
// tested before the deadline, so one that already holds returns true without a sleep. False means
// the time ran out, so callers must check the result.
bool WaitUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Adds nothing to Behaviour: the tests use it only as the host handed to StartCheck, whose object
// they can deactivate or destroy.
class Host : public engine::Behaviour {};

class InternetCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "netcheck-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::EngineConfig config;
        config.dataDir = dir_;
        engine::Engine::Init(config);
        // Lan is the mode a test gets unless it sets another, which is why OneProbeAtATime expects
        // LocalAreaNetwork. The default probe URL stays on loopback; a test that probes puts its
        // own server's URL in its place.
        reachability_ = std::make_shared<platform::SimulatedReachability>(
            platform::NetworkSettings{ReachabilityMode::Lan, "http://127.0.0.1:1/"});
        platform::Reachability::Install(reachability_);
        platform::WebClient::Install(nullptr);
        hostObject_ = engine::GameObject::Create("ProbeHost");
        host_ = hostObject_->AddComponent<Host>();
    }
    // The time scale is shared by the whole process and ProbeTimeoutTest may leave it at 0, so it
    // goes back to 1 for the next test.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        engine::Engine::Shutdown();
        platform::Reachability::Install(nullptr);
        platform::WebClient::Install(nullptr);  // joins the request threads
        engine::Application::SetPersistentDataPath({});
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        std::filesystem::remove_all(dir_, ec);
    }

    // Frames with no time passing until the probe ends (bounded in real time), so a slow machine
    // cannot run into the time-out.
    static bool StepUntilDone(const InternetChecker& checker) {
        return WaitUntil([&] {
            engine::Engine::StepFrames(1, 0.0f);
            return checker.IsDone();
        });
    }

    std::filesystem::path dir_;
    std::shared_ptr<platform::SimulatedReachability> reachability_;
    engine::GameObject* hostObject_ = nullptr;
    Host* host_ = nullptr;
};

TEST_F(InternetCheckerTest, CurrentConnectionFollowsTheInterfaces) {
    struct Case {
        const char* name;
        std::vector<InterfaceAddress> interfaces;
        EConnection expected;
    };
    // The second flag stands for running, the third for loopback and the fourth for having an
    // address. The cases below switch off the second or the fourth by itself to show that an
    // interface lacking either one does not count.
    const InterfaceAddress lo{"lo", true, true, true, true};
    // WifiBeatsData lists the data interface first, so LocalAreaNetwork cannot come from simply
    // taking the first usable entry.
    const Case cases[] = {
        {"LoopbackOnly", {lo}, EConnection::Unavailable},
        {"NoInterfaces", {}, EConnection::Unavailable},
        {"WifiUp", {lo, {"wlan0", true, true, false, true}}, EConnection::LocalAreaNetwork},
        {"WifiNotRunning", {lo, {"wlan0", true, false, false, true}}, EConnection::Unavailable},
        {"MobileData", {lo, {"rmnet0", true, true, false, true}}, EConnection::DataNetwork},
        {"WifiBeatsData", {{"wwan0", true, true, false, true}, {"eth0", true, true, false, true}},
         EConnection::LocalAreaNetwork},
        {"DataWithoutAddress", {{"ppp0", true, true, false, false}}, EConnection::Unavailable},
    };
    // The fixture starts in a fixed mode; Auto is what makes the interface source count.
    reachability_->SetMode(ReachabilityMode::Auto);
    for (const Case& c : cases) {
        reachability_->SetInterfaceSource([&] { return c.interfaces; });
        EXPECT_EQ(InternetChecker::GetCurrentConnection(), c.expected) << c.name;
        // A new checker that was never started must agree with the static result, so IsUnavailable
        // does not depend on a probe having run.
        InternetChecker checker;
        EXPECT_EQ(checker.IsUnavailable(), c.expected == EConnection::Unavailable) << c.name;
    }
    // The numbers callers and logs see.
    EXPECT_EQ(static_cast<int>(EConnection::DataNetwork), 0);
    EXPECT_EQ(static_cast<int>(EConnection::LocalAreaNetwork), 1);
    EXPECT_EQ(static_cast<int>(EConnection::Unavailable), 2);
    EXPECT_EQ(static_cast<int>(EConnection::None), 3);
}

TEST_F(InternetCheckerTest, OfflineEndsAtOnceWithoutARequest) {
    // A working server listens although no request is expected: if one were sent, connected()
    // would show it. The three frames stepped below give a wrongly started probe time to reach it.
    TinyServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    reachability_->SetProbeUrl(server.Url("/ping"));
    reachability_->SetMode(ReachabilityMode::None);
    InternetChecker checker;
    checker.StartCheck(host_);
    EXPECT_TRUE(checker.IsDone());
    EXPECT_EQ(checker.Connection(), EConnection::Unavailable);
    engine::Engine::StepFrames(3);
    EXPECT_FALSE(server.connected());

    // Clear brings back the state before a check. None means no result yet, which differs from
    // Unavailable, a finished check that found no connection.
    checker.Clear();
    EXPECT_FALSE(checker.IsDone());
    EXPECT_EQ(checker.Connection(), EConnection::None);
}

struct AnswerCase {
    const char* name;
    ReachabilityMode mode;
    const char* answer;  // nullptr: nobody listens (refused)
    EConnection expected;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class ProbeAnswerTest : public InternetCheckerTest, public ::testing::WithParamInterface<AnswerCase> {};

// The connection found at the start is logged but held back until the probe ends. For OkOnData the
// log says DataNetwork, Connection() stays None while the request runs, and the 204 answer then
// makes it DataNetwork. In the Refused case the log line is the same, but the result is
// Unavailable.
TEST_P(ProbeAnswerTest, EndsWithTheStartingValueOrUnavailable) {
    const AnswerCase& c = GetParam();
    std::unique_ptr<TinyServer> server;
    if (c.answer) {
        server = std::make_unique<TinyServer>(c.answer);
        reachability_->SetProbeUrl(server->Url("/ping"));
    } else {
        // Starting and dropping a server yields a port that was just in use and now has no
        // listener. The URL has to be taken inside the block, while the server still exists.
        TinyServer gone("");
        reachability_->SetProbeUrl(gone.Url("/ping"));
    }  // its port is closed now
    reachability_->SetMode(c.mode);
    InternetChecker checker;
    engine::LogCapture log;
    checker.StartCheck(host_);
    // No frame has been stepped since StartCheck, so the checker must still be waiting here,
    // however fast the server answers.
    EXPECT_FALSE(checker.IsDone());
    EXPECT_EQ(checker.Connection(), EConnection::None);
    ASSERT_TRUE(StepUntilDone(checker));
    EXPECT_EQ(checker.Connection(), c.expected);
    const std::string value = c.mode == ReachabilityMode::Lan ? "LocalAreaNetwork" : "DataNetwork";
    EXPECT_TRUE(log.Contains("Trying ping test... " + value));
    if (c.expected == EConnection::Unavailable) {
        EXPECT_TRUE(log.Contains(c.answer ? "HTTP/1.1 404 Not Found" : "Cannot connect"));
    }
    // The refused case has no server to ask. In the others the client must also let go of its
    // connection, which can happen a little after the result is set, hence the wait.
    if (server) {
        EXPECT_TRUE(WaitUntil([&] { return server->clientClosed(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ProbeAnswerTest,
    ::testing::Values(AnswerCase{"OkOnLan", ReachabilityMode::Lan, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                                 EConnection::LocalAreaNetwork},
                      AnswerCase{"OkOnData", ReachabilityMode::Data, "HTTP/1.1 204 No Content\r\n\r\n",
                                 EConnection::DataNetwork},
                      AnswerCase{"NotFound", ReachabilityMode::Lan,
                                 "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", EConnection::Unavailable},
                      AnswerCase{"Refused", ReachabilityMode::Data, nullptr, EConnection::Unavailable}),
    [](const auto& info) { return std::string(info.param.name); });

// A page that would answer after 4 seconds: given up at 3 seconds of unscaled time, also while
// the game is paused.
class ProbeTimeoutTest : public InternetCheckerTest, public ::testing::WithParamInterface<float> {};

// One default frame is a sixtieth of a second: 174 frames make 2.9 s, and 12 more make 186 frames
// or 3.1 s, so the two checks stand on either side of the limit. With a time scale of 0 scaled
// time stands still, and the probe can end only if it counts unscaled time.
TEST_P(ProbeTimeoutTest, GivesUpAtThreeUnscaledSeconds) {
    TinyServer server("");  // answers later than the test runs
    reachability_->SetProbeUrl(server.Url("/ping"));
    engine::Time::SetTimeScale(GetParam());
    InternetChecker checker;
    checker.StartCheck(host_);
    // Waiting for the connection before any frame passes shows that the request is really under
    // way, so the later Unavailable comes from the time-out and not from a failed connect.
    ASSERT_TRUE(WaitUntil([&] { return server.connected(); }));

    engine::Engine::StepFrames(174);  // 2.9 s
    EXPECT_FALSE(checker.IsDone());
    EXPECT_EQ(checker.Connection(), EConnection::None);
    engine::Engine::StepFrames(12);  // 3.1 s
    EXPECT_TRUE(checker.IsDone());
    EXPECT_EQ(checker.Connection(), EConnection::Unavailable);
    EXPECT_TRUE(WaitUntil([&] { return server.clientClosed(); }));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, ProbeTimeoutTest, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return info.param == 0.0f ? "Paused" : "Running"; });

TEST_F(InternetCheckerTest, HostThatGoesEndsTheProbeUnavailable) {
    struct Case {
        const char* name;
        bool destroy;  // else deactivate
    };
    // Each round steps only four frames, about 0.07 s, far below the three-second limit. The probe
    // must therefore end because its host went, not because time ran out.
    for (const Case c : {Case{"Destroyed", true}, Case{"Deactivated", false}}) {
        TinyServer server("");
        reachability_->SetProbeUrl(server.Url("/ping"));
        engine::GameObject* go = engine::GameObject::Create("Host");
        InternetChecker checker;
        checker.StartCheck(go->AddComponent<Host>());
        ASSERT_TRUE(WaitUntil([&] { return server.connected(); })) << c.name;
        engine::Engine::StepFrames(2);
        c.destroy ? engine::Destroy(go) : go->SetActive(false);
        engine::Engine::StepFrames(2);
        EXPECT_TRUE(checker.IsDone()) << c.name;
        EXPECT_EQ(checker.Connection(), EConnection::Unavailable) << c.name;
        EXPECT_TRUE(WaitUntil([&] { return server.clientClosed(); })) << c.name;
        // A deactivated object still exists and is removed here; the destroyed one must not be
        // destroyed a second time.
        if (!c.destroy) engine::Destroy(go);
    }
}

TEST_F(InternetCheckerTest, InactiveOrMissingHostIsUnavailableAtOnce) {
    InternetChecker checker;
    checker.StartCheck(nullptr);
    EXPECT_TRUE(checker.IsDone());
    EXPECT_EQ(checker.Connection(), EConnection::Unavailable);

    hostObject_->SetActive(false);
    // Without Clear, the finished state of the first check would remain, and the expectations
    // below could pass even if the second StartCheck did nothing.
    checker.Clear();
    checker.StartCheck(host_);
    EXPECT_TRUE(checker.IsDone());
    EXPECT_EQ(checker.Connection(), EConnection::Unavailable);
}

// The second StartCheck takes over while the first request is still open. Closing the first must
// not mark the checker as done, and its time-out must not overwrite the second result: the 200
// frames at the end are about 3.3 s, beyond the three-second limit.
TEST_F(InternetCheckerTest, OneProbeAtATime) {
    auto silent = std::make_unique<TinyServer>("");
    reachability_->SetProbeUrl(silent->Url("/ping"));
    InternetChecker checker;
    checker.StartCheck(host_);
    ASSERT_TRUE(WaitUntil([&] { return silent->connected(); }));

    TinyServer ok("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    reachability_->SetProbeUrl(ok.Url("/ping"));
    checker.StartCheck(host_);
    // The first one's connection is closed and its end writes nothing.
    EXPECT_TRUE(WaitUntil([&] { return silent->clientClosed(); }));
    EXPECT_FALSE(checker.IsDone());
    ASSERT_TRUE(StepUntilDone(checker));
    EXPECT_EQ(checker.Connection(), EConnection::LocalAreaNetwork);
    engine::Engine::StepFrames(200);  // past the first one's time-out
    EXPECT_EQ(checker.Connection(), EConnection::LocalAreaNetwork);
}

// The server is declared outside the inner block so that it outlives the checker and can see the
// connection close. The host stays active, so the frames stepped afterwards would expose a routine
// that still writes to the destroyed checker.
TEST_F(InternetCheckerTest, CheckerThatGoesClosesItsProbe) {
    TinyServer server("");
    reachability_->SetProbeUrl(server.Url("/ping"));
    {
        InternetChecker checker;
        checker.StartCheck(host_);
        ASSERT_TRUE(WaitUntil([&] { return server.connected(); }));
    }
    EXPECT_TRUE(WaitUntil([&] { return server.clientClosed(); }));
    engine::Engine::StepFrames(200);  // the routine ends quietly
}

}  // namespace
