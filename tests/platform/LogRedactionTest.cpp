// What JSON texts may show in a log.
#include <gtest/gtest.h>

#include <string>

#include "platform/LogRedaction.h"

namespace {

struct RedactionCase {
    const char* name;
    std::string input;
    std::string expected;
};

class RedactionTest : public ::testing::TestWithParam<RedactionCase> {};

TEST_P(RedactionTest, MasksSecretsAndNeverShowsUnparsableText) {
    EXPECT_EQ(platform::RedactJsonForLog(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RedactionTest,
    ::testing::Values(
        RedactionCase{"ClientSecret",
                      R"({"CLIENT_ID":"game","CLIENT_SECRET":"AB12-CD34","SERVICE_CODE":"SVC001"})",
                      R"({"CLIENT_ID":"game","CLIENT_SECRET":"***","SERVICE_CODE":"SVC001"})"},
        RedactionCase{"EveryKeyEndingInSecret", R"({"NAVER_CLIENT_SECRET":"n","zorbel_client_secret":"z"})",
                      R"({"NAVER_CLIENT_SECRET":"***","zorbel_client_secret":"***"})"},
        RedactionCase{
            "EmailAtAnyDepth",
            R"({"Response":{"thirdparty_user_info":{"user_id":"7","email":"a@b.c"}},"thirdpartyEmail":"a@b.c"})",
            R"({"Response":{"thirdparty_user_info":{"user_id":"7","email":"***"}},"thirdpartyEmail":"***"})"},
        RedactionCase{
            "TokensPasswordsSessions",
            R"({"device_token":"t","accessToken":"x","Password":"p","session_id":9,"pin_id":"264153"})",
            R"({"device_token":"***","accessToken":"***","Password":"***","session_id":"***","pin_id":"264153"})"},
        RedactionCase{"WholeValueOfASecretObjectAndInsideArrays",
                      R"([{"session":{"id":1,"user":"u"}},{"list":[{"refresh_token":"r"}]}])",
                      R"([{"session":"***"},{"list":[{"refresh_token":"***"}]}])"},
        RedactionCase{"Unparsable", R"({"CLIENT_SECRET":"AB12)", "<unparsable answer, 22 bytes>"},
        RedactionCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
