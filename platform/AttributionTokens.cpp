/*
 * Gives each attribution event a label for logs and a token, and finds the label again from a
 * token. All three lookups walk one table, kTokens, and TokenOf settles the token on each call:
 * the environment variable first, then the value compiled in. Nothing is cached, so a changed
 * variable counts from the next lookup.
 */
#include "platform/AttributionTokens.h"

#include <cstdlib>

#ifndef BATTLEGAME_ATTRIBUTION_TOKEN_STAGE_SUCCESS_DEFAULT
#define BATTLEGAME_ATTRIBUTION_TOKEN_STAGE_SUCCESS_DEFAULT ""
#endif
#ifndef BATTLEGAME_ATTRIBUTION_TOKEN_LINK_CLICK_DEFAULT
#define BATTLEGAME_ATTRIBUTION_TOKEN_LINK_CLICK_DEFAULT ""
#endif
#ifndef BATTLEGAME_ATTRIBUTION_TOKEN_AD_START_DEFAULT
#define BATTLEGAME_ATTRIBUTION_TOKEN_AD_START_DEFAULT ""
#endif
#ifndef BATTLEGAME_ATTRIBUTION_TOKEN_AD_COMPLETE_DEFAULT
#define BATTLEGAME_ATTRIBUTION_TOKEN_AD_COMPLETE_DEFAULT ""
#endif
#ifndef BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_ANDROID_DEFAULT
#define BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_ANDROID_DEFAULT ""
#endif
#ifndef BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_IOS_DEFAULT
#define BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_IOS_DEFAULT ""
#endif

namespace platform {

namespace {

struct TokenSetting {
    AttributionEvent event;
    std::string_view label;
    const char* variable;
    const char* buildValue;
};

// An event without a row here gets the label "unknown" and an empty token, so a new enumerator
// needs its row as well.
constexpr TokenSetting kTokens[] = {
    {AttributionEvent::StageSuccess, "stage_success", "BATTLEGAME_ATTRIBUTION_TOKEN_STAGE_SUCCESS",
     BATTLEGAME_ATTRIBUTION_TOKEN_STAGE_SUCCESS_DEFAULT},
    {AttributionEvent::LinkClick, "link_click", "BATTLEGAME_ATTRIBUTION_TOKEN_LINK_CLICK",
     BATTLEGAME_ATTRIBUTION_TOKEN_LINK_CLICK_DEFAULT},
    {AttributionEvent::AdStart, "ad_start", "BATTLEGAME_ATTRIBUTION_TOKEN_AD_START",
     BATTLEGAME_ATTRIBUTION_TOKEN_AD_START_DEFAULT},
    {AttributionEvent::AdComplete, "ad_complete", "BATTLEGAME_ATTRIBUTION_TOKEN_AD_COMPLETE",
     BATTLEGAME_ATTRIBUTION_TOKEN_AD_COMPLETE_DEFAULT},
    {AttributionEvent::LoginAndroid, "login_android", "BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_ANDROID",
     BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_ANDROID_DEFAULT},
    {AttributionEvent::LoginIos, "login_ios", "BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_IOS",
     BATTLEGAME_ATTRIBUTION_TOKEN_LOGIN_IOS_DEFAULT},
};

std::string TokenOf(const TokenSetting& t) {
    const char* value = std::getenv(t.variable);
    // A variable that is set but empty counts as unset and falls back to the build value.
    return value && *value ? value : t.buildValue;
}

}  // namespace

std::string_view AttributionLabel(AttributionEvent event) {
    for (const TokenSetting& t : kTokens)
        if (t.event == event) return t.label;
    return "unknown";
}

std::string AttributionToken(AttributionEvent event) {
    for (const TokenSetting& t : kTokens)
        if (t.event == event) return TokenOf(t);
    return "";
}

std::string_view AttributionLabelOfToken(std::string_view token) {
    // Without this check an empty text would match the first event whose own token is empty.
    if (token.empty()) return "unknown";
    // Should two events share a token, the earlier row of the table gives the label.
    for (const TokenSetting& t : kTokens)
        if (TokenOf(t) == token) return t.label;
    return "unknown";
}

}  // namespace platform
