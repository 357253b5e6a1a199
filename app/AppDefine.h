/*
 * Compile-time constants shared by the app code; the scene names are compared with the names of
 * loaded scenes, so they have to match the scene files exactly.
 */
#pragma once
// Application constants: the fixed scene names, the skill-icon folder and the name and camp colours.
#include <string_view>

#include "engine/Math.h"

namespace BattleGame {

struct AppDefine {
    static constexpr std::string_view SCENE_NAME_APP_LOADING = "AppLoading";
    static constexpr std::string_view SCENE_NAME_MAIN = "Main";
    static constexpr std::string_view SCENE_NAME_STAGE_MAIN = "StageMain";
    // Ends in a slash, so an icon's name can be appended directly.
    static constexpr std::string_view SKILL_ICON_PATH_PREFIX = "Graphics/SkillIcon/";

    static constexpr engine::Color unitNameColor_Default{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color unitNameColor_Stage{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr engine::Color unitNameColor_CashType{1.0f, 0.0f, 0.0f, 1.0f};
    // Given as bytes over 255: 98 becomes about 0.384.
    static constexpr engine::Color blueTeamColor{98.0f / 255.0f, 126.0f / 255.0f, 229.0f / 255.0f, 1.0f};
    static constexpr engine::Color redTeamColor{203.0f / 255.0f, 45.0f / 255.0f, 45.0f / 255.0f, 1.0f};
};

}  // namespace BattleGame
