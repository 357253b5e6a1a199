// The simulated SDK plugin: its method table, state, scenarios, content windows and settings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "platform/SimulatedTenzaPlugin.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using platform::JavaArgs;
using platform::JavaValue;
using platform::SimulatedTenzaPlugin;
using platform::TenzaPluginScenario;

namespace {

constexpr const char* kConfig = R"({"CLIENT_ID":"game","CLIENT_SECRET":"S","SERVICE_CODE":"SVC001"})";
constexpr int32_t kAccount = SimulatedTenzaPlugin::kGameAccountNo;

JavaValue S(std::string s) {
    return JavaValue(std::in_place_type<std::string>, std::move(s));
}
JavaValue I(int32_t v) {
    return JavaValue(std::in_place_type<int32_t>, v);
}
JavaValue Z(bool v) {
    return JavaValue(std::in_place_type<bool>, v);
}
JavaValue J(int64_t v) {
    return JavaValue(std::in_place_type<int64_t>, v);
}

struct Answer {
    std::string method;
    std::string text;
    json Json() const { return json::parse(text, nullptr, false); }
};

// Collects the plugin's answers as the worker thread hands them out.
class AnswerLog {
public:
    SimulatedTenzaPlugin::AnswerSink Sink() {
        return [this](const std::string& method, const std::string& text) {
            std::lock_guard lock(mutex_);
            answers_.push_back({method, text});
            arrived_.notify_all();
        };
    }
    // The next answer not yet taken; fails the test when none comes within a generous bound.
    Answer Next() {
        std::unique_lock lock(mutex_);
        bool got = arrived_.wait_for(lock, 10s, [&] { return answers_.size() > taken_; });
        if (!got) {
            ADD_FAILURE() << "no answer arrived";
            return {};
        }
        return answers_[taken_++];
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Answer> answers_;
    size_t taken_ = 0;
};

class SimulatedPluginTest : public ::testing::Test {
public:
    void Make(TenzaPluginScenario scenario = TenzaPluginScenario::Success) {
        platform::TenzaPluginSettings settings;
        settings.scenario = scenario;
        settings.latency = 0ms;
        settings.delayedAnswerDelay = 30ms;
        plugin_ = std::make_unique<SimulatedTenzaPlugin>(settings);
        plugin_->SetAnswerSink(answers_.Sink());
    }
    // A call and the answer it sends.
    Answer Ask(const std::string& method, const JavaArgs& args = {}) {
        plugin_->CallStatic(method, args);
        return answers_.Next();
    }
    void Initialize() { ASSERT_EQ(Ask("initialize", {S(kConfig)}).Json()["ResultCode"], 1); }

