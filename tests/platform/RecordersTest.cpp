// The analytics and attribution journals: their lines, token labels, and what never reaches them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "StandInTestSupport.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "platform/AttributionTokens.h"
#include "platform/Recorders.h"

namespace {

using platform::AttributionEvent;

// Reads journals back from a temporary data directory and compares them line by line with the
// expected JSON. Events go through a recorder, which appends one object per line, and this helper
// splits the file at the newlines, so "a\nb\n" gives "a" and "b". A last line without its newline
// is reported as a failure and left out; a file that cannot be read gives an empty list. Other
// tests cover the token and label lookup, recorders that keep events in memory, and the installed
// defaults. The temporary directory has to exist before a recorder that relies on the default
// location is used.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::string text = engine::ReadFile(file).value_or("");
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated line in " << file;
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

TEST(AnalyticsRecorder, WritesCompactLinesWithTypedParameters) {
    standin::TempDataDir dir;
    platform::AnalyticsRecorder recorder;  // the data directory
    // The explicit int64_t selects the integer form of a parameter, written without quotes.
    // Parameters keep the order given here: stageTID stays ahead of difficulty, although sorting
    // would swap them.
    recorder.LogEvent("suc_stage", {{"stageTID", int64_t{101}}, {"difficulty", int64_t{2}}});
    recorder.LogEvent("login_GoogleMarket", {{"platform", std::string("aos")}});
    recorder.LogEvent("ad_start", {});
    // The quotes and the newline must come out escaped; a raw newline would split this event into
    // two lines.
    recorder.LogEvent("score", {{"ratio", 0.5}, {"name", std::string("\"q\"\n")}});
    // Has no journal form of its own: it is written as a screen_view event with both names as
    // parameters.
    recorder.SetCurrentScreen("Lobby", "LobbyMain");
    EXPECT_EQ(Lines(dir.path() / platform::kAnalyticsJournalFile),
              (std::vector<std::string>{
                  R"({"event":"suc_stage","params":{"stageTID":101,"difficulty":2}})",
                  R"({"event":"login_GoogleMarket","params":{"platform":"aos"}})",
                  R"({"event":"ad_start","params":{}})",
                  R"({"event":"score","params":{"ratio":0.5,"name":"\"q\"\n"}})",
                  R"({"event":"screen_view","params":{"screen_name":"Lobby","screen_class":"LobbyMain"}})",
              }));
}

TEST(AttributionRecorder, WritesLabelsNeverTokens) {
    standin::TempDataDir dir;
    platform::AttributionRecorder recorder;
    platform::AttributionStart start;
    // Only three fields are set, so the other flags in the expected start line show the defaults.
    // The app token has no place in that line.
    start.appToken = "apptok123456";
    start.environment = "production";
    start.logLevel = 3;
    recorder.Start(start);
    // Asks for the tokens rather than spelling them out, since the environment can override them.
    const std::string stage = platform::AttributionToken(AttributionEvent::StageSuccess);
    const std::string login = platform::AttributionToken(AttributionEvent::LoginAndroid);
    recorder.TrackEvent(stage, {{"stageTID", "101"}, {"difficulty", "2"}});
    recorder.TrackEvent(login, {{"GameAccountNo", "700001"}});
    // A token that belongs to no event is still recorded, but as "unknown" and without the token
    // itself.
    recorder.TrackEvent("zzzzzz", {});
    EXPECT_EQ(Lines(dir.path() / platform::kAttributionJournalFile),
              (std::vector<std::string>{
                  R"({"event":"start","environment":"production","log_level":3,"send_in_background":false,)"
                  R"("event_buffering":false,"launch_deferred_deeplink":true})",
                  R"({"event":"stage_success","partner":{"stageTID":"101","difficulty":"2"}})",
                  R"({"event":"login_android","partner":{"GameAccountNo":"700001"}})",
                  R"({"event":"unknown","partner":{}})",
              }));
    const std::string text = engine::ReadFile(dir.path() / platform::kAttributionJournalFile).value_or("");
    // Searches the raw file as well, so a token would be found wherever it stood, even if the
    // expected lines above were changed to include it.
    for (const std::string& secret : {start.appToken, stage, login})
        EXPECT_EQ(text.find(secret), std::string::npos);
}

