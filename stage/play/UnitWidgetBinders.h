#pragma once
// Write a unit's data into text, image and button widgets; each does nothing when its widget is
// absent. A prefix goes before the value.
#include <string_view>

#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"

namespace BattleGame::PublicMethod {

// Sets a text widget's text when the widget exists.
void SetText(engine::Text* text, std::string_view str);

void SetText_UnitName(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitLevel(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitPickMineral(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitHP(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitDamage(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitAttackSpeed(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitMovementSpeed(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitHP_NextLevelOffset(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitDamage_NextLevelOffset(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitAttackSpeed_NextLevelOffset(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitMovementSpeed_NextLevelOffset(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitLevelupGemAmount(engine::Text* text, int unitTID, std::string_view prefix = {});
void SetText_UnitLock(engine::Text* text, int unitTID);
void SetImage_UnitIcon(engine::Image* image, int unitTID);
void SetImage_UnitInfoSkillIcon(engine::Image* image, int unitTID, int skillIconIndex);
void SetButton_UnitUpgrade(engine::Button* button, int unitTID);
void SetButton_UnitLock(engine::Button* button, int unitTID);

// "0.###": at most three decimals, no trailing zeros.
std::string FormatDecimal3(float value);

}  // namespace BattleGame::PublicMethod
