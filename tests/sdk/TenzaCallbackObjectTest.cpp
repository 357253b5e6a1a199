// The answer receiver: log lines, damaged answers, one answer per handler, replaced requests,
// standing subscriptions, content windows and where the receiver lives.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "SdkTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"

namespace sdk_test {
namespace {

using tenza::TenzaCallbackObject;
using tenza::TenzaJSONResult;
using tenza::TenzaReceiver;
using tenza::TenzaSDK;

constexpr const char* kOk = R"({"ResultCode":1,"ErrorDescription":"","Response":{"return_code":1}})";

std::string LoginAnswer(int account) {
    return R"({"ResultCode":1,"ErrorDescription":"","Response":{"return_code":1,"game_account_no":)" +
           std::to_string(account) + "}}";
}

class ReceiverTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        UseFakeJava();  // the Android bridge over a plugin that never answers by itself
        receiver_ = TenzaSDK::GetCallBackObject();
    }
    // A handler that keeps what it got.
    tenza::TenzaResultHandler Keep(std::vector<TenzaJSONResult>& into) {
        return [&into](const TenzaJSONResult& r) { into.push_back(r); };
    }
    TenzaCallbackObject* receiver_ = nullptr;
};

struct LogCase {
    TenzaReceiver receiver;
    std::optional<std::string> text;
    const char* line;
};

TEST_F(ReceiverTest, LogLineNamesTheReceiverAndMasksTheAnswer) {
    const LogCase cases[] = {
        {TenzaReceiver::Login, std::nullopt, "PlugIn:ReceivedCallBackLogin([null])"},
        {TenzaReceiver::CheckMaintenance, "{}", "PlugIn:ReceivedCallBackGetMaintenance({})"},
        {TenzaReceiver::LoadAchievements, "{}", "PlugIn:ReceivedCallBackAchievements({})"},
        {TenzaReceiver::ShowNotice, "", "PlugIn:ReceivedCallBackShowNotice()"},
        {TenzaReceiver::Logout, "{\"ResultCode\":1",
         "PlugIn:ReceivedCallBackLogout(<unparsable answer, 15 bytes>)"},
        {TenzaReceiver::PersistLogin,
         R"({"ResultCode":1,"access_token":"tok-123","Response":{"thirdparty_user_info":{"email":"p@q.r"}}})",
         R"(PlugIn:ReceivedCallBackPersistLogin({"ResultCode":1,"access_token":"***","Response":{"thirdparty_user_info":{"email":"***"}}}))"},
    };
    for (const auto& c : cases) {
        receiver_->Receive(c.receiver, c.text);
        EXPECT_TRUE(log_.Contains(c.line)) << c.line;
    }
    EXPECT_FALSE(log_.Contains("tok-123"));
    EXPECT_FALSE(log_.Contains("p@q.r"));
}

// The plugin calls the receivers by name: every one of the list is a registered method taking the
// answer text, and its answer reaches the handler in its own slot.
TEST_F(ReceiverTest, EveryReceiverIsCalledByNameAndAnswersThroughItsSlot) {
    struct Entry {
        const char* method;
        tenza::TenzaResultHandler TenzaCallbackObject::*slot;
    };
#define SINGLE(Op, Slot, ...) {"ReceivedCallBack" #Op, &TenzaCallbackObject::Slot},
#define WINDOW(Op) {"ReceivedCallBack" #Op, &TenzaCallbackObject::CallBack##Op##WithResult},
    const Entry entries[] = {TENZA_RECEIVERS(SINGLE, WINDOW)};
#undef SINGLE
#undef WINDOW
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.method);
        const engine::MethodInfo* method = engine::TypeRegistry::FindMethod(receiver_, e.method);
        ASSERT_NE(method, nullptr);
        EXPECT_TRUE(method->takesText);
        std::vector<TenzaJSONResult> got;
        receiver_->*e.slot = Keep(got);
        engine::MessageQueue::Post(TenzaCallbackObject::kObjectName, e.method, kOk);
        engine::Engine::Step(1.0f / 60.0f);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0].isSuccess());
        receiver_->*e.slot = nullptr;  // a standing subscription would keep the vector's address
    }
}

struct DamagedCase {
    const char* name;
    TenzaReceiver receiver;
    std::optional<std::string> text;
    int resultCode;  // what the handler sees
};

class DamagedAnswerTest : public ReceiverTest, public ::testing::WithParamInterface<DamagedCase> {};