TEST(AttributionTokens, EveryEventHasItsOwnTokenAndLabel) {
    const std::pair<AttributionEvent, const char*> labels[] = {
        {AttributionEvent::StageSuccess, "stage_success"}, {AttributionEvent::LinkClick, "link_click"},
        {AttributionEvent::AdStart, "ad_start"},           {AttributionEvent::AdComplete, "ad_complete"},
        {AttributionEvent::LoginAndroid, "login_android"}, {AttributionEvent::LoginIos, "login_ios"},
    };
    // Tokens met so far. Two events with the same token would make the lookup from token to label
    // ambiguous.
    std::vector<std::string> seen;
    for (auto [event, label] : labels) {
        const std::string token = platform::AttributionToken(event);
        EXPECT_EQ(platform::AttributionLabel(event), label);
        EXPECT_EQ(platform::AttributionLabelOfToken(token), label);
        EXPECT_EQ(token.size(), 6u) << label;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), token), seen.end()) << label;
        seen.push_back(token);
    }
    EXPECT_EQ(platform::AttributionLabelOfToken(""), "unknown");
    // A label is not accepted in place of a token.
    EXPECT_EQ(platform::AttributionLabelOfToken("stage_success"), "unknown");
}

TEST(AttributionTokens, EnvironmentOverridesTheBuildSetting) {
    ::setenv("BATTLEGAME_ATTRIBUTION_TOKEN_AD_START", "qq11zz", 1);
    // The override works in both directions: the event yields the new token, and the new token
    // leads back to the label.
    EXPECT_EQ(platform::AttributionToken(AttributionEvent::AdStart), "qq11zz");
    EXPECT_EQ(platform::AttributionLabelOfToken("qq11zz"), "ad_start");
    ::unsetenv("BATTLEGAME_ATTRIBUTION_TOKEN_AD_START");
    // The change shows at once, so the variable is looked up on each call and not remembered. The
    // checks above are EXPECT, which lets the test go on to unset the variable even when one
    // fails.
    EXPECT_NE(platform::AttributionToken(AttributionEvent::AdStart), "qq11zz");
    EXPECT_EQ(platform::AttributionLabelOfToken("qq11zz"), "unknown");
}

// Unlike the journals, the memory recorders hold raw tokens, so that a test can check exactly what
// was sent.
TEST(MemoryRecorders, KeepWhatWasSentTokensIncluded) {
    platform::MemoryAttribution attribution;
    attribution.Start({"apptok123456", "sandbox"});
    attribution.TrackEvent("abc123", {{"k", "v"}});
    // ASSERT stops the test here if nothing was recorded, before element 0 is read.
    ASSERT_EQ(attribution.starts().size(), 1u);
    EXPECT_EQ(attribution.starts()[0].appToken, "apptok123456");
    ASSERT_EQ(attribution.events().size(), 1u);
    EXPECT_EQ(attribution.events()[0].token, "abc123");
    EXPECT_EQ(attribution.events()[0].partner, (platform::PartnerParameters{{"k", "v"}}));

    platform::MemoryAnalytics analytics;
    analytics.LogEvent("click_FB", {});
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].name, "click_FB");
}

TEST(Recorders, UnwritableJournalWarnsOnce) {
    standin::TempDataDir dir;
    // This directory is never created, so opening the journal fails on each event. Two events must
    // still give a single warning, which keeps a lasting failure from filling the log.
    platform::AnalyticsRecorder recorder(dir.path() / "missing-directory");
    engine::LogCapture log;
    recorder.LogEvent("a", {});
    recorder.LogEvent("b", {});
    EXPECT_EQ(log.Count("cannot be written"), 1);
}

TEST(Recorders, InstalledDefaultsWriteInTheDataDirectory) {
    standin::TempDataDir dir;
    // Null selects the default recorders. The temporary directory is already in place, so their
    // files land there and not in a real data directory.
    platform::Analytics::Install(nullptr);
    platform::Attribution::Install(nullptr);
    platform::Analytics::Installed()->LogEvent("ad_complete", {});
    platform::Attribution::Installed()->TrackEvent(platform::AttributionToken(AttributionEvent::AdComplete),
                                                   {});
    EXPECT_EQ(Lines(dir.path() / platform::kAnalyticsJournalFile),
              std::vector<std::string>{R"({"event":"ad_complete","params":{}})"});
    EXPECT_EQ(Lines(dir.path() / platform::kAttributionJournalFile),
              std::vector<std::string>{R"({"event":"ad_complete","partner":{}})"});
    // Installs the defaults afresh, so the recorders used with this temporary directory are not
    // carried into later tests.
    platform::Analytics::Install(nullptr);
    platform::Attribution::Install(nullptr);
}

}  // namespace
