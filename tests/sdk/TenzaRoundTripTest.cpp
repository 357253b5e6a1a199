// Every facade operation end to end: facade -> Android bridge -> simulated plugin -> named message
// from the plugin's worker thread -> receiver -> handler on the main thread. Run with the plugin
// answering at once and after 200 ms.
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SdkTestSupport.h"
#include "sdk/TenzaAndroidBridge.h"

namespace sdk_test {
namespace {

using namespace std::chrono_literals;
using tenza::LoginProviderType;
using tenza::TenzaDevice;
using tenza::TenzaJSONResult;
using tenza::TenzaSDK;

// Plays an ordered script of facade calls against the simulated plugin and checks both ends: the
// plugin calls the bridge made and what each handler received. Steps() supplies the script, Probe
// supplies handlers that write into one Seen record per step, and the test compares the recorded
// calls at once but the answers after waiting. Requests overlap on purpose, except where two would
// wait on the same receiver, which Channel() detects. A second, smaller test puts the plugin into
// failure scenarios and checks the result code a handler sees.
constexpr int32_t kAccount = platform::SimulatedTenzaPlugin::kGameAccountNo;
// Passed to Initialize and also expected as the recorded argument, so the bridge has to hand the
// configuration on unchanged.
const std::string kConfig =
    R"({"CLIENT_ID":"battlegame","CLIENT_SECRET":"X","SERVICE_CODE":"SVC001",)"
    R"("SERVER_MODE":"SERVER_LIVE","TENZA_REGION":"GLOBAL","STORE_TYPE":"playstore"})";

// What one step's handler saw.
struct Seen {
    // A count, not a flag, so that a second answer to the same request is noticed as well as a
    // missing one.
    int calls = 0;
    // Keeps the thread of the latest call; it is compared with the test's own thread at the end.
    std::thread::id thread;
    // Stays empty for a plain handler, which has no result to keep.
    std::optional<TenzaJSONResult> result;
};

// Hands a step its handlers and the plugin (for events from outside).
struct Probe {
    // Points into the test's vector and is not owned. The handlers copy this pointer, so the
    // vector must outlive them and must not be resized.
    Seen* seen;
    platform::SimulatedTenzaPlugin* plugin;
    tenza::TenzaResultHandler Result() {
        // Copies the pointer instead of capturing this: the Probe is gone after its loop
        // iteration, while the answer comes in a later frame.
        return [s = seen](const TenzaJSONResult& r) {
            ++s->calls;
            s->thread = std::this_thread::get_id();
            s->result = r;
        };
    }
    // Records the call and its thread in the same way as the other handler, so both kinds share
    // the final checks.
    tenza::TenzaPlainHandler Plain() {
        return [s = seen] {
            ++s->calls;
            s->thread = std::this_thread::get_id();
        };
    }
};

// Says whether the test has to wait for the step and whether there is a result to check. None also
// covers steps that pass a handler which must stay uncalled.
enum class Answer { None, Result, Plain };

// The rows are filled in by position, so a new field belongs at the end with a default, or each
// row has to change.
struct Step {
    const char* name;
    std::function<void(Probe&)> call;
    // An empty list is an expectation too: the step must not reach the plugin.
    std::vector<JavaCall> java;  // the plugin calls the bridge made, in order
    Answer answer = Answer::None;
    // Runs after the waiting is over, not inside the handler, and just for steps that expect a
    // result.
    std::function<void(const TenzaJSONResult&)> check = nullptr;
};

// Checks success on both levels, the envelope's ResultCode and the return code inside "Response".
// Answers for which the second is not expected here, such as those of the local push steps, test
// isSuccess() by itself.
void Succeeds(const TenzaJSONResult& r) {
    EXPECT_TRUE(r.isSuccess()) << r.ToJSONText();
    EXPECT_EQ(r.getReturnCode(), 1) << r.ToJSONText();
}
// Returns a check that also compares one member. Pass false for a member that sits beside
// "Response", as is_open does in Initialize's answer.
std::function<void(const TenzaJSONResult&)> SucceedsWith(const char* key, tenza::TenzaJSONNode value,
                                                         bool inResponse = true) {
    // Captures by copy because the check runs long after this function has returned. The key is
    // kept as a bare pointer, so it should be a string literal.
    return [=](const TenzaJSONResult& r) {
        Succeeds(r);
        EXPECT_EQ(inResponse ? r.Response()[key] : r[key], value) << key << " in " << r.ToJSONText();
    };
}

// The order is part of the test. The local push is set, listed and then cancelled; a change of
// partner to GOOGLE comes before the last provider is read; and a new login follows each logout.
// No frame runs between ChangePartner and GetLastLoginProvider, so GOOGLE is expected even before
// the ChangePartner handler has been called. Insert a new step where the state it needs already
// exists.
std::vector<Step> Steps() {
    using P = Probe&;
    // Makes a step that passes when the call throws. Its empty call list and default Answer::None
    // add two more expectations: the plugin is not called, and the handler passed along is never
    // run.
    auto gameCenterFails = [](const char* name, std::function<void(P)> call) {
        return Step{name, [call](P p) { EXPECT_THROW(call(p), tenza::TenzaNotImplementedError); }, {}};
    };
    return {
        {"Initialize",
         [](P p) { TenzaSDK::Initialize(kConfig, p.Result()); },
         {{"initialize", {S(kConfig)}}},
         Answer::Result,
         SucceedsWith("is_open", true, false)},
        {"RegistDevice",
         [](P p) { TenzaSDK::RegistDevice(p.Result()); },
         {{"registDevice", {}}},
         Answer::Result,
         Succeeds},
        {"DeleteDevice",
         [](P p) { TenzaSDK::DeleteDevice(p.Result()); },
         {{"deleteDevice", {}}},
         Answer::Result,
         Succeeds},
        {"RegistTag",
         [](P p) { TenzaSDK::RegistTag("vip", p.Result()); },
         {{"registTag", {S("vip")}}},
         Answer::Result,
         Succeeds},
        {"DeleteTag",
         [](P p) { TenzaSDK::DeleteTag("vip", p.Result()); },
         {{"deleteTag", {S("vip")}}},
         Answer::Result,
         Succeeds},
        {"SetPushNotification",
         [](P p) { TenzaSDK::SetPushNotification(true, false, true, true, p.Result()); },
         {{"setPushNotification", {Z(true), Z(false), Z(true), Z(true)}}},
         Answer::Result,
         Succeeds},
        {"UpdatePushNotification",
         [](P p) { TenzaSDK::UpdatePushNotification("uuid-1", p.Result()); },
         {{"updatePushNotification", {S("uuid-1")}}},
         Answer::Result,
         Succeeds},
        {"GetPushNotification",
         [](P p) { TenzaSDK::GetPushNotification("uuid-1", p.Result()); },
         {{"getPushNotification", {S("uuid-1")}}},
         Answer::Result,
         Succeeds},
        {"SetLocalPushNotification",
         [](P p) {
             // The simulated plugin keeps the caller's id and delay, unlike the desktop bridge, so
             // the following steps can look for "stamina".
             TenzaSDK::SetLocalPushNotification("stamina", "Stamina", "Full", 3600, "ding", p.Result());
         },
         {{"setLocalPushNotification", {S("stamina"), S("Stamina"), S("Full"), I(3600), S("ding")}}},
         Answer::Result,
         [](const TenzaJSONResult& r) {
             EXPECT_TRUE(r.isSuccess());
             // PushID is read from the top level of the answer, where a check on "Response" would
             // not find it.
             EXPECT_EQ(r["PushID"], "stamina");
         }},
        {"LocalPushIDList",
         [](P p) { TenzaSDK::LocalPushIDList(p.Result()); },
         {{"localPushIDList", {}}},
         Answer::Result,
         SucceedsWith("push_ids", tenza::TenzaJSONNode::array({"stamina"}))},
        {"CancelLocalPushNotification",
         [](P p) { TenzaSDK::CancelLocalPushNotification("stamina", p.Result()); },
         {{"cancelLocalPushNotification", {S("stamina")}}},
         Answer::Result,
         [](const TenzaJSONResult& r) {
             EXPECT_TRUE(r.isSuccess());
             EXPECT_EQ(r["PushID"], "stamina");
         }},
        {"PersistLogin",
         [](P p) { TenzaSDK::PersistLogin(p.Result()); },
         {{"persistLogin", {}}},
         Answer::Result,
         SucceedsWith("game_account_no", kAccount)},
        {"Login",
         [](P p) { TenzaSDK::Login(LoginProviderType::GOOGLE_PLAY_GAME_SERVICES, p.Result()); },
         {{"login", {S("PTN010")}}},
         Answer::Result,
         SucceedsWith("game_account_no", kAccount)},
        {"GetAccountInfo",
         [](P p) { TenzaSDK::GetAccountInfo(kAccount, p.Result()); },
         {{"getAccountInfo", {I(kAccount)}}},
         Answer::Result,
         SucceedsWith("game_account_no", kAccount)},
        {"ChangePartner",
         [](P p) { TenzaSDK::ChangePartner(LoginProviderType::GOOGLE, p.Result()); },
         {{"changePartner", {S("PTN004")}}},
         Answer::Result,
         SucceedsWith("game_account_no", kAccount)},
        {"AddPartner",
         [](P p) { TenzaSDK::AddPartner(LoginProviderType::FACEBOOK, p.Result()); },
         {{"addPartner", {S("PTN002")}}},
         Answer::Result,
         SucceedsWith("game_account_no", kAccount)},
        {"OverwritePartner",
         [](P p) { TenzaSDK::OverwritePartner(p.Result()); },
         {{"overwritePartner", {}}},
         Answer::Result,
         Succeeds},
        {"LoadPartner",
         [](P p) { TenzaSDK::LoadPartner(kAccount, p.Result()); },
         {{"loadPartner", {I(kAccount)}}},
         Answer::Result,
         Succeeds},
        {"CancelPartner",
         [](P p) { TenzaSDK::CancelPartner(p.Result()); },
         {{"cancelPartner", {}}},
         Answer::Result,
         Succeeds},
        {"GetLastLoginProvider",
         [](P) { EXPECT_EQ(TenzaSDK::GetLastLoginProvider(), LoginProviderType::GOOGLE); },
         {{"getLastLoginProvider", {}}}},
        // No Game Center on this platform: nothing is called and nothing answers.
        {"RegisterGameCenterUserStatusChangeHandler",
         [](P p) { TenzaSDK::RegisterGameCenterUserStatusChangeHandler(p.Result()); },
         {}},
        {"ShowCoupon",
         [](P p) { TenzaSDK::ShowCoupon(42, p.Result()); },
         {{"showCoupon", {I(42)}}},
         Answer::Result,
         [](const TenzaJSONResult& r) {
             // The nonce comes back inside "Response" and the closed flag beside it, so the two
             // are read from different levels.
             EXPECT_TRUE(r.isSuccess());
             EXPECT_EQ(r.Response()["nonce"], 42);
             EXPECT_EQ(r["closed"], true);
         }},
        {"ShowNotice", [](P p) { TenzaSDK::ShowNotice(p.Plain()); }, {{"showNotice", {}}}, Answer::Plain},
        {"ShowEventWithOpenOptions",
         [](P p) { TenzaSDK::ShowEventWithOpenOptions(true, false, p.Plain()); },
         {{"showEventWithOpenOptions", {Z(true), Z(false)}}},
         Answer::Plain},
        {"ShowCS", [](P p) { TenzaSDK::ShowCS(p.Plain()); }, {{"showCS", {}}}, Answer::Plain},
        {"ShowFAQ", [](P p) { TenzaSDK::ShowFAQ(p.Plain()); }, {{"showFAQ", {}}}, Answer::Plain},
        {"ShowBanner", [](P p) { TenzaSDK::ShowBanner(p.Plain()); }, {{"showBanner", {}}}, Answer::Plain},
        {"ShowPostBox", [](P p) { TenzaSDK::ShowPostBox(p.Plain()); }, {{"showPostBox", {}}}, Answer::Plain},
        {"ShowNoticeWithResult",
         [](P p) { TenzaSDK::ShowNotice(p.Result()); },
         {{"showNoticeWithResult", {}}},
         Answer::Result,
         Succeeds},
        {"ShowEventWithOpenOptionsWithResult",
         [](P p) { TenzaSDK::ShowEventWithOpenOptions(false, true, p.Result()); },
         {{"showEventWithOpenOptionsWithResult", {Z(false), Z(true)}}},
         Answer::Result,
         Succeeds},
        {"ShowCSWithResult",
         [](P p) { TenzaSDK::ShowCS(p.Result()); },
         {{"showCSWithResult", {}}},
         Answer::Result,
         Succeeds},
        {"ShowFAQWithResult",
         [](P p) { TenzaSDK::ShowFAQ(p.Result()); },
         {{"showFAQWithResult", {}}},
         Answer::Result,
         Succeeds},
        {"ShowBannerWithResult",
         [](P p) { TenzaSDK::ShowBanner(p.Result()); },
         {{"showBannerWithResult", {}}},
         Answer::Result,
         Succeeds},
        {"ShowPostBoxWithResult",
         [](P p) { TenzaSDK::ShowPostBox(p.Result()); },
         {{"showPostBoxWithResult", {}}},
         Answer::Result,
         Succeeds},
        {"RegisterDeepLinkHandler",
         [](P p) {
             // Registers first, then lets a link arrive from outside. The link is triggered on the
             // plugin itself and is therefore not among the recorded bridge calls; registration
             // alone would never produce the answer this step waits for.
             TenzaSDK::RegisterDeepLinkHandler(p.Result());
             p.plugin->OpenDeepLink(kAccount, "stage/3");
         },
         {{"registerDeepLinkHandler", {}}},
         Answer::Result,
         [](const TenzaJSONResult& r) {
             // A deep link has no envelope, so its members are read directly and success is not
             // tested.
             EXPECT_EQ(r["target_game_account_no"], kAccount);
             EXPECT_EQ(r["path"], "stage/3");
         }},
        {"CheckMaintenanceInfo",
         [](P p) { TenzaSDK::CheckMaintenanceInfo(p.Result()); },
         {{"checkMaintenance", {}}},
         Answer::Result,
         SucceedsWith("is_open", true)},
        {"GetPolicyUrl",
         [](P) {
             tenza::TenzaJSONNode policy = TenzaSDK::GetPolicyUrl("ko");
             // Returned directly, so the checks run inside the step. A missing member would be
             // null and fail the test for a string.
             EXPECT_TRUE(policy["servicePolicy"].is_string());
             EXPECT_TRUE(policy["privacyPolicy"].is_string());
         },
         {{"getPolicyUrl", {S("ko")}}}},
        {"WriteGameLog",
         [](P) { TenzaSDK::WriteGameLog("stage 3 clear", "STAGE", "3"); },
         {{"writeGameLog", {S("stage 3 clear"), S("STAGE"), S("3")}}}},
        {"UploadBinary",
         [](P p) { TenzaSDK::UploadBinary("shot.png", "aGVsbG8=", p.Result()); },
         {{"uploadBinary", {S("shot.png"), S("aGVsbG8=")}}},
         Answer::Result,
         SucceedsWith("name", "shot.png")},
        {"ConnectPlayGameService",
         [](P p) { TenzaSDK::ConnectPlayGameService(p.Result()); },
         {{"connectPlayGameService", {}}},
         Answer::Result,
         Succeeds},
        {"IsConnectedPlayGameService",
         [](P) { EXPECT_TRUE(TenzaSDK::IsConnectedPlayGameService()); },
         {{"isConnectedPlayGameService", {}}}},
        {"GetPlayGameService",
         [](P) { EXPECT_EQ(TenzaSDK::GetPlayGameService(), tenza::GetPlayGameServiceType::Using); },
         {{"getPlayGameService", {}}}},
        {"LoadAchievements",
         [](P p) { TenzaSDK::LoadAchievements(p.Result()); },
         {{"loadAchievements", {}}},
         Answer::Result,
         Succeeds},
        {"DisplayLeaderboard",
         [](P) { TenzaSDK::DisplayLeaderboard("lb"); },
         {{"displayLeaderboard", {S("lb")}}}},
        {"DisplayAchievements", [](P) { TenzaSDK::DisplayAchievements(); }, {{"displayAchievements", {}}}},
        {"UnlockAchievement",
         [](P) { TenzaSDK::UnlockAchievement("ach"); },
         {{"unlockAchievement", {S("ach")}}}},
        {"IncrementAchievement",
         [](P) { TenzaSDK::IncrementAchievement("ach", 2); },
         {{"incrementAchievement", {S("ach"), I(2)}}}},
        {"SubmitLeaderboardScore",
         [](P) { TenzaSDK::SubmitLeaderboardScore("lb", 5000000000LL); },
         {{"submitLeaderboardScore", {S("lb"), J(5000000000LL)}}}},
        {"DisconnectPlayGameService",
         [](P p) { TenzaSDK::DisconnectPlayGameService(p.Result()); },
         {{"disconnectPlayGameService", {}}},
         Answer::Result,
         Succeeds},
        gameCenterFails("DisplayGameCenterLeaderboard",
                        [](P p) {
                            TenzaSDK::DisplayGameCenterLeaderboard("lb", tenza::TimeScopeType::TimeScopeAll,
                                                                   p.Result());
                        }),
        gameCenterFails("SubmitGameCenterLeaderboardScore",
                        [](P p) { TenzaSDK::SubmitGameCenterLeaderboardScore("lb", 10, p.Result()); }),
        gameCenterFails("DisplayGameCenterAchievements",
                        [](P p) { TenzaSDK::DisplayGameCenterAchievements(p.Result()); }),
        gameCenterFails("SetGameCenterAchievementPercentage",
                        [](P p) { TenzaSDK::SetGameCenterAchievementPercentage("ach", 100.0f, p.Result()); }),
        gameCenterFails("ResetGameCenterAchievements",
                        [](P p) { TenzaSDK::ResetGameCenterAchievements(p.Result()); }),
        {"DeviceGetters",
         [](P) {
             // The recorded calls are compared by position with the list below, so a getter added,
             // removed or moved here needs the same change there.
             EXPECT_EQ(TenzaDevice::GetSDKVersion(), "1.0.0-sim");
             EXPECT_FALSE(TenzaDevice::GetAppVersion().empty());
             EXPECT_EQ(TenzaDevice::GetOSType(), "Android");
             EXPECT_FALSE(TenzaDevice::GetOSVersion().empty());
             // Each side of the comparison calls the plugin, which is why getUUID stands twice in
             // the list, and getADID likewise. Neither value is remembered between calls.
             EXPECT_EQ(TenzaDevice::GetUUID(), TenzaSDK::GetUUID());
             EXPECT_EQ(TenzaDevice::GetADID(), TenzaSDK::GetADID());
             EXPECT_EQ(TenzaSDK::GetCountryCode(), "kr");
             EXPECT_EQ(TenzaSDK::GetLanguageCode(), "ko");
             // A sign and four digits make 5, as in +0900; a form with a colon would have 6.
             EXPECT_EQ(TenzaDevice::GetTimezone().size(), 5u);  // +hhmm
             EXPECT_FALSE(TenzaDevice::GetLocalTime().empty());
             EXPECT_FALSE(TenzaDevice::GetClientIP().empty());
             EXPECT_FALSE(TenzaDevice::GetDeviceToken().empty());
             EXPECT_FALSE(TenzaDevice::GetModelName().empty());
         },
         {{"getSDKVersion", {}},
          {"getAppVersion", {}},
          {"getOSType", {}},
          {"getOSVersion", {}},
          {"getUUID", {}},
          {"getUUID", {}},
          {"getADID", {}},
          {"getADID", {}},
          {"getCountryCode", {}},
          {"getLanguageCode", {}},
          {"getTimezone", {}},
          {"getLocalTime", {}},
          {"getClientIP", {}},
          {"getDeviceToken", {}},
          {"getModelName", {}}}},
        {"LogoutType",
         [](P p) { TenzaSDK::Logout(kAccount, LoginProviderType::GOOGLE, p.Result()); },
         {{"logoutType", {I(kAccount), S("PTN004")}}},
         Answer::Result,
         Succeeds},
        {"LoginAgain",
         [](P p) { TenzaSDK::Login(LoginProviderType::GUEST, p.Result()); },
         {{"login", {S("PTN007")}}},
         Answer::Result,
         Succeeds},
        {"Logout",
         [](P p) { TenzaSDK::Logout(kAccount, p.Result()); },
         {{"logout", {I(kAccount)}}},
         Answer::Result,
         Succeeds},
        {"LoginOnceMore",
         [](P p) { TenzaSDK::Login(LoginProviderType::GUEST, p.Result()); },
         {{"login", {S("PTN007")}}},
         Answer::Result,
         Succeeds},
        {"Disconnect",
         [](P p) { TenzaSDK::Disconnect(kAccount, p.Result()); },
         {{"disconnect", {I(kAccount)}}},
         Answer::Result,
         Succeeds},
    };
}

// The receiver an answering step waits on; a step may not start while the same one still waits.
// A window's two forms share one receiver.
std::string Channel(const Step& step) {
    // An empty name marks a step that nobody waits for. It is never put into the busy set, so such
    // steps never force a wait.
    if (step.answer == Answer::None || step.java.empty()) return "";
    std::string method = step.java.front().method;
    // Drops the 10 letters of "WithResult", turning showNoticeWithResult into showNotice, so both
    // forms count as the same receiver. The check for "show" restricts this to the windows.
    if (method.starts_with("show") && method.ends_with("WithResult")) method.resize(method.size() - 10);
    return method;
}

// The parameter is the plugin's delay in milliseconds.
class RoundTripTest : public SdkTest, public ::testing::WithParamInterface<int> {};

// First plays the script and compares the plugin calls step by step, then looks at the answers
// once they are all in. Keeping the phases apart lets requests to different receivers be open
// together.
TEST_P(RoundTripTest, EveryFacadeOperation) {
    platform::SimulatedTenzaPlugin& plugin = UseSimulatedPlugin(std::chrono::milliseconds(GetParam()));
    const std::vector<Step> steps = Steps();
    // Given its full size before the first handler is made, because the handlers hold addresses of
    // its elements.
    std::vector<Seen> seen(steps.size());
    // Positions of the steps still owed an answer; they index both steps and seen.
    std::vector<size_t> waiting;
    // Receivers with an open request. Starting another on one of them would fail the earlier
    // handler.
    std::set<std::string> busy;
    // Waits for everything that is open, not just for the receiver needed next. A failed assertion
    // leaves this lambda but not the test, so the remaining steps are still tried.
    auto waitForAll = [&] {
        ASSERT_TRUE(StepUntil([&] {
            // Looks for steps without a call; a step called more than once counts as done here and
            // is caught by the final check.
            for (size_t i : waiting)
                if (seen[i].calls == 0) return false;
            return true;
        })) << "answers still missing";
        // Both are cleared together, since no request is open on any receiver now.
        waiting.clear();
        busy.clear();
    };

    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        std::string channel = Channel(step);
        // Showing the notice with a result is the first step to wait: the plain form has marked
        // showNotice busy. That wait empties the set, so the other windows with results start at
        // once. The next wait comes at LoginOnceMore, because LoginAgain is still open.
        if (!channel.empty() && busy.count(channel)) waitForAll();
        // Taken after the possible wait, so that the calls counted below belong to this step
        // alone.
        size_t before = java_->calls.size();
        Probe probe{&seen[i], &plugin};
        step.call(probe);
        // Must hold even with a delay of 0: an answer travels as a queued message and is delivered
        // when a frame runs, not while the request is being made.
        EXPECT_EQ(seen[i].calls, 0) << "answered inside the call";
        std::vector<JavaCall> made(java_->calls.begin() + static_cast<std::ptrdiff_t>(before),
                                   java_->calls.end());
        EXPECT_EQ(made.size(), step.java.size());
        // Bounded by both lengths, so a wrong number of calls is reported above and the ones both
        // lists share are still compared.
        for (size_t k = 0; k < made.size() && k < step.java.size(); ++k)
            EXPECT_EQ(made[k], step.java[k]) << Describe(made[k]);
        // Registered after the call has returned, which is early enough because no frame runs in
        // between.
        if (step.answer != Answer::None) {
            waiting.push_back(i);
            busy.insert(channel);
        }
    }
    // Collects the answers of the steps since the last wait; without this the checks below could
    // read records that are still empty.
    waitForAll();
    // The wait ends with the first answer for each step, so a repeated one needs these extra
    // frames to be counted.
    engine::Engine::StepFrames(2);  // anything further would show now

    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        if (step.answer == Answer::None) {
            // Catches a handler called by a step that should stay silent, such as the Game Center
            // ones, which were given a real handler.
            EXPECT_EQ(seen[i].calls, 0);
            continue;
        }
        // Exactly one: 0 is a lost answer, 2 a repeated one.
        EXPECT_EQ(seen[i].calls, 1);
        // The plugin posts from a worker thread, so this shows that the handler was called during
        // a frame and not straight from the post.
        EXPECT_EQ(seen[i].thread, std::this_thread::get_id()) << "handler off the main thread";
        // A missing result is skipped here because the count above has already reported it.
        if (step.answer == Answer::Result && seen[i].result && step.check) step.check(*seen[i].result);
    }
    // Catches an answer that came when its slot was already empty, which no handler count would
    // show.
    EXPECT_FALSE(log_.Contains("has no waiting handler"));
    // Confirms that the waiting above kept two requests off the same receiver; a new step with a
    // wrong channel would show up here.
    EXPECT_FALSE(log_.Contains("requested again before its answer"));
}