// No caller waits forever: a damaged answer still reaches the handler, as a failure.
TEST_P(DamagedAnswerTest, ReachesTheHandlerAsAFailure) {
    const DamagedCase& c = GetParam();
    std::vector<TenzaJSONResult> got;
    receiver_->BeginRequest(c.receiver, Keep(got));
    receiver_->Receive(c.receiver, c.text);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].getResultCode(), c.resultCode);
    EXPECT_NO_THROW(got[0].getErrorDescription());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DamagedAnswerTest,
    ::testing::Values(DamagedCase{"NotJson", TenzaReceiver::Login, "{\"ResultCode\":1,", -1},
                      DamagedCase{"Absent", TenzaReceiver::Login, std::nullopt, -1},
                      DamagedCase{"NoResultCode", TenzaReceiver::Initialize, R"({"is_open":true})", -1},
                      DamagedCase{"ResultCodeAsText", TenzaReceiver::Initialize, R"({"ResultCode":"1"})", -1},
                      DamagedCase{"NotAnObject", TenzaReceiver::CheckMaintenance, "[1]", -1},
                      DamagedCase{"Sound", TenzaReceiver::Login, kOk, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverTest, AnswersWithoutEnvelopePassThrough) {
    std::vector<TenzaJSONResult> got;
    receiver_->BeginRequest(TenzaReceiver::DeepLink, Keep(got));
    receiver_->ReceivedCallBackDeepLink(R"({"target_game_account_no":5,"path":"a"})");
    receiver_->ReceivedCallBackDeepLink("{oops");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["path"], "a");
    EXPECT_EQ(got[1].getResultCode(), tenza::TenzaError::SDK_INTERNAL_ERROR);
}

TEST_F(ReceiverTest, OneAnswerPerHandler) {
    std::vector<TenzaJSONResult> got;
    receiver_->ReceivedCallBackLogout(kOk);  // before any request: logged and dropped
    EXPECT_TRUE(log_.Contains("PlugIn:ReceivedCallBackLogout has no waiting handler"));

    TenzaSDK::Logout(3, Keep(got));
    EXPECT_TRUE(got.empty());
    receiver_->ReceivedCallBackLogout(kOk);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(receiver_->CallBackLogout);  // cleared on delivery
    receiver_->ReceivedCallBackLogout(kOk);
    EXPECT_EQ(got.size(), 1u);
    receiver_->ReceivedCallBackUpdateDevice(kOk);  // nothing ever waits there
    EXPECT_TRUE(log_.Contains("PlugIn:ReceivedCallBackUpdateDevice has no waiting handler"));
}

TEST_F(ReceiverTest, ANewRequestFailsTheEarlierHandlerAndDropsItsLateAnswer) {
    std::vector<TenzaJSONResult> first, second;
    TenzaSDK::Login(tenza::LoginProviderType::GUEST, Keep(first));
    TenzaSDK::Login(tenza::LoginProviderType::GUEST, Keep(second));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].getResultCode(), tenza::TenzaError::SDK_INTERNAL_ERROR);
    EXPECT_TRUE(second.empty());

    receiver_->ReceivedCallBackLogin(LoginAnswer(1));  // the first request's answer
    EXPECT_TRUE(second.empty());
    receiver_->ReceivedCallBackLogin(LoginAnswer(2));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Response()["game_account_no"], 2);
    EXPECT_EQ(first.size(), 1u);
}

TEST_F(ReceiverTest, AnInvalidProviderThrowsAfterStoringAndSendsNothing) {
    std::vector<TenzaJSONResult> first, second;
    EXPECT_THROW(TenzaSDK::Login(tenza::LoginProviderType::NONE, Keep(first)), std::invalid_argument);
    EXPECT_TRUE(receiver_->CallBackLogin);  // left in its slot
    EXPECT_TRUE(java_->calls.empty());
    // The next request fails the stranded handler; nothing was out, so its answer is not dropped.
    TenzaSDK::Login(tenza::LoginProviderType::GUEST, Keep(second));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].getResultCode(), tenza::TenzaError::SDK_INTERNAL_ERROR);
    receiver_->ReceivedCallBackLogin(LoginAnswer(7));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Response()["game_account_no"], 7);
}

