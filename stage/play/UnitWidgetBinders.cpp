/*
 * Turns unit data into the text, colour, sprite or visibility of single widgets. Each binder looks
 * up its value by unit id at the time of the call and keeps nothing, so it must be called again
 * when the data changes. Text goes through SetText, and fractional stats through FormatDecimal3.
 * Without a table row, some binders leave the widget as it was, while others write whatever the
 * rule function returns.
 */
#include "stage/play/UnitWidgetBinders.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppDefine.h"
#include "app/Localization.h"
#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/UnitRules.h"

namespace BattleGame::PublicMethod {

namespace {

std::string Join(std::string_view prefix, std::string_view value) {
    std::string s(prefix);
    s += value;
    return s;
}

// "(+N)" with the gain of the next level, or "MAX" at the top level.
template <class Stat>
void SetNextLevelOffset(engine::Text* text, int unitTID, std::string_view prefix, Stat gain) {
    // The maximum level is tested first, so gain, which reads the stat at level + 1, is not called
    // for a unit that has no next level. With 100 HP now and 120 at the next level, the text after
    // the prefix is "(+20)".
    if (!text) return;
    if (IsMaxLevelupUnit(unitTID)) {
        SetText(text, Join(prefix, "MAX"));
        return;
    }
    const int level = GetUnitLevel(unitTID);
    SetText(text, Join(prefix, "(+" + gain(level) + ")"));
}

}  // namespace

void SetText(engine::Text* text, std::string_view str) {
    if (text) text->SetText(std::string(str));
}

// Works in whole thousandths to control the rounding. For 1.0005f the digits are 1000500 and the
// exponent 0, so shift is -3 and the divisor 1000; the remainder 500 is exactly half and rounds up
// to 1001, giving "1.001".
std::string FormatDecimal3(float value) {
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // A float carries about seven significant digits; round to those first so that a float just
    // under a half (1.0005f is 1.00049996...) still rounds the way its printed value suggests.
    char buf[32];
    // The absolute value keeps the layout fixed: one digit, the point, six digits from index 2,
    // the 'e' at index 8 and the signed exponent from index 9. The lines below read by these
    // positions.
    std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(value)));
    const std::int64_t digits = static_cast<std::int64_t>(buf[0] - '0') * 1000000 + std::atoll(buf + 2);
    const int exponent = std::atoi(buf + 9);
    // Thousandths: digits × 10^(exponent - 3), rounded half away from zero.
    const int shift = exponent - 3;
    std::int64_t thousandths = 0;
    if (shift >= 0) {
        // Up to a shift of 9 the scaled digits stay below 10^16 and fit in 64 bits. Larger values
        // have no decimals a float could hold, so they are printed whole.
        if (shift > 9) {
            std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
            return buf;
        }
        thousandths = digits;
        for (int i = 0; i < shift; ++i) thousandths *= 10;
    } else if (shift > -8) {
        // At a shift of -7 the value can still round up: 0.0005 has digits 5000000 against a
        // divisor of 10^7, which gives one thousandth. From -8 down, seven digits cannot reach
        // half the divisor, so the result stays 0.
        std::int64_t div = 1;
        for (int i = 0; i < -shift; ++i) div *= 10;
        thousandths = digits / div + ((digits % div) * 2 >= div ? 1 : 0);
    }
    // The sign is added only if something is left after rounding, so -0.0004 prints "0" and not
    // "-0".
    std::string out = thousandths != 0 && value < 0 ? "-" : "";
    out += std::to_string(thousandths / 1000);
    if (int frac = static_cast<int>(thousandths % 1000); frac != 0) {
        // Padding to three digits keeps leading zeros: 50 thousandths become ".050" and then
        // ".05". As frac is not zero, the trimming loop stops at a digit before it reaches the
        // point.
        std::snprintf(buf, sizeof buf, ".%03d", frac);
        std::string f = buf;
        while (f.back() == '0') f.pop_back();
        out += f;
    }
    return out;
}

void SetText_UnitName(engine::Text* text, int unitTID, std::string_view prefix) {
    if (!text) return;
    const UnitTable* row = UnitTable::Get(unitTID);
    if (!row) return;
    SetText(text, Join(prefix, Localization::GetText(row->Name)));
    // The cash type is tested first and wins if both apply. One of the three colours is written in
    // each case, so a reused widget does not keep the colour of its previous unit.
    if (IsCashTypeUnit(unitTID))
        text->color = AppDefine::unitNameColor_CashType;
    else if (IsStageLockTypeUnit(unitTID))
        text->color = AppDefine::unitNameColor_Stage;
    else
        text->color = AppDefine::unitNameColor_Default;
}

void SetText_UnitLevel(engine::Text* text, int unitTID, std::string_view prefix) {
    if (!text || !UnitTable::Get(unitTID)) return;
    SetText(text, Join(prefix, std::to_string(GetUnitLevel(unitTID))));
}

// Shows the mineral value with its sign, unlike GetUnitPickCost, which drops it.
void SetText_UnitPickMineral(engine::Text* text, int unitTID, std::string_view prefix) {
    if (!text) return;
    SetText(text, Join(prefix, ToNumberString(GetUnitPickMineral(unitTID))));
}

