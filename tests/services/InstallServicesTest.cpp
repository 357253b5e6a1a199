// Installing the services into the start-up's seams and taking them out again: every seam set and
// reaching the live service, every seam cleared, the stand-ins released (their threads joined),
// the engine's shutdown doing the same, and the rewarded-video controller keeping the seam to the
// first live copy.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/NembraTerms.h"
#include "app/StartupServices.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "platform/AdNetwork.h"
#include "platform/Recorders.h"
#include "platform/WebRequest.h"
#include "services/GameServiceManager.h"
#include "services/LoginManager.h"
#include "services/RewardedVideoController.h"
#include "services/Services.h"
#include "services/LogController.h"
#include "services/TenzaManager.h"
#include "tests/app/FrameBFixture.h"

namespace {

using BattleGame::GetStartupServices;

// Notes the calls that reach the network, in order, and offers no rewarded video. The tests use it
// to see that the seam passes calls on and, through a weak pointer, that the network is let go.
class RecordingNetwork final : public platform::IAdNetwork {
public:
    void Initialize(const std::string& applicationId) override { initialized.push_back(applicationId); }
    void SetAppPauseOnBackground(bool pause) override { pauses.push_back(pause); }
    std::shared_ptr<platform::IRewardBasedVideoAd> RewardBasedVideo() override { return nullptr; }
    std::vector<std::string> initialized;
    std::vector<bool> pauses;
};

class NoWebClient final : public platform::IWebClient {
public:
    // Never makes a request. The client is installed only so that its lifetime can be watched.
    std::unique_ptr<platform::IWebRequest> Get(const std::string&) override { return nullptr; }
};

class InstallServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the trailing X characters, so the pattern must be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/battlegame-install-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        engine::EngineConfig config;
        config.dataDir = dir;
        engine::Engine::Init(config);
        BattleGame::SetStartupServices({});
    }
    // The services come out while the engine is still running, and the directory is removed last,
    // once nothing uses it. Some tests have already uninstalled the services or shut the engine
    // down, so both calls must bear being repeated.
    void TearDown() override {
        BattleGame::UninstallServices();
        engine::Engine::Shutdown();
        BattleGame::SetStartupServices({});
        platform::Attribution::Install(nullptr);
        engine::Application::SetPersistentDataPath({});
        std::filesystem::remove_all(dir);
    }

    // Checks the seven seams one by one. A seam added to StartupServices has to be added here too,
    // or it could stay set unnoticed.
    static void ExpectAllClear() {
        const BattleGame::StartupServices& s = GetStartupServices();
        EXPECT_EQ(s.loginManager, nullptr);
        EXPECT_EQ(s.gameServiceManager, nullptr);
        EXPECT_EQ(s.platform, nullptr);
        EXPECT_EQ(s.network, nullptr);
        EXPECT_EQ(s.rewardedVideo, nullptr);
        EXPECT_EQ(s.adClient, nullptr);
        EXPECT_EQ(s.attribution, nullptr);
    }

    std::string dir;
};

