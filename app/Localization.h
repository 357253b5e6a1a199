#pragma once
// The display language and the lookups of localised texts in GameText.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Reactive.h"

namespace BattleGame {

enum class ELanguage : int32_t {
    Korean = 0,
    Japanese = 1,
    English = 2,
    French = 3,
    Italian = 4,
    German = 5,
    Spanish = 6,
    ChineseSimplified = 7,
    ChineseTraditional = 8,
    Indonesian = 9,
    Portuguese = 10,
    Russian = 11,
    Thai = 12,
    Turkish = 13,
    Arabic = 14,
    None = 15,
};

class Localization {
public:
    static constexpr std::string_view kLanguagePrefKey = "game_language";

    // None until the start-up sets it.
    static engine::Reactive<ELanguage>& gameLanguage();

    // "" for an empty id; "" and a warning for an id the table lacks.
    static std::string GetText(std::string_view tid);
    static std::string GetText(std::string_view tid, ELanguage language);
    // The raw column of the row; "" for None, a value outside the languages or a missing row.
    static std::string GetLanguageText(ELanguage language, std::string_view tid);
    template <class... A>
    static std::string GetTextFormat(std::string_view tid, const A&... args) {
        return engine::Format(GetText(tid), args...);
    }

    // The stored choice, or None when nothing valid is stored.
    static ELanguage LoadStoredLanguage();
    // The stored choice, else Korean on a Korean system and English elsewhere; stores it.
    static void InitGameLanguage();
    // None is ignored; anything else is stored and becomes the display language.
    static void ChangeLanguage(ELanguage language);
    static void ChangeLanguage(engine::SystemLanguage language);
};

}  // namespace BattleGame