// With 0 answers come as early as they can, and with 200 many requests stay open at once. The
// tests are named 0ms and 200ms.
INSTANTIATE_TEST_SUITE_P(Latency, RoundTripTest, ::testing::Values(0, 200),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

// The plugin's failure scenarios as the game sees them.
struct FailureCase {
    // Used as the test's name, so it has to be unique and free of spaces.
    const char* name;
    platform::TenzaPluginScenario scenario;
    // The operation whose answer is judged; Initialize has already been answered when it runs.
    std::function<void(tenza::TenzaResultHandler)> call;
    int resultCode;
};

class ScenarioRoundTripTest : public SdkTest, public ::testing::WithParamInterface<FailureCase> {};

// Makes two requests one after the other: Initialize, whose result is not examined, and then the
// one under test. A scenario may make Initialize fail as well, so the test asks only that it was
// answered.
TEST_P(ScenarioRoundTripTest, HandlerSeesTheFailure) {
    const FailureCase& c = GetParam();
    UseSimulatedPlugin(0ms, c.scenario);
    // The handlers write into these locals, so each answer is waited for before the test goes on.
    std::optional<TenzaJSONResult> init, got;
    TenzaSDK::Initialize(kConfig, [&](const TenzaJSONResult& r) { init = r; });
    // Waiting here matters most for NoNetwork, whose second request is Initialize again: sent too
    // early, it would replace the first one on the same receiver.
    ASSERT_TRUE(StepUntil([&] { return init.has_value(); }));
    c.call([&](const TenzaJSONResult& r) { got = r; });
    ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->getResultCode(), c.resultCode) << got->ToJSONText();
}