// The second round shows that uninstalling leaves a state from which everything can be installed
// again. The rewarded-video seam is not checked after the install, because a controller sets it
// when it comes to life.
TEST_F(InstallServicesTest, InstallSetsEverySeamAndUninstallClearsAndReleasesThem_Twice) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto network = std::make_shared<RecordingNetwork>();
        std::weak_ptr<RecordingNetwork> networkLeft = network;
        platform::AdNetwork::Install(network);
        auto web = std::make_shared<NoWebClient>();
        std::weak_ptr<NoWebClient> webLeft = web;
        platform::WebClient::Install(web);
        // Gives up the test's own reference at once, so that only the installed one keeps the
        // client alive. The network is held longer, because its records are read further down.
        web.reset();
        auto attribution = std::make_shared<platform::MemoryAttribution>();
        platform::Attribution::Install(attribution);

        BattleGame::InstallServices();
        const BattleGame::StartupServices& s = GetStartupServices();
        EXPECT_EQ(s.loginManager, &BattleGame::LoginManager::Instance());
        EXPECT_EQ(s.gameServiceManager, &BattleGame::GameServiceManager::Instance());
        ASSERT_NE(s.network, nullptr);
        ASSERT_NE(s.platform, nullptr);
        ASSERT_NE(s.adClient, nullptr);
        ASSERT_NE(s.attribution, nullptr);

        // The platform seam reaches the live platform connection.
        s.platform->SetIsInvalidStatus(true);
        // Set through the seam and read back from the manager, which proves that both reach the
        // same object. The status is put back afterwards so that it does not carry over into the
        // next round.
        EXPECT_TRUE(BattleGame::TenzaManager::Instance()->IsInvalidStatus());
        s.platform->SetIsInvalidStatus(false);

        s.adClient->SetAppPauseOnBackground(true);
        s.adClient->Initialize("app-id");
        EXPECT_EQ(network->initialized, std::vector<std::string>{"app-id"});
        EXPECT_EQ(network->pauses, std::vector<bool>{true});

        BattleGame::AttributionConfig config;
        config.appToken = "app-token";
        config.environment = "production";
        config.logLevel = 3;
        config.sendInBackground = true;
        config.eventBufferingEnabled = true;
        // The only flag set to false, so a start that mixed it up with one of the other two would
        // be noticed.
        config.launchDeferredDeeplink = false;
        s.attribution->Start(config);
        ASSERT_EQ(attribution->starts().size(), 1u);
        const platform::AttributionStart start = attribution->starts().front();
        EXPECT_EQ(start.appToken, "app-token");
        EXPECT_EQ(start.environment, "production");
        EXPECT_EQ(start.logLevel, 3);
        EXPECT_TRUE(start.sendInBackground);
        EXPECT_TRUE(start.eventBufferingEnabled);
        EXPECT_FALSE(start.launchDeferredDeeplink);

        BattleGame::UninstallServices();
        ExpectAllClear();
        // The stand-ins were replaced: nothing but this test holds the old ones.
        network.reset();
        // An expired weak pointer means that the last owner is gone. If a service or a thread
        // still held the old object, this would fail.
        EXPECT_TRUE(networkLeft.expired());
        EXPECT_TRUE(webLeft.expired());
        EXPECT_FALSE(BattleGame::GameServiceManager::Instance().HasGameService());
    }
}

// Only the engine is shut down here, with no call to UninstallServices. A game service is made
// first, so that there is something for the shutdown to take away.
TEST_F(InstallServicesTest, EngineShutdownTakesTheServicesOut) {
    BattleGame::InstallServices();
    BattleGame::GameServiceManager::Instance().InitializeWithoutCloudSave();
    ASSERT_TRUE(BattleGame::GameServiceManager::Instance().HasGameService());
    engine::Engine::Shutdown();
    ExpectAllClear();
    EXPECT_FALSE(BattleGame::GameServiceManager::Instance().HasGameService());

    // And a new engine run can have them again.
    engine::EngineConfig config;
    config.dataDir = dir;
    engine::Engine::Init(config);
    BattleGame::InstallServices();
    EXPECT_NE(GetStartupServices().platform, nullptr);
}

// The seam follows the controllers' lifetimes: the first takes it, a copy neither takes nor clears
// it, and only the removal of the holder empties it for the next one. No frame is stepped, so each
// change must happen while the component is added or destroyed.
TEST_F(InstallServicesTest, RewardedVideoSeamIsTheFirstLiveControllerUntilItIsRemoved) {
    auto make = [](const char* name) {
        return engine::GameObject::Create(name)->AddComponent<BattleGame::RewardedVideoController>();
    };
    BattleGame::RewardedVideoController* first = make("RewardedVideo");
    EXPECT_EQ(GetStartupServices().rewardedVideo, first);
    EXPECT_TRUE(first->IsEnabledSelf());  // no root holds it back

    // A copy (a reloaded start scene) leaves the seam alone, also when it goes.
    BattleGame::RewardedVideoController* copy = make("RewardedVideo (copy)");
    EXPECT_EQ(GetStartupServices().rewardedVideo, first);
    engine::DestroyImmediate(copy->gameObject());
    EXPECT_EQ(GetStartupServices().rewardedVideo, first);

    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(GetStartupServices().rewardedVideo, nullptr);
    BattleGame::RewardedVideoController* next = make("RewardedVideo");
    EXPECT_EQ(GetStartupServices().rewardedVideo, next);
}

