// The SDK vocabulary, the result envelope and the single-value converters.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sdk/TenzaJSONResult.h"
#include "sdk/TenzaVocabulary.h"

namespace {

using namespace com::zorbel::tenza::plugin;

// One row serves both directions: type to partner code, and provider name to type.
struct ProviderCase {
    LoginProviderType type;
    const char* partnerCode;
    // The text the parser accepts, which can differ from the enumerator: APPLE_GAMECENTER is read
    // from APPLEGAMECENTER.
    const char* providerName;
};

// The partner codes are not value order: ZORBEL_CBT is PTN000 and from APPLE_GAMECENTER on they run
// one below the value; KAKAOTALK's name is KAKAO.
constexpr ProviderCase kProviders[] = {
    {LoginProviderType::ZORBEL, "PTN001", "ZORBEL"},
    {LoginProviderType::FACEBOOK, "PTN002", "FACEBOOK"},
    {LoginProviderType::NAVER, "PTN003", "NAVER"},
    {LoginProviderType::GOOGLE, "PTN004", "GOOGLE"},
    {LoginProviderType::TWITTER, "PTN005", "TWITTER"},
    {LoginProviderType::KAKAOTALK, "PTN006", "KAKAO"},
    {LoginProviderType::GUEST, "PTN007", "GUEST"},
    {LoginProviderType::ZORBEL_GLOBAL, "PTN008", "ZORBEL_GLOBAL"},
    {LoginProviderType::ZORBEL_CBT, "PTN000", "ZORBEL_CBT"},
    {LoginProviderType::APPLE_GAMECENTER, "PTN009", "APPLEGAMECENTER"},
    {LoginProviderType::GOOGLE_PLAY_GAME_SERVICES, "PTN010", "GOOGLE_PLAY_GAME_SERVICES"},
    {LoginProviderType::LINE, "PTN011", "LINE"},
    {LoginProviderType::ZORBEL_JP, "PTN012", "ZORBEL_JP"},
};

TEST(TenzaConstExtension, EveryProviderConvertsBothWays) {
    for (const auto& p : kProviders) {
        SCOPED_TRACE(p.providerName);
        EXPECT_EQ(TenzaConstExtension::ToPartnerId(p.type), p.partnerCode);
        EXPECT_EQ(TenzaConstExtension::ParseLoginProviderType(p.providerName), p.type);
    }
    // STREQ compares the characters; EQ on two C strings would compare their addresses.
    EXPECT_STREQ(TenzaConstValue::kPARTNER_CODE_ZORBEL_CBT, "PTN000");
    EXPECT_STREQ(TenzaConstKey::kLOGIN_KAKAO, "KAKAO");
    EXPECT_STREQ(TenzaConstKey::kGOOGLE_CLINET_ID, "GOOGLE_CLIENT_ID");
}

TEST(TenzaConstExtension, InvalidProvidersThrowTheArgumentError) {
    // ZORBEL_JP has PTN012 and so, by the rule stated above kProviders, the value 13; 14 is the
    // next number up and belongs to no row of the table.
    for (auto bad : {LoginProviderType::NONE, static_cast<LoginProviderType>(14)}) {
        // Written out in place of EXPECT_THROW because the message is checked as well as the type.
        // ADD_FAILURE is reached when the call returns normally, and it names the value that was
        // let through.
        try {
            TenzaConstExtension::ToPartnerId(bad);
            ADD_FAILURE() << "no error for " << static_cast<uint32_t>(bad);
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid LoginProviderType");
        }
    }
}

TEST(TenzaConstExtension, ProviderNamesMatchExactly) {
    // Case, trailing spaces and enumerator names all count as mismatches: KAKAOTALK fails because
    // the provider name is KAKAO. Unknown text gives NONE and no exception, unlike ToPartnerId,
    // which throws on a bad type.
    for (const char* text : {"KAKAOTALK", "zorbel", "NULL", "", "GUEST "})
        EXPECT_EQ(TenzaConstExtension::ParseLoginProviderType(text), LoginProviderType::NONE) << text;
    EXPECT_EQ(TenzaConstExtension::ParseLoginProviderType(std::nullopt), LoginProviderType::NONE);
}

TEST(TenzaConstExtension, GamesServiceState) {
    // Covers both edges of the accepted range 0 to 2: -1 just below it and 3 just above it give
    // Null.
    const std::pair<int, GetPlayGameServiceType> cases[] = {
        {-2, GetPlayGameServiceType::Null},        {-1, GetPlayGameServiceType::Null},
        {0, GetPlayGameServiceType::NotUsing},     {1, GetPlayGameServiceType::Using},
        {2, GetPlayGameServiceType::UserCanceled}, {3, GetPlayGameServiceType::Null},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(TenzaConstExtension::ParseGetPlayGameServiceType(value), expected);
}

TEST(TenzaError, CodesRunUpwardsWithinTheirGroups) {
    // Spot checks, not the full list. Answers carry these codes as plain numbers, so a code that
    // moves would change the meaning of an answer already in use. Success is 1 here, not 0.
    const std::pair<int, int> cases[] = {
        {TenzaError::NO_ERROR, 1},
        {TenzaError::SDK_INTERNAL_ERROR, -1},
        {TenzaError::INVALID_PARTNER, 90002},
        {TenzaError::PARTNERUSERID_ALREADY_EXISTS, 90111},
        {TenzaError::MULTI_LOGIN_AVAILABLE_LOAD, 90130},
        {TenzaError::MULTI_LOGIN_AVAILABLE_MERGE, 90131},
        {TenzaError::USE_COUPON_COUNT_CHANGE_FAILED, 90332},
        {TenzaError::PUSH_CHANGE_FAILED, 90407},
        {TenzaError::APP_STATUS_INFORMATION_ALREADY_EXISTS, 90528},
        {TenzaError::SDK_CONFIG_FAILED, TenzaError::SDK_ERROR_OFFSET + 101},
        {TenzaError::SDK_NO_LOGIN, 100110},
        {TenzaError::SDK_3RDPARTY_AUTH_FAILED, 100201},
        {TenzaError::SDK_3RDPARTY_AUTH_CANCEL, 100202},
        {TenzaError::SDK_3RDPARTY_AUTH_NO_AUTOLOGIN, 100204},
        {TenzaError::SDK_3RDPARTY_AUTH_ALREADY_LOGIN, 100208},
        {TenzaError::SDK_CONTENTS_EXCEPTION, 100402},
        {TenzaError::SDK_PUSH_NO_PUSHINFO, 100503},
        {TenzaError::SDK_PUSH_PENDING, 100506},
        {TenzaError::SDK_APPLE_GS_RESET_ACHIEVEMENTS_FAILED, 100607},
    };
    for (auto [code, expected] : cases) EXPECT_EQ(code, expected);
}

// ---- envelope ----

enum class Outcome { Success, Failure, Throws };

// The two expectations are separate because the SDK's own result and the server's return code are
// read from different levels of the answer.
struct EnvelopeCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* text;
    Outcome isSuccess;
    // 0 stands for no usable code: Response is missing or not an object, or return_code is absent
    // or not an integer.
    int returnCode;
};

class EnvelopeTest : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeTest, SuccessAndReturnCode) {
    const EnvelopeCase& c = GetParam();
    // Built outside any throw check, so each text must be valid JSON. Even [1,2] is accepted here
    // and fails later, when isSuccess looks for ResultCode.
    TenzaJSONResult r(c.text);
    switch (c.isSuccess) {
        case Outcome::Success:
            EXPECT_TRUE(r.isSuccess());
            break;
        case Outcome::Failure:
            EXPECT_FALSE(r.isSuccess());
            break;
        case Outcome::Throws:
            EXPECT_THROW(r.isSuccess(), TenzaJSONError);
            break;
    }
    EXPECT_EQ(r.getReturnCode(), c.returnCode);  // never throws
}

