/*
 * Holds the display language and turns text ids into strings for it. Start-up reads the stored
 * choice or picks a default, and ChangeLanguage() saves a language, sets the text shaping and
 * publishes the new value. A lookup goes from id to GameText row to language column, then through
 * the rich text conversion.
 */
#include "app/Localization.h"

#include "app/PublicMethod.h"
#include "app/data/GameText.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Text.h"

namespace BattleGame {

namespace {
// Accepts 0 to 14, so None (15) and the -1 that marks an absent preference both fail. This relies
// on Korean and Arabic staying the first and last real languages.
bool IsDisplayLanguage(int value) {
    return value >= static_cast<int>(ELanguage::Korean) && value <= static_cast<int>(ELanguage::Arabic);
}

// The result points into the row and is valid only as long as the row is. Null means None or a
// number outside the enum.
const std::string* Column(const GameText& row, ELanguage language) {
    switch (language) {
        case ELanguage::Korean:
            return &row.Kor;
        case ELanguage::Japanese:
            return &row.Jpn;
        case ELanguage::English:
            return &row.Eng;
        case ELanguage::French:
            return &row.Fra;
        case ELanguage::Italian:
            return &row.Ity;
        case ELanguage::German:
            return &row.Ger;
        case ELanguage::Spanish:
            return &row.Spn;
        case ELanguage::ChineseSimplified:
            return &row.Chn_Ga;
        case ELanguage::ChineseTraditional:
            return &row.Chn_Bu;
        case ELanguage::Indonesian:
            return &row.Ind;
        case ELanguage::Portuguese:
            return &row.Por;
        case ELanguage::Russian:
            return &row.Rus;
        case ELanguage::Thai:
            return &row.Thi;
        case ELanguage::Turkish:
            return &row.Tur;
        case ELanguage::Arabic:
            return &row.Ara;
        default:
            return nullptr;
    }
}

// The shaping language of texts, so CJK ids pick the right glyph forms.
const char* ShapingLanguage(ELanguage language) {
    switch (language) {
        case ELanguage::Korean:
            return "ko";
        case ELanguage::Japanese:
            return "ja";
        case ELanguage::ChineseSimplified:
            return "zh-Hans";
        case ELanguage::ChineseTraditional:
            return "zh-Hant";
        default:
            return "";
    }
}
}  // namespace

engine::Reactive<ELanguage>& Localization::gameLanguage() {
    // Local to the function, so it is constructed on first use, even when that happens during
    // static initialisation.
    static engine::Reactive<ELanguage> language{ELanguage::None};
    return language;
}

std::string Localization::GetText(std::string_view tid) {
    return GetText(tid, gameLanguage().value());
}

std::string Localization::GetText(std::string_view tid, ELanguage language) {
    if (tid.empty()) return "";
    // GetLanguageText() looks the row up again, but the check here tells an unknown id, which
    // warns, from a known id with an empty column, which stays silent.
    if (!GameText::Get(std::string(tid))) {
        engine::Log::Warning("Game Text doesn't exist in table. ID:{0}", tid);
        return "";
    }
    return PublicMethod::ToRichTextFormat(GetLanguageText(language, tid));
}

std::string Localization::GetLanguageText(ELanguage language, std::string_view tid) {
    const GameText* row = GameText::Get(std::string(tid));
    if (!row) return "";
    const std::string* text = Column(*row, language);
    return text ? *text : std::string();
}

ELanguage Localization::LoadStoredLanguage() {
    const std::string key(kLanguagePrefKey);
    if (!engine::Prefs::HasKey(key)) return ELanguage::None;
    const int stored = engine::Prefs::GetInt(key, -1);
    if (stored == -1) return ELanguage::None;
    // For example, a stored 4 passes and gives Italian, while 15 or 20 warns and gives None.
    if (!IsDisplayLanguage(stored)) {
        // A damaged or foreign value: choose again as on a first start.
        engine::Log::Warning("Stored game_language {0} is not a display language; choosing a default",
                             stored);
        return ELanguage::None;
    }
    return static_cast<ELanguage>(stored);
}

void Localization::InitGameLanguage() {
    ELanguage language = LoadStoredLanguage();
    // A Japanese system with nothing stored gets English. ChangeLanguage() then stores that
    // default, so the next start finds it and no longer asks for the system language.
    if (language == ELanguage::None)
        language = engine::Application::systemLanguage() == engine::SystemLanguage::Korean
                       ? ELanguage::Korean
                       : ELanguage::English;
    ChangeLanguage(language);
}

void Localization::ChangeLanguage(ELanguage language) {
    if (!IsDisplayLanguage(static_cast<int>(language))) return;
    engine::Prefs::SetInt(std::string(kLanguagePrefKey), static_cast<int>(language));
    engine::TextEngine::SetDefaultLanguage(ShapingLanguage(language));
    // Set last, so whatever reacts to the new value finds the preference and the shaping language
    // already updated.
    gameLanguage().Set(language);
}

void Localization::ChangeLanguage(engine::SystemLanguage language) {
    ChangeLanguage(language == engine::SystemLanguage::Korean ? ELanguage::Korean : ELanguage::English);
}

}  // namespace BattleGame
