#pragma once
// Write a statue's data into text and image widgets. Each does nothing when its widget is absent
// or, where it reads the statue table, when the statue has no row. A prefix goes before the value.
#include <string>
#include <string_view>

#include "app/data/StageDifficulty.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"

namespace BattleGame::PublicMethod {

void SetText_StatueName(engine::Text* text, int statueTID, std::string_view prefix = {});
void SetText_StatueRewardInfo(engine::Text* text, int statueTID, std::string_view prefix = {});
void SetText_StatueBuffValue(engine::Text* text, int statueTID, std::string_view prefix = {});
// The summed Value of the selected statues of one buff kind.
void SetText_StatueBuffValue(engine::Text* text, std::string_view buffType, std::string_view prefix = {});
// "{prefix}{on}/{allowed}".
void SetText_StatueCountInfo(engine::Text* text, std::string_view prefix = {});
void SetImage_Statue(engine::Image* image, int statueTID);
void SetImage_StatueGrade(engine::Image* image, int statueTID);
// Enabled while the statue is not yet earned.
void SetImage_StatueUnlockBackground(engine::Image* image, int statueTID);
void SetImage_StatueBuffIcon(engine::Image* image, int statueTID);

// The sprite folder of the buff icons followed by the icon of that kind; the folder alone for a
// kind without an icon.
std::string StatueBuffIconPath(std::string_view buffType);
// The grade frame of a statue grade.
std::string StatueGradeSpritePath(StageDifficulty grade);
// A float in the general form: up to seven significant digits, no trailing zeros, no separators.
std::string FormatGeneral(float value);

}  // namespace BattleGame::PublicMethod