TEST_F(ReceiverTest, AFailedBridgeCallLeavesNothingOutstanding) {
    std::vector<TenzaJSONResult> first, second;
    java_->failing = "persistLogin";
    EXPECT_THROW(TenzaSDK::PersistLogin(Keep(first)), platform::JavaCallError);
    java_->failing.clear();
    TenzaSDK::PersistLogin(Keep(second));
    receiver_->ReceivedCallBackPersistLogin(kOk);
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(ReceiverTest, StandingSubscriptionsKeepTheirHandler) {
    std::vector<TenzaJSONResult> links;
    TenzaSDK::RegisterDeepLinkHandler(Keep(links));
    for (const char* path : {"a", "b", "c"})
        receiver_->ReceivedCallBackDeepLink(std::string(R"({"target_game_account_no":0,"path":")") + path +
                                            "\"}");
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[2]["path"], "c");
    EXPECT_TRUE(receiver_->CallBackDeepLink);
}

TEST_F(ReceiverTest, ContentWindows) {
    int plain = 0;
    std::vector<TenzaJSONResult> results;
    // A plain request and its empty answer.
    TenzaSDK::ShowNotice([&] { ++plain; });
    EXPECT_EQ(java_->calls.back().method, "showNotice");
    receiver_->ReceivedCallBackShowNotice("");
    EXPECT_EQ(plain, 1);
    // A result request and its envelope.
    TenzaSDK::ShowNotice(Keep(results));
    EXPECT_EQ(java_->calls.back().method, "showNoticeWithResult");
    receiver_->ReceivedCallBackShowNotice(kOk);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isSuccess());
    // An empty answer goes to the plain slot when it holds a handler...
    receiver_->CallBackShowNotice = [&] { ++plain; };
    receiver_->CallBackShowNoticeWithResult = Keep(results);
    receiver_->ReceivedCallBackShowNotice("");
    EXPECT_EQ(plain, 2);
    // ...and otherwise closes the result request with a failure.
    receiver_->ReceivedCallBackShowNotice("");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].getResultCode(), tenza::TenzaError::SDK_INTERNAL_ERROR);
    // A window asked again while open: the earlier caller is told it closed.
    TenzaSDK::ShowBanner([&] { ++plain; });
    TenzaSDK::ShowBanner(Keep(results));
    EXPECT_EQ(plain, 3);
}

TEST_F(ReceiverTest, AHandlerThatThrowsIsLoggedNotPropagated) {
    TenzaSDK::Logout(1, [](const TenzaJSONResult& r) { r.Response().at("missing"); });
    EXPECT_NO_THROW(receiver_->ReceivedCallBackLogout(kOk));
    EXPECT_TRUE(log_.Contains("PlugIn:ReceivedCallBackLogout handler failed"));
    // Its message is free text and may quote the answer.
    TenzaSDK::Logout(1, [](const TenzaJSONResult&) { throw std::runtime_error("no account for p@q.rs"); });
    receiver_->ReceivedCallBackLogout(kOk);
    EXPECT_TRUE(log_.Contains("PlugIn:ReceivedCallBackLogout handler failed: no account for ***@***"));
    EXPECT_FALSE(log_.Contains("p@q.rs"));
}

TEST_F(ReceiverTest, TheReceiverLivesInThePersistentArea) {
    ASSERT_NE(receiver_, nullptr);
    EXPECT_TRUE(receiver_->gameObject()->scene().isPersistentArea());
    EXPECT_EQ(TenzaSDK::GetCallBackObject(), receiver_);  // found again, not made twice
}

TEST_F(ReceiverTest, AReceiverPlacedInASceneIsKeptAcrossSceneChanges) {
    engine::DestroyImmediate(receiver_->gameObject());
    engine::Scene stage = engine::SceneManager::CreateScene("Stage");
    engine::SceneManager::SetActiveScene(stage);
    engine::GameObject* placed = engine::GameObject::Create(TenzaCallbackObject::kObjectName);
    auto* component = placed->AddComponent<TenzaCallbackObject>();
    EXPECT_EQ(TenzaSDK::GetCallBackObject(), component);
    EXPECT_TRUE(placed->scene().isPersistentArea());

    // An answer on its way while the scene goes still arrives.
    std::vector<TenzaJSONResult> got;
    TenzaSDK::Logout(1, Keep(got));
    engine::SceneManager::UnloadSceneAsync(stage);
    engine::Engine::StepFrames(3);
    engine::MessageQueue::Post(TenzaCallbackObject::kObjectName, "ReceivedCallBackLogout", kOk);
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(got.size(), 1u);
}

}  // namespace
}  // namespace sdk_test
