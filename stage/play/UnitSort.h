#pragma once
// The roster's sort orders (stored in the save record's unitInstall_sortIndex): even values sort
// descending, odd ascending by the same key. Ties keep the list's order.
#include <string>
#include <vector>

#include "engine/ui/Text.h"

namespace BattleGame {

class UI_UnitTable;

enum class UnitSortType : int {
    Level_DESC = 0,
    Level_ASC = 1,
    Hp_DESC = 2,
    Hp_ASC = 3,
    Damage_DESC = 4,
    Damage_ASC = 5,
    SkillDebuffCount_DESC = 6,
    SkillDebuffCount_ASC = 7,
    UnlockType_DESC = 8,
    UnlockType_ASC = 9,
};

namespace PublicMethod {

// Sorts by the key of `type`; any other value leaves the list as it is.
void SortUnit(int type, std::vector<const UI_UnitTable*>& list);
// The active units (sorted) followed by the others (sorted).
void SortUnit2(int type, std::vector<const UI_UnitTable*>& list);
// Selects an order, or flips the direction when it is the current one. Does not save.
void SelectSortUnitInstall(UnitSortType targetSortType);

void SetText_SortUnitByLevel(engine::Text* text, UnitSortType currentType);
void SetText_SortUnitByHp(engine::Text* text, UnitSortType currentType);
void SetText_SortUnitByDamage(engine::Text* text, UnitSortType currentType);
void SetText_SortUnitBySkillDebuffCount(engine::Text* text, UnitSortType currentType);
void SetText_SortUnitByUnlockType(engine::Text* text, UnitSortType currentType);

}  // namespace PublicMethod
}  // namespace BattleGame