    AnswerLog answers_;
    std::unique_ptr<SimulatedTenzaPlugin> plugin_;
};

// ---- scenarios ----

struct ScenarioCase {
    const char* name;
    TenzaPluginScenario scenario;
    int initializeCode;  // 0: the answer is not JSON at all
    std::function<void(SimulatedPluginTest&, SimulatedTenzaPlugin&)> probe;
};

class ScenarioTest : public SimulatedPluginTest, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(ScenarioTest, InitializeThenProbe) {
    const ScenarioCase& c = GetParam();
    Make(c.scenario);
    Answer init = Ask("initialize", {S(kConfig)});
    EXPECT_EQ(init.method, "ReceivedCallBackInitialize");
    if (c.initializeCode == 0) {
        EXPECT_TRUE(init.Json().is_discarded()) << init.text;
        return;
    }
    EXPECT_EQ(init.Json()["ResultCode"], c.initializeCode) << init.text;
    if (c.probe) c.probe(*this, *plugin_);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ScenarioTest,
    ::testing::Values(ScenarioCase{"Success", TenzaPluginScenario::Success, 1,
                                   [](SimulatedPluginTest& t, SimulatedTenzaPlugin& p) {
                                       // A guest login is stored, so the automatic login works.
                                       json a = t.Ask("persistLogin").Json();
                                       EXPECT_EQ(a["ResultCode"], 1);
                                       EXPECT_EQ(a["Response"]["return_code"], 1);
                                       EXPECT_EQ(a["Response"]["game_account_no"], kAccount);
                                       EXPECT_EQ(p.CallStaticString("getLastLoginProvider", {}), "GUEST");
                                       EXPECT_EQ(p.CallStaticInt("getPlayGameService", {}), 1);
                                   }},
                      ScenarioCase{"NoNetwork", TenzaPluginScenario::NoNetwork, 100105, nullptr},
                      ScenarioCase{"AuthFailed", TenzaPluginScenario::AuthFailed, 1,
                                   [](SimulatedPluginTest& t, SimulatedTenzaPlugin&) {
                                       EXPECT_EQ(t.Ask("login", {S("PTN010")}).Json()["ResultCode"], 100201);
                                   }},
                      ScenarioCase{"AuthCancelled", TenzaPluginScenario::AuthCancelled, 1,
                                   [](SimulatedPluginTest& t, SimulatedTenzaPlugin&) {
                                       EXPECT_EQ(t.Ask("persistLogin").Json()["ResultCode"], 100202);
                                   }},
                      ScenarioCase{"NoStoredLogin", TenzaPluginScenario::NoStoredLogin, 1,
                                   [](SimulatedPluginTest& t, SimulatedTenzaPlugin&) {
                                       EXPECT_EQ(t.Ask("persistLogin").Json()["ResultCode"], 100204);
                                       // A login stores one.
                                       EXPECT_EQ(t.Ask("login", {S("PTN010")}).Json()["ResultCode"], 1);
                                       EXPECT_EQ(t.Ask("persistLogin").Json()["ResultCode"], 1);
                                   }},
                      ScenarioCase{"GamesServiceNotUsed", TenzaPluginScenario::GamesServiceNotUsed, 1,
                                   [](SimulatedPluginTest& t, SimulatedTenzaPlugin& p) {
                                       EXPECT_EQ(p.CallStaticInt("getPlayGameService", {}), 0);
                                       // An accepted login does not change the player's choice.
                                       EXPECT_EQ(t.Ask("login", {S("PTN010")}).Json()["ResultCode"], 1);
                                       EXPECT_EQ(p.CallStaticInt("getPlayGameService", {}), 0);
                                       EXPECT_EQ(t.Ask("connectPlayGameService").Json()["ResultCode"],
                                                 100601);
                                       EXPECT_FALSE(p.CallStaticBool("isConnectedPlayGameService", {}));
                                   }},
                      ScenarioCase{"ServiceClosed", TenzaPluginScenario::ServiceClosed, 1,
                                   [](SimulatedPluginTest& t, SimulatedTenzaPlugin&) {
                                       json m = t.Ask("checkMaintenance").Json();
                                       EXPECT_EQ(m["Response"]["is_open"], false);
                                       EXPECT_FALSE(m["Response"]["message"].get<std::string>().empty());
                                   }},
                      ScenarioCase{"MalformedAnswer", TenzaPluginScenario::MalformedAnswer, 0, nullptr},
                      ScenarioCase{"DelayedAnswer", TenzaPluginScenario::DelayedAnswer, 1,
                                   [](SimulatedPluginTest& t, SimulatedTenzaPlugin&) {
                                       EXPECT_EQ(t.Ask("login", {S("PTN007")}).Json()["ResultCode"], 1);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedPluginTest, ServiceClosedInitializeSaysNotOpen) {
    Make(TenzaPluginScenario::ServiceClosed);
    json init = Ask("initialize", {S(kConfig)}).Json();
    EXPECT_EQ(init["is_open"], false);
    EXPECT_FALSE(init["message"].get<std::string>().empty());
}

// ---- a partner that already has a game account ----

constexpr int32_t kPartnerAccount = SimulatedTenzaPlugin::kPartnerGameAccountNo;

TEST_F(SimulatedPluginTest, ScenarioChosenByNameKeepsTheCurrentOneWhenUnknown) {
    Make();
    EXPECT_TRUE(plugin_->SetScenarioByName("partner_has_account"));
    EXPECT_EQ(plugin_->settings().scenario, TenzaPluginScenario::PartnerHasAccount);
    engine::LogCapture log;
    EXPECT_FALSE(plugin_->SetScenarioByName("partner"));
    EXPECT_EQ(plugin_->settings().scenario, TenzaPluginScenario::PartnerHasAccount);
    EXPECT_TRUE(log.Contains("unknown scenario"));
}

// Logged in as the device's account, a partner is added; the add reports the partner's own
// account, and what follows decides which account stays logged in.
struct PartnerCase {
    const char* name;
    const char* method;
    JavaArgs args;
    int resultCode;
    int32_t accountAfter;
    const char* providerAfter;
};

class PartnerHasAccountTest : public SimulatedPluginTest, public ::testing::WithParamInterface<PartnerCase> {};

TEST_P(PartnerHasAccountTest, AddThenSettle) {
    const PartnerCase& c = GetParam();
    Make();
    Initialize();
    ASSERT_EQ(Ask("persistLogin").Json()["Response"]["game_account_no"], kAccount);
    ASSERT_TRUE(plugin_->SetScenarioByName("partner_has_account"));

    json add = Ask("addPartner", {S("PTN002")}).Json();
    EXPECT_EQ(add["ResultCode"], 1);
    EXPECT_EQ(add["Response"]["return_code"], 90130);
    EXPECT_EQ(add["Response"]["game_account_no"], kPartnerAccount);

    Answer settle = Ask(c.method, c.args);
    EXPECT_EQ(settle.Json()["ResultCode"], c.resultCode) << settle.text;
    json info = Ask("getAccountInfo", {I(c.accountAfter)}).Json();
    EXPECT_EQ(info["ResultCode"], 1) << "logged in as " << c.accountAfter;
    EXPECT_EQ(info["Response"]["game_account_no"], c.accountAfter);
    const int32_t other = c.accountAfter == kAccount ? kPartnerAccount : kAccount;
    EXPECT_EQ(Ask("getAccountInfo", {I(other)}).Json()["ResultCode"], 100108);
    EXPECT_EQ(plugin_->CallStaticString("getLastLoginProvider", {}), c.providerAfter);
    // The account that stays can log out.
    EXPECT_EQ(Ask("logout", {I(c.accountAfter)}).Json()["ResultCode"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Settle, PartnerHasAccountTest,
    ::testing::Values(PartnerCase{"Load", "loadPartner", {I(kPartnerAccount)}, 1, kPartnerAccount, "FACEBOOK"},
                      PartnerCase{"Overwrite", "overwritePartner", {}, 1, kPartnerAccount, "GUEST"},
                      PartnerCase{"Cancel", "cancelPartner", {}, 1, kAccount, "GUEST"},
                      PartnerCase{"LoadAnotherAccount", "loadPartner", {I(kPartnerAccount + 1)}, 100108,
                                  kAccount, "GUEST"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedPluginTest, PartnerHasAccountLeavesTheOtherCallsWorking) {
    Make(TenzaPluginScenario::PartnerHasAccount);
    Initialize();
    json login = Ask("persistLogin").Json();
    EXPECT_EQ(login["Response"]["return_code"], 1);
    EXPECT_EQ(Ask("registDevice").Json()["ResultCode"], 1);
    EXPECT_EQ(Ask("changePartner", {S("PTN004")}).Json()["Response"]["game_account_no"], kAccount);
    // Out of the scenario an add settles at once, on the logged-in account.
    plugin_->SetScenario(TenzaPluginScenario::Success);
    json add = Ask("addPartner", {S("PTN002")}).Json();
    EXPECT_EQ(add["Response"]["return_code"], 1);
    EXPECT_EQ(add["Response"]["game_account_no"], kAccount);
}

TEST_F(SimulatedPluginTest, ScenarioSwitchedAtRunTime) {
    Make();
    Initialize();
    plugin_->SetScenario(TenzaPluginScenario::NoNetwork);
    EXPECT_EQ(Ask("registDevice").Json()["ResultCode"], 100105);
    // Local pushes need no network.
    EXPECT_EQ(Ask("localPushIDList").Json()["ResultCode"], 1);
}

// ---- state ----

TEST_F(SimulatedPluginTest, CallsBeforeInitializeAndBadConfiguration) {
    Make();
    EXPECT_EQ(Ask("login", {S("PTN007")}).Json()["ResultCode"], 100109);
    EXPECT_EQ(Ask("initialize", {S("{\"CLIENT_ID\":\"game\"}")}).Json()["ResultCode"], 100101);
    EXPECT_EQ(Ask("initialize", {S("not json")}).Json()["ResultCode"], 100101);
    Initialize();
    // Initialising again is harmless.
    Initialize();
}

TEST_F(SimulatedPluginTest, LoginStateAndAccountChecks) {
    Make(TenzaPluginScenario::NoStoredLogin);
    Initialize();
    EXPECT_EQ(plugin_->CallStaticString("getLastLoginProvider", {}), std::nullopt);
    EXPECT_EQ(Ask("getAccountInfo", {I(kAccount)}).Json()["ResultCode"], 100110);
    EXPECT_EQ(Ask("login", {S("PTN999")}).Json()["ResultCode"], 100205);

    json login = Ask("login", {S("PTN010")}).Json();
    EXPECT_EQ(login["Response"]["game_account_no"], kAccount);
    EXPECT_EQ(plugin_->CallStaticString("getLastLoginProvider", {}), "GOOGLE_PLAY_GAME_SERVICES");
    EXPECT_EQ(Ask("getAccountInfo", {I(kAccount)}).Json()["Response"]["game_account_no"], kAccount);
    EXPECT_EQ(Ask("logout", {I(kAccount + 1)}).Json()["ResultCode"], 100108);

    json changed = Ask("changePartner", {S("PTN004")}).Json();
    EXPECT_EQ(changed["ResultCode"], 1);
    EXPECT_EQ(plugin_->CallStaticString("getLastLoginProvider", {}), "GOOGLE");

    EXPECT_EQ(Ask("logoutType", {I(kAccount), S("PTN004")}).Json()["ResultCode"], 1);
    // Logging out forgets the stored login.
    EXPECT_EQ(Ask("persistLogin").Json()["ResultCode"], 100204);
    EXPECT_EQ(Ask("logout", {I(kAccount)}).Json()["ResultCode"], 100110);
}

TEST_F(SimulatedPluginTest, GamesServiceConnection) {
    Make();
    Initialize();
    // Unknown until a login is accepted; a refused login leaves it unknown.
    EXPECT_EQ(plugin_->CallStaticInt("getPlayGameService", {}), -1);
    plugin_->SetScenario(TenzaPluginScenario::AuthFailed);
    EXPECT_EQ(Ask("login", {S("PTN010")}).Json()["ResultCode"], 100201);
    EXPECT_EQ(plugin_->CallStaticInt("getPlayGameService", {}), -1);
    plugin_->SetScenario(TenzaPluginScenario::Success);
    EXPECT_EQ(Ask("login", {S("PTN010")}).Json()["ResultCode"], 1);
    EXPECT_EQ(plugin_->CallStaticInt("getPlayGameService", {}), 1);
    EXPECT_EQ(Ask("loadAchievements").Json()["ResultCode"], 100602);
    EXPECT_EQ(Ask("connectPlayGameService").Json()["ResultCode"], 1);
    EXPECT_TRUE(plugin_->CallStaticBool("isConnectedPlayGameService", {}));
    EXPECT_EQ(plugin_->CallStaticInt("getPlayGameService", {}), 1);
    EXPECT_EQ(Ask("loadAchievements").Json()["ResultCode"], 1);
    EXPECT_EQ(Ask("disconnectPlayGameService").Json()["ResultCode"], 1);
    EXPECT_FALSE(plugin_->CallStaticBool("isConnectedPlayGameService", {}));
}

TEST_F(SimulatedPluginTest, LocalPushesAreKeptCancelledAndFired) {
    Make();
    Initialize();
    auto set = [&](const std::string& id, int32_t seconds) {
        return Ask("setLocalPushNotification", {S(id), S("Stamina"), S("Full"), I(seconds), S("ding")})
            .Json();
    };
    EXPECT_EQ(set("a", 3600)["PushID"], "a");
    EXPECT_EQ(set("b", 3600)["PushID"], "b");
    EXPECT_EQ(set("", 60)["ResultCode"], 100501);
    EXPECT_EQ(Ask("localPushIDList").Json()["Response"]["push_ids"], json({"a", "b"}));

    // The simulated plugin cancels the push it is asked to cancel.
    json cancelled = Ask("cancelLocalPushNotification", {S("b")}).Json();
    EXPECT_EQ(cancelled["ResultCode"], 1);
    EXPECT_EQ(cancelled["PushID"], "b");
    EXPECT_EQ(Ask("cancelLocalPushNotification", {S("b")}).Json()["ResultCode"], 100505);
    EXPECT_EQ(Ask("cancelLocalPushNotification", {S("")}).Json()["ResultCode"], 100503);
    EXPECT_EQ(Ask("localPushIDList").Json()["Response"]["push_ids"], json({"a"}));

    // A push whose time has come fires and leaves the list.
    engine::LogCapture log;
    set("now", 0);
    for (int i = 0; i < 10000 && !log.Contains("local push \"now\" fired"); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(log.Contains("local push \"now\" fired"));
    EXPECT_EQ(Ask("localPushIDList").Json()["Response"]["push_ids"], json({"a"}));
}

TEST_F(SimulatedPluginTest, AnswersKeepTheirOrderWhenTheLatencyDrops) {
    Make();
    Initialize();
    plugin_->SetLatency(100ms);
    plugin_->CallStatic("registTag", {S("first")});
    plugin_->SetLatency(0ms);
    plugin_->CallStatic("deleteTag", {S("second")});
    EXPECT_EQ(answers_.Next().method, "ReceivedCallBackRegistTag");
    EXPECT_EQ(answers_.Next().method, "ReceivedCallBackDeleteTag");
}

// ---- content windows and deep links ----

// Keeps windows open until the test closes them.
class HeldScreens : public platform::IPluginScreens {
public:
    void Show(platform::PluginScreen screen, std::function<void()> onClosed) override {
        shown.push_back(screen);
        open.push_back(std::move(onClosed));
    }
    std::vector<platform::PluginScreen> shown;
    std::vector<std::function<void()>> open;
};

TEST_F(SimulatedPluginTest, WindowsAnswerWhenClosed) {
    Make();
    Initialize();
    auto screens = std::make_shared<HeldScreens>();
    plugin_->SetScreens(screens);
    plugin_->CallStatic("showNoticeWithResult", {});
    plugin_->CallStatic("showBanner", {});
    ASSERT_EQ(screens->shown.size(), 2u);
    EXPECT_EQ(screens->shown[0], platform::PluginScreen::Notice);
    // Answers leave in order, so this one would come after a window's answer had there been one.
    EXPECT_EQ(Ask("localPushIDList").method, "ReceivedCallBackLocalPushIDList");

    screens->open[1]();
    Answer banner = answers_.Next();
    EXPECT_EQ(banner.method, "ReceivedCallBackShowBanner");
    EXPECT_EQ(banner.text, "");
    screens->open[0]();
    Answer notice = answers_.Next();
    EXPECT_EQ(notice.method, "ReceivedCallBackShowNotice");
    EXPECT_EQ(notice.Json()["Response"]["return_code"], 1);

    plugin_->SetScreens(nullptr);  // headless: closed at once
    EXPECT_EQ(Ask("showEventWithOpenOptionsWithResult", {Z(true), Z(false)}).method,
              "ReceivedCallBackShowEvent");
    EXPECT_EQ(Ask("showCoupon", {I(5)}).Json()["ResultCode"], 100110);  // needs a login
    Ask("persistLogin");
    json coupon = Ask("showCoupon", {I(5)}).Json();
    EXPECT_EQ(coupon["Response"]["nonce"], 5);
    EXPECT_EQ(coupon["closed"], true);
}

TEST_F(SimulatedPluginTest, WindowClosedAfterThePluginWentAnswersNothing) {
    Make();
    Initialize();
    auto screens = std::make_shared<HeldScreens>();
    plugin_->SetScreens(screens);
    plugin_->CallStatic("showFAQ", {});
    plugin_.reset();
    screens->open[0]();  // must not crash
}

TEST_F(SimulatedPluginTest, DeepLinksReachTheGameOnceSubscribed) {
    Make();
    plugin_->OpenDeepLink(kAccount, "event/7");
    plugin_->CallStatic("registerDeepLinkHandler", {});
    Answer first = answers_.Next();
    EXPECT_EQ(first.method, "ReceivedCallBackDeepLink");
    EXPECT_EQ(first.Json(), json::parse(R"({"target_game_account_no":700001,"path":"event/7"})"));
    plugin_->OpenDeepLink(0, "shop");
    EXPECT_EQ(answers_.Next().Json()["path"], "shop");
}

// ---- the Java side's errors ----

TEST_F(SimulatedPluginTest, UnknownMethodsAndWrongArgumentsAreJavaErrors) {
    Make();
    EXPECT_THROW(plugin_->CallStatic("noSuchMethod", {}), platform::JavaCallError);
    EXPECT_THROW(plugin_->CallStatic("logout", {S("700001")}), platform::JavaCallError);
    EXPECT_THROW(plugin_->CallStatic("submitLeaderboardScore", {S("lb"), I(5)}), platform::JavaCallError);
    EXPECT_NO_THROW(plugin_->CallStatic("submitLeaderboardScore", {S("lb"), J(5)}));
    EXPECT_THROW(plugin_->CallStaticString("login", {S("PTN007")}), platform::JavaCallError);

    platform::SimulatedJavaRuntime runtime(std::make_shared<SimulatedTenzaPlugin>());
    EXPECT_THROW(runtime.OpenClass("com.example.Other"), platform::JavaCallError);
    EXPECT_EQ(runtime.OpenClass(SimulatedTenzaPlugin::kClassName), runtime.plugin());
}

TEST_F(SimulatedPluginTest, PolicyAddressesFollowTheLanguage) {
    Make();
    json policy = json::parse(plugin_->CallStaticString("getPolicyUrl", {S("ja")}).value());
    EXPECT_NE(policy["servicePolicy"].get<std::string>().find("lang=ja"), std::string::npos);
    EXPECT_NE(policy["privacyPolicy"].get<std::string>().find("lang=ja"), std::string::npos);
}

// ---- settings file ----

struct SettingsCase {
    const char* name;
    const char* contents;  // null: no file
    TenzaPluginScenario scenario;
    int latencyMs;
    bool warns;
};

class SettingsFileTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFileTest, ReadsOrFallsBack) {
    const SettingsCase& c = GetParam();
    std::string pattern = (fs::temp_directory_path() / "tenza-plugin-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fs::path file = fs::path(pattern) / platform::kTenzaPluginSettingsFile;
    if (c.contents) {
        ASSERT_TRUE(engine::WriteFileAtomic(file, c.contents));
    }
    engine::LogCapture log;
    platform::TenzaPluginSettings s = platform::LoadTenzaPluginSettings(file);
    EXPECT_EQ(s.scenario, c.scenario);
    EXPECT_EQ(s.latency, std::chrono::milliseconds(c.latencyMs));
    EXPECT_EQ(log.Contains("TenzaPlugin settings"), c.warns);
    fs::remove_all(pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(
        SettingsCase{"Missing", nullptr, TenzaPluginScenario::Success, 100, false},
        SettingsCase{"Valid", R"({"scenario":"no_stored_login","latency_ms":200,"delayed_answer_ms":10})",
                     TenzaPluginScenario::NoStoredLogin, 200, false},
        SettingsCase{"Damaged", R"({"scenario":"no_net)", TenzaPluginScenario::Success, 100, true},
        SettingsCase{"UnknownScenario", R"({"scenario":"offline","latency_ms":5})",
                     TenzaPluginScenario::Success, 5, true},
        SettingsCase{"NegativeLatency", R"({"scenario":"auth_failed","latency_ms":-1})",
                     TenzaPluginScenario::AuthFailed, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TenzaPluginScenarioNames, RoundTrip) {
    for (auto s :
         {TenzaPluginScenario::Success, TenzaPluginScenario::NoNetwork, TenzaPluginScenario::AuthFailed,
          TenzaPluginScenario::AuthCancelled, TenzaPluginScenario::NoStoredLogin,
          TenzaPluginScenario::GamesServiceNotUsed, TenzaPluginScenario::ServiceClosed,
          TenzaPluginScenario::MalformedAnswer, TenzaPluginScenario::DelayedAnswer,
          TenzaPluginScenario::PartnerHasAccount})
        EXPECT_EQ(platform::ParseScenarioName(platform::ScenarioName(s)), s);
    EXPECT_EQ(platform::ParseScenarioName("Success"), std::nullopt);
}

}  // namespace