// Each scenario is paired with an operation that it affects: NoStoredLogin with PersistLogin,
// AuthCancelled with Login. NoNetwork repeats Initialize and reads the second answer. The failures
// arrive through the handler as result codes, not as exceptions.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ScenarioRoundTripTest,
    ::testing::Values(
        FailureCase{"NoNetwork", platform::TenzaPluginScenario::NoNetwork,
                    [](tenza::TenzaResultHandler h) { TenzaSDK::Initialize(kConfig, h); }, 100105},
        FailureCase{"Malformed", platform::TenzaPluginScenario::MalformedAnswer,
                    [](tenza::TenzaResultHandler h) { TenzaSDK::PersistLogin(h); },
                    tenza::TenzaError::SDK_INTERNAL_ERROR},
        FailureCase{"AuthCancelled", platform::TenzaPluginScenario::AuthCancelled,
                    [](tenza::TenzaResultHandler h) { TenzaSDK::Login(LoginProviderType::GUEST, h); },
                    tenza::TenzaError::SDK_3RDPARTY_AUTH_CANCEL},
        FailureCase{"NoStoredLogin", platform::TenzaPluginScenario::NoStoredLogin,
                    [](tenza::TenzaResultHandler h) { TenzaSDK::PersistLogin(h); },
                    tenza::TenzaError::SDK_3RDPARTY_AUTH_NO_AUTOLOGIN}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sdk_test
