// What JSON texts and free texts from outside may show in a log.
#include <gtest/gtest.h>

#include <string>

#include "platform/LogRedaction.h"

namespace {

// Compares the output of two log-redaction functions with exact expected texts. Both suites use
// this row type and differ only in the function they call: RedactJsonForLog masks values by their
// key and mail addresses inside other strings, while RedactTextForLog masks addresses alone. The
// name of a row becomes the suffix of its test name, so it must be unique within its suite and
// hold only letters, digits or underscores.
struct RedactionCase {
    const char* name;
    std::string input;
    std::string expected;
};

class RedactionTest : public ::testing::TestWithParam<RedactionCase> {};

// Whole strings are compared, so a change in key order or spacing of the rewritten JSON fails as
// well as a missed secret.
TEST_P(RedactionTest, MasksSecretsAndNeverShowsUnparsableText) {
    EXPECT_EQ(platform::RedactJsonForLog(GetParam().input), GetParam().expected);
}

// Keys match whatever their case, at any depth and inside arrays, and a masked value becomes the
// string "***" even if it was a number, object, array or null. Text that does not parse is
// replaced by its length alone: the broken CLIENT_SECRET row has 22 bytes, none of which may
// appear. Empty input stays empty and gets no such notice.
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
        RedactionCase{"ValuesOfEveryTypeMaskedWhole",
                      R"({"session_id":918273,"token":{"access":"a","expires":3600},"AuthTokens":["x","y"],)"
                      R"("SessionOpen":true,"E_MAIL":null,"code":0})",
                      R"({"session_id":"***","token":"***","AuthTokens":"***","SessionOpen":"***",)"
                      R"("E_MAIL":"***","code":0})"},
        RedactionCase{"AddressesInFreeTextValues",
                      R"({"msg":"write to a.b+c@c-d.example.org.","list":[["x@y.io"]],"at":"@home",)"
                      R"("host":"root@localhost"})",
                      R"({"msg":"write to ***@***.","list":[["***@***"]],"at":"@home",)"
                      R"("host":"root@localhost"})"},
        RedactionCase{"Unparsable", R"({"CLIENT_SECRET":"AB12)", "<unparsable answer, 22 bytes>"},
        RedactionCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class FreeTextRedactionTest : public ::testing::TestWithParam<RedactionCase> {};

TEST_P(FreeTextRedactionTest, MasksAddressesOnly) {
    EXPECT_EQ(platform::RedactTextForLog(GetParam().input), GetParam().expected);
}

// An address needs a name before the @ and a dotted domain after it: "@home" lacks the first,
// "root@localhost" has no dot, and "a@.b" and "x@y." have an empty part beside the dot. A full
// stop that ends the sentence stays outside the mask. Broken JSON is treated like other text here,
// so the rest of it remains readable.
INSTANTIATE_TEST_SUITE_P(
    Texts, FreeTextRedactionTest,
    ::testing::Values(RedactionCase{"Addresses", "mail a@b.cd, then e.f@g-h.example.org.",
                                    "mail ***@***, then ***@***."},
                      RedactionCase{"NamesStay", "Jörg <j_k@x.de> wrote", "Jörg <***@***> wrote"},
                      RedactionCase{"NotAddresses", "@home, root@localhost, a@.b, x@y.",
                                    "@home, root@localhost, a@.b, x@y."},
                      RedactionCase{"BrokenJson", R"({"note":"to p@q.rs)", R"({"note":"to ***@***)"},
                      RedactionCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
