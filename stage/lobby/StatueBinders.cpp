/*
 * Turns a statue's table row, grade and earned state, or the totals over the active statues, into
 * text and sprites. The path and number helpers do the conversion and the widget functions write
 * the result. Without a row, the functions that read the table leave the widget's previous content
 * in place.
 */
#include "stage/lobby/StatueBinders.h"

#include <cstdio>

#include "app/AppMain.h"
#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "engine/Format.h"

namespace BattleGame::PublicMethod {

namespace {

constexpr std::string_view kBuffIconFolder = "Graphics/Icon/Statue_Effect_Icon/";

// Does not check text for null: each caller has already done so.
void Write(engine::Text* text, std::string_view prefix, std::string_view value) {
    std::string s(prefix);
    s += value;
    text->SetText(std::move(s));
}

}  // namespace

// Seven digits hide the float's rounding noise: 0.1f widens to about 0.1000000015 and prints as
// 0.1. From 10000000 on the form switches to an exponent, 1e+07. The longest result fits in 32
// characters, and negative zero loses its sign.
std::string FormatGeneral(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    std::string s(buf);
    return s == "-0" ? "0" : s;
}

std::string StatueBuffIconPath(std::string_view buffType) {
    std::string path(kBuffIconFolder);
    if (buffType == StatueBuffType::Reduce)
        path += StatueBuffIcon::Reduce;
    else if (buffType == StatueBuffType::AttackSpeed)
        path += StatueBuffIcon::AttackSpeed;
    else if (buffType == StatueBuffType::MovementSpeed)
        path += StatueBuffIcon::MovementSpeed;
    else if (buffType == StatueBuffType::Damage)
        path += StatueBuffIcon::Damage;
    return path;
}

// Normal and any value other than Hard and Hell share frame 01.
std::string StatueGradeSpritePath(StageDifficulty grade) {
    switch (grade) {
        case StageDifficulty::Hard:
            return "Graphics/Icon/Statue/UI_Statue_Bg_02";
        case StageDifficulty::Hell:
            return "Graphics/Icon/Statue/UI_Statue_Bg_03";
        default:
            return "Graphics/Icon/Statue/UI_Statue_Bg_01";
    }
}

void SetText_StatueName(engine::Text* text, int statueTID, std::string_view prefix) {
    if (!text) return;
    if (const StatueTable* row = StatueTable::Get(statueTID))
        Write(text, prefix, AppMain::GetText(row->CodeName));
}

void SetText_StatueRewardInfo(engine::Text* text, int statueTID, std::string_view prefix) {
    if (!text) return;
    if (const StatueTable* row = StatueTable::Get(statueTID))
        Write(text, prefix, AppMain::GetText(row->UI_Reward_Info));
}

void SetText_StatueBuffValue(engine::Text* text, int statueTID, std::string_view prefix) {
    if (!text) return;
    if (const StatueTable* row = StatueTable::Get(statueTID)) Write(text, prefix, FormatGeneral(row->Value));
}

// Takes a buff kind, not a statue id, so there is no row to miss: the text is written even when
// the sum is 0.
void SetText_StatueBuffValue(engine::Text* text, std::string_view buffType, std::string_view prefix) {
    if (!text) return;
    text->SetText(engine::Format("{0}{1}", prefix, FormatGeneral(GetStatueBuffValue(buffType))));
}

void SetText_StatueCountInfo(engine::Text* text, std::string_view prefix) {
    if (!text) return;
    // With the prefix "COUNT: ", 2 active and 3 allowed, this gives "COUNT: 2/3".
    text->SetText(engine::Format("{0}{1}/{2}", prefix, GetActivateStatueCount(),
                                 GameSaveData::Data().statueMaxActivateCount.value()));
}

void SetImage_Statue(engine::Image* image, int statueTID) {
    if (!image) return;
    if (const StatueTable* row = StatueTable::Get(statueTID)) image->sprite = LoadSprite(row->Template);
}

void SetImage_StatueGrade(engine::Image* image, int statueTID) {
    // The row is checked before the grade is asked for, so an unknown id cannot end up with the
    // default frame.
    if (!image || !StatueTable::Get(statueTID)) return;
    image->sprite = LoadSprite(StatueGradeSpritePath(GetStatueGrade(statueTID)));
}

void SetImage_StatueUnlockBackground(engine::Image* image, int statueTID) {
    if (!image) return;
    const bool locked = !IsEnableStatue(statueTID);
    // Touches the widget only when the state differs, so refilling a cell with the same state
    // changes nothing.
    if (image->enabled() != locked) image->SetEnabled(locked);
}

void SetImage_StatueBuffIcon(engine::Image* image, int statueTID) {
    if (!image) return;
    const StatueTable* row = StatueTable::Get(statueTID);
    if (!row) return;
    // The folder alone names no sprite: leave the image without one rather than ask for it.
    const std::string path = StatueBuffIconPath(row->BuffStat);
    // A kind without an icon leaves the path exactly as long as the folder, which is what the size
    // comparison detects.
    image->sprite = path.size() > kBuffIconFolder.size() ? LoadSprite(path) : nullptr;
}

}  // namespace BattleGame::PublicMethod