// isSuccess is strict about type: "1" and 1.0 both throw, though either could be read as 1.
// getReturnCode is lenient on the same kind of input and gives 0 for "1" and for 1.5, with no
// rounding.
INSTANTIATE_TEST_SUITE_P(
    Answers, EnvelopeTest,
    ::testing::Values(
        EnvelopeCase{"BothSuccess", R"({"ResultCode":1,"ErrorDescription":"","Response":{"return_code":1}})",
                     Outcome::Success, 1},
        // The SDK call worked; the server says the partner account may be loaded.
        EnvelopeCase{"ServerCodeInsideSuccess", R"({"ResultCode":1,"Response":{"return_code":90130}})",
                     Outcome::Success, 90130},
        EnvelopeCase{"SdkFailure", R"({"ResultCode":100202,"ErrorDescription":"cancel","Response":{}})",
                     Outcome::Failure, 0},
        EnvelopeCase{"EmptyObject", "{}", Outcome::Throws, 0},
        EnvelopeCase{"ResultCodeAsText", R"({"ResultCode":"1","Response":{"return_code":"1"}})",
                     Outcome::Throws, 0},
        EnvelopeCase{"ResultCodeAsDouble", R"({"ResultCode":1.0,"Response":{"return_code":1.5}})",
                     Outcome::Throws, 0},
        EnvelopeCase{"ResponseNotAnObject", R"({"ResultCode":1,"Response":[1]})", Outcome::Success, 0},
        EnvelopeCase{"NotAnObject", "[1,2]", Outcome::Throws, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TenzaJSONResult, TextThatIsNotJsonThrowsTheParseError) {
    // Cut short; a number no double holds (the parser's own report of it is another exception).
    for (const char* text : {"{\"ResultCode\":", "{\"ResultCode\":1,\"Response\":{\"memo\":777e77777}}", "-1e400"})
        EXPECT_THROW(TenzaJSONResult{text}, nlohmann::json::parse_error) << text;
}

TEST(TenzaJSONResult, NoTree) {
    // A default-built envelope tolerates text, return code and member lookups, but asking for the
    // result code throws, so it cannot pass for a success or a failure.
    TenzaJSONResult r;
    EXPECT_EQ(r.ToJSONText(), "");
    EXPECT_EQ(r.getReturnCode(), 0);
    EXPECT_TRUE(r["ResultCode"].is_null());
    EXPECT_THROW(r.getResultCode(), TenzaJSONError);
}

TEST(TenzaJSONResult, FieldsAndText) {
    const std::string text =
        R"({"ResultCode":1,"ErrorDescription":null,"Response":{"return_code":1,"game_account_no":12345},"is_open":true,"thirdpartyEmail":"a@b.c"})";
    TenzaJSONResult r(text);
    EXPECT_EQ(r.getErrorDescription(), "");  // JSON null
    EXPECT_EQ(r.Response()["game_account_no"], 12345);
    // Equal addresses show that both accessors hand out the same node, not copies.
    EXPECT_EQ(&r.Response(), &r.getServerResponse());
    EXPECT_EQ(r["is_open"], true);
    // Looking up a missing member must not add it, as the JSON library's own operator[] does on a
    // mutable object; the text comparison that follows would show an extra null.
    EXPECT_TRUE(r["missing"].is_null());
    EXPECT_EQ(r.ToJSONText(), text);  // written back in the order it came
    EXPECT_EQ(r.ToLogText().find("a@b.c"), std::string::npos);
    // An absent description throws, whereas a null one reads as empty text.
    EXPECT_THROW(TenzaJSONResult(R"({"ResultCode":1})").getErrorDescription(), TenzaJSONError);

    // Handlers may keep the envelope.
    TenzaJSONResult kept = r;
    EXPECT_EQ(kept.getResultCode(), 1);
}

TEST(TenzaParamUtils, Conversions) {
    using N = TenzaJSONNode;
    // Null reads as empty text here, but AsInt refuses it below.
    EXPECT_EQ(TenzaParamUtils::AsString(N()), "");
    EXPECT_EQ(TenzaParamUtils::AsString(N("x")), "x");
    EXPECT_THROW(TenzaParamUtils::AsString(N(3)), TenzaJSONError);
    EXPECT_EQ(TenzaParamUtils::AsInt(N(-7)), -7);
    EXPECT_THROW(TenzaParamUtils::AsInt(N()), TenzaJSONError);
    EXPECT_THROW(TenzaParamUtils::AsInt(N(2.5)), TenzaJSONError);
    // 2 to the power 40 does not fit a 32-bit int and must throw, not be cut down. The int64_t
    // makes the shift itself happen in 64 bits.
    EXPECT_THROW(TenzaParamUtils::AsInt(N(int64_t{1} << 40)), TenzaJSONError);
    // Widening an integer to a double is allowed; the reverse, 2.5 to an int, throws above, and
    // text is not parsed as a number.
    EXPECT_EQ(TenzaParamUtils::AsDouble(N(3)), 3.0);
    EXPECT_EQ(TenzaParamUtils::AsDouble(N(2.5)), 2.5);
    EXPECT_THROW(TenzaParamUtils::AsDouble(N("2.5")), TenzaJSONError);
    EXPECT_TRUE(TenzaParamUtils::AsBool(N(true)));
    EXPECT_THROW(TenzaParamUtils::AsBool(N(1)), TenzaJSONError);
}

}  // namespace