TEST_F(InstallServicesTest, SweptCopyUnderADyingRootStaysOffTheNetwork) {
    auto network = std::make_shared<RecordingNetwork>();
    platform::AdNetwork::Install(network);
    BattleGame::RewardedVideoController* live =
        engine::GameObject::Create("RewardedVideo")->AddComponent<BattleGame::RewardedVideoController>();
    engine::GameObject* copyRoot = engine::GameObject::Create("AppMain (copy)");
    engine::GameObject* copyVideo = engine::GameObject::Create("RewardedVideo");
    copyVideo->transform()->SetParent(copyRoot->transform());
    auto* copy = copyVideo->AddComponent<BattleGame::RewardedVideoController>();
    // Destroy only marks the root, so the copy still exists when the next frame begins. That is
    // the moment being tested: a controller about to go must not activate itself any more.
    engine::Destroy(copyRoot);
    int activations = 0;
    // Activations are counted by the exact text of a log line, so changing that text breaks the
    // count. The sink refers to a local variable and has to be removed before the test ends.
    const auto sink = engine::Log::AddSink([&](engine::LogLevel, const std::string& text) {
        if (text == "RewardedVideoController.Activate()") ++activations;
    });
    engine::Engine::StepFrames(1, 1.0f / 60.0f);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(GetStartupServices().rewardedVideo, live);
    EXPECT_EQ(activations, 1);  // the live one only
    (void)copy;
    platform::AdNetwork::Install(nullptr);
}

// The real first scene with the services installed, offline so the sign-in ends at once: after
// the reload of the first scene one controller and one logger live, and the seam is the live,
// enabled controller.
class InstalledStartupTest : public frameb::FrameBTest {
protected:
    // The base class comes first, as it provides the engine and the directory. The network file is
    // written by a temporary stream, which closes at the end of the statement, so its content is
    // on disk before the services are installed.
    void SetUp() override {
        frameb::FrameBTest::SetUp();
        std::ofstream(dir / "network.json") << R"({"reachability": "none"})";
        engine::Prefs::SetInt(std::string(BattleGame::NembraTerms::kIsReadKey), 1);
        BattleGame::InstallServices();
    }
    // Undoes the set-up in reverse order: the services go out before the base class takes down
    // what they run on.
    void TearDown() override {
        BattleGame::UninstallServices();
        frameb::FrameBTest::TearDown();
    }
};

TEST_F(InstalledStartupTest, OneControllerAndOneLoggerLiveAfterTheReloadAndTheSeamIsTheLiveOne) {
    BattleGame::StartGame();
    // Stops after 600 rounds, so a start-up that never finishes fails the next check and does not
    // hang the test.
    for (int i = 0; i < 600 && !BattleGame::IsGameStarted(); ++i) Step();
    ASSERT_TRUE(BattleGame::IsGameStarted());
    Step(2);
    const auto controllers = engine::FindObjectsOfType<BattleGame::RewardedVideoController>(true);
    ASSERT_EQ(controllers.size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<BattleGame::LogController>(true).size(), 1u);
    EXPECT_EQ(GetStartupServices().rewardedVideo, controllers.front());
    EXPECT_TRUE(controllers.front()->IsEnabledSelf());
    // The controller that is left must sit directly under the live AppMain object, which tells it
    // apart from one that belonged to a discarded copy of the scene.
    EXPECT_EQ(controllers.front()->gameObject()->transform()->parent()->gameObject(),
              BattleGame::AppMain::Instance()->gameObject());
}

}  // namespace