void SetText_UnitHP(engine::Text* text, int unitTID, std::string_view prefix) {
    if (!text || !UnitTable::Get(unitTID)) return;
    SetText(text, Join(prefix, ToNumberString(GetUnitHp(unitTID))));
}

void SetText_UnitDamage(engine::Text* text, int unitTID, std::string_view prefix) {
    if (!text) return;
    SetText(text, Join(prefix, ToNumberString(GetUnitDamage(unitTID))));
}

void SetText_UnitAttackSpeed(engine::Text* text, int unitTID, std::string_view prefix) {
    if (!text) return;
    SetText(text, Join(prefix, FormatDecimal3(GetUnitAttackSpeed(unitTID))));
}

void SetText_UnitMovementSpeed(engine::Text* text, int unitTID, std::string_view prefix) {
    if (!text) return;
    SetText(text, Join(prefix, FormatDecimal3(GetUnitMovementSpeed(unitTID))));
}

void SetText_UnitHP_NextLevelOffset(engine::Text* text, int unitTID, std::string_view prefix) {
    SetNextLevelOffset(text, unitTID, prefix, [unitTID](int level) {
        return std::to_string(GetUnitHp(unitTID, level + 1) - GetUnitHp(unitTID, level));
    });
}

void SetText_UnitDamage_NextLevelOffset(engine::Text* text, int unitTID, std::string_view prefix) {
    SetNextLevelOffset(text, unitTID, prefix, [unitTID](int level) {
        return std::to_string(GetUnitDamage(unitTID, level + 1) - GetUnitDamage(unitTID, level));
    });
}

// Subtracts first and rounds afterwards, so going from 1.2 to 1.25 shows "(+0.05)" despite float
// error, and a gain below half a thousandth shows "(+0)".
void SetText_UnitAttackSpeed_NextLevelOffset(engine::Text* text, int unitTID, std::string_view prefix) {
    SetNextLevelOffset(text, unitTID, prefix, [unitTID](int level) {
        return FormatDecimal3(GetUnitAttackSpeed(unitTID, level + 1) - GetUnitAttackSpeed(unitTID, level));
    });
}

void SetText_UnitMovementSpeed_NextLevelOffset(engine::Text* text, int unitTID, std::string_view prefix) {
    SetNextLevelOffset(text, unitTID, prefix, [unitTID](int level) {
        return FormatDecimal3(GetUnitMovementSpeed(unitTID, level + 1) -
                              GetUnitMovementSpeed(unitTID, level));
    });
}

void SetText_UnitLevelupGemAmount(engine::Text* text, int unitTID, std::string_view prefix) {
    if (!text) return;
    SetText(text, Join(prefix, ToNumberString(GetUnitLevelupGemAmount(unitTID))));
}

// For a stage-locked unit the lock type doubles as the StageTable id. For other units, or without
// a stage row, the text is cleared so that no earlier stage name remains.
void SetText_UnitLock(engine::Text* text, int unitTID) {
    if (!text) return;
    std::string name;
    if (IsStageLockTypeUnit(unitTID))
        if (const StageTable* stage = StageTable::Get(GetUnitLockType(unitTID))) name = stage->StageName;
    SetText(text, name);
}

// Without a row the old sprite stays, whereas SetImage_UnitInfoSkillIcon hides its image.
void SetImage_UnitIcon(engine::Image* image, int unitTID) {
    if (!image) return;
    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    if (!row) return;
    image->sprite = LoadSprite("Graphics/UnitIcon/" + row->UnitIcon);
}

void SetImage_UnitInfoSkillIcon(engine::Image* image, int unitTID, int skillIconIndex) {
    if (!image) return;
    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    // Holds pointers into the table row instead of copying the strings. The index counts from 0,
    // so index 0 reads SkillIcon_1 and index 4 reads SkillIcon_5.
    const std::string* icons[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    if (row) {
        icons[0] = &row->SkillIcon_1;
        icons[1] = &row->SkillIcon_2;
        icons[2] = &row->SkillIcon_3;
        icons[3] = &row->SkillIcon_4;
        icons[4] = &row->SkillIcon_5;
    }
    // No row or an index past the five columns reads as an empty column: the icon is hidden.
    const std::string* icon = skillIconIndex >= 0 && skillIconIndex < 5 ? icons[skillIconIndex] : nullptr;
    if (!icon || icon->empty()) {
        SetActive(image, false);
        return;
    }
    // An earlier call for a unit without this icon may have hidden the image, so it has to be
    // shown again.
    SetActive(image, true);
    image->sprite = LoadSprite(std::string(AppDefine::SKILL_ICON_PATH_PREFIX) + *icon);
}

void SetButton_UnitUpgrade(engine::Button* button, int unitTID) {
    if (!button) return;
    SetActive(button, CanLevelupUnit(unitTID, false, false));
}

// The button shows only while the stage lock holds: clearing the stage hides it, and units with
// another lock type do not show it.
void SetButton_UnitLock(engine::Button* button, int unitTID) {
    if (!button) return;
    SetActive(button, IsStageLockTypeUnit(unitTID) && !IsStageClearUnit(unitTID));
}

}  // namespace BattleGame::PublicMethod
