#pragma once
// The attribution client names each event by a token of the game's account at the attribution
// service: six lower-case letters and digits per event. They are build settings (the CMake cache
// options BATTLEGAME_ATTRIBUTION_TOKEN_<LABEL>, placeholders by default) overridden by the
// environment variables of the same names. Tokens never go into a log or a file: what is written
// is the event's label.
#include <string>
#include <string_view>

namespace platform {

enum class AttributionEvent { StageSuccess, LinkClick, AdStart, AdComplete, LoginAndroid, LoginIos };

// "stage_success", "link_click", "ad_start", "ad_complete", "login_android", "login_ios".
std::string_view AttributionLabel(AttributionEvent event);
std::string AttributionToken(AttributionEvent event);
// The label of the event with this token; "unknown" for any other text.
std::string_view AttributionLabelOfToken(std::string_view token);

}  // namespace platform
