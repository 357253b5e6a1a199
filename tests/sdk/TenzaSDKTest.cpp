// The facade's own work: making the one bridge, the conversions of synchronous answers, the bridge
// setting and the build settings.
#include <stdlib.h>

#include <optional>
#include <string>

#include "SdkTestSupport.h"
#include "sdk/TenzaBuildSettings.h"

namespace sdk_test {
namespace {

using tenza::GetPlayGameServiceType;
using tenza::LoginProviderType;
using tenza::TenzaBridge;
using tenza::TenzaBridgeKind;
using tenza::TenzaSDK;

// Sets an environment variable for one test.
class ScopedEnv {
public:
    // The old value is copied before setenv runs, because the pointer from getenv may go stale
    // once the environment changes. An unset variable leaves old_ without a value, which differs
    // from a variable set to empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    // Runs when the enclosing block ends, also after a failed ASSERT, so the setting does not leak
    // into later tests. A variable that was unset before is removed again, not left empty.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive this object; the tests pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

class FacadeTest : public SdkTest {};

TEST_F(FacadeTest, TheFirstRequestMakesTheBridgeOnce) {
    UseFakeJava();
    // Installing the fake opens nothing. The three requests that follow, one of them through
    // TenzaDevice, must leave a single entry in the list.
    EXPECT_TRUE(runtime_->opened.empty());
    TenzaSDK::PersistLogin([](const tenza::TenzaJSONResult&) {});
    TenzaSDK::DisplayAchievements();
    tenza::TenzaDevice::GetUUID();
    EXPECT_EQ(runtime_->opened, std::vector<std::string>{"com.zorbel.tenza.plugin.TenzaPlugin"});
    EXPECT_EQ(&TenzaBridge::GetInstance(), &TenzaBridge::GetInstance());
}

TEST_F(FacadeTest, GamesServiceStateFromTheBridge) {
    auto java = UseFakeJava();
    const std::pair<int, GetPlayGameServiceType> cases[] = {
        {5, GetPlayGameServiceType::Null},         {-1, GetPlayGameServiceType::Null},
        {0, GetPlayGameServiceType::NotUsing},     {1, GetPlayGameServiceType::Using},
        {2, GetPlayGameServiceType::UserCanceled}, {-9, GetPlayGameServiceType::Null},
    };
    // 0, 1 and 2 each have a state of their own, while 5, -1 and -9 end as Null.
    for (auto [value, expected] : cases) {
        java->integer = value;
        EXPECT_EQ(TenzaSDK::GetPlayGameService(), expected) << value;
    }
    java->boolean = true;
    EXPECT_TRUE(TenzaSDK::IsConnectedPlayGameService());
}

TEST_F(FacadeTest, LastLoginProviderFromTheBridge) {
    auto java = UseFakeJava();
    const std::pair<std::optional<std::string>, LoginProviderType> cases[] = {
        {"NULL", LoginProviderType::NONE},       {std::nullopt, LoginProviderType::NONE},
        {"KAKAO", LoginProviderType::KAKAOTALK}, {"APPLEGAMECENTER", LoginProviderType::APPLE_GAMECENTER},
        {"GUEST", LoginProviderType::GUEST},
    };
    for (const auto& [text, expected] : cases) {
        java->texts["getLastLoginProvider"] = text;
        EXPECT_EQ(TenzaSDK::GetLastLoginProvider(), expected) << text.value_or("(null)");
    }
}

TEST_F(FacadeTest, PolicyAddressesAndADamagedPolicyAnswer) {
    auto java = UseFakeJava();
    java->texts["getPolicyUrl"] = R"({"servicePolicy":"https://s","privacyPolicy":"https://p"})";
    tenza::TenzaJSONNode policy = TenzaSDK::GetPolicyUrl("en");
    EXPECT_EQ(policy["privacyPolicy"], "https://p");
    EXPECT_EQ(java->calls.back(), (JavaCall{"getPolicyUrl", {S("en")}}));

    java->texts["getPolicyUrl"] = R"({"servicePolicy":"https://s)";
    policy = TenzaSDK::GetPolicyUrl("en");
    EXPECT_TRUE(policy.is_object());
    EXPECT_TRUE(policy.empty());
    EXPECT_TRUE(log_.Contains("<unparsable answer, 27 bytes>"));
}

TEST_F(FacadeTest, BridgeSetting) {
    {
        ScopedEnv env("TENZA_BRIDGE", "desktop");
        EXPECT_EQ(TenzaBridge::SelectedBridge(), TenzaBridgeKind::Editor);
        TenzaBridge::SelectBridge(TenzaBridgeKind::Android);  // the call wins over the environment
        EXPECT_EQ(TenzaBridge::SelectedBridge(), TenzaBridgeKind::Android);
    }
    // Drops the explicit choice of Android made above, which would otherwise still outrank the
    // environment, and "ios" would go unnoticed.
    TenzaBridge::ResetForTests();
    {
        ScopedEnv env("TENZA_BRIDGE", "ios");
        EXPECT_EQ(TenzaBridge::SelectedBridge(), TenzaBridgeKind::Android);
        EXPECT_TRUE(log_.Contains("unknown bridge \"ios\""));
    }
    // Once made, the bridge stays.
    UseEditorBridge();
    EXPECT_EQ(TenzaSDK::GetCountryCode(), "kr");
    // By now a request has been answered, so the bridge exists and this choice no longer replaces
    // it; the next answer is still the editor's.
    TenzaBridge::SelectBridge(TenzaBridgeKind::Android);
    EXPECT_EQ(TenzaSDK::GetADID(), "Test ADID");
}

TEST_F(FacadeTest, BuildSettingsComeFromTheBuildOrTheEnvironment) {
    EXPECT_FALSE(tenza::TenzaBuildSettings::ClientId().empty());
    EXPECT_FALSE(tenza::TenzaBuildSettings::ServiceCode().empty());
    std::string built = tenza::TenzaBuildSettings::ClientSecret();
    EXPECT_FALSE(built.empty());
    {
        ScopedEnv env("TENZA_CLIENT_SECRET", "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
        EXPECT_EQ(tenza::TenzaBuildSettings::ClientSecret(), "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    }
    // With the variable restored the first value is back, so the setting follows the environment
    // at each call and is not cached from the first one.
    EXPECT_EQ(tenza::TenzaBuildSettings::ClientSecret(), built);
}

TEST_F(FacadeTest, ClientSecretNeverReachesTheLogOnTheWholePath) {
    UseSimulatedPlugin(std::chrono::milliseconds(0));
    ScopedEnv env("TENZA_CLIENT_SECRET", "C0FFEE00-1111-2222-3333-444455556666");
    nlohmann::ordered_json config = {
        {tenza::TenzaConstKey::kCLIENT_ID, tenza::TenzaBuildSettings::ClientId()},
        {tenza::TenzaConstKey::kCLIENT_SECRET, tenza::TenzaBuildSettings::ClientSecret()},
        {tenza::TenzaConstKey::kSERVICE_CODE, tenza::TenzaBuildSettings::ServiceCode()}};
    bool answered = false;
    TenzaSDK::Initialize(config.dump(), [&](const tenza::TenzaJSONResult& r) { answered = r.isSuccess(); });
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    // Proves that the config line was logged at all; on an empty log the check after it would pass
    // without meaning anything.
    EXPECT_TRUE(log_.Contains("TenzaAndroidBridge.Initialize Config:"));
    EXPECT_FALSE(log_.Contains("C0FFEE00"));
}

}  // namespace
}  // namespace sdk_test
