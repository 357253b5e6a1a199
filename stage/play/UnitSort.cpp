/*
 * Orders the unit roster and labels its sort buttons. One integer carries the whole order: halved
 * it picks the key, and its parity picks the direction, so the UnitSortType values must stay in
 * descending and ascending pairs. SelectSortUnitInstall changes the order held in the save data,
 * while the sort and label functions take the order as an argument and do not read that record.
 */
#include "stage/play/UnitSort.h"

#include <algorithm>

#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/UnitRules.h"
#include "stage/play/UnitWidgetBinders.h"

namespace BattleGame::PublicMethod {

namespace {

// The sort key of an order, or none for a value outside the ten orders.
using KeyFn = int (*)(int unitTID);

int LevelKey(int tid) {
    return GetUnitLevel(tid);
}
int HpKey(int tid) {
    return GetUnitHp(tid);
}
int DamageKey(int tid) {
    return GetUnitDamage(tid);
}

// Integer division maps each pair to one key: 6 and 7 both give 3, the debuff count, while 10
// gives 5 and no key. Since -1 / 2 is 0 in C++, a negative type would pick LevelKey, so SortUnit
// turns it away first.
KeyFn KeyOf(int type) {
    switch (type / 2) {
        case 0:
            return LevelKey;
        case 1:
            return HpKey;
        case 2:
            return DamageKey;
        case 3:
            return GetUnitSkillDebuffCount;
        case 4:
            return GetUnitLockType;
        default:
            return nullptr;
    }
}

// Relies on the ascending value being the descending one plus 1. For HP, 2 shows the down arrow, 3
// the up arrow, and any other order the bare label.
void SetSortLabel(engine::Text* text, UnitSortType current, UnitSortType desc, const char* label) {
    const auto asc = static_cast<UnitSortType>(static_cast<int>(desc) + 1);
    std::string s = label;
    if (current == desc)
        s += "▼";
    else if (current == asc)
        s += "▲";
    SetText(text, s);
}

}  // namespace

void SortUnit(int type, std::vector<const UI_UnitTable*>& list) {
    if (type < 0) return;
    KeyFn key = KeyOf(type);
    if (!key) return;
    // Keys are read once: some of them find-or-add save rows, and a comparator should be cheap.
    std::vector<std::pair<int, const UI_UnitTable*>> keyed;
    keyed.reserve(list.size());
    // A null row gets key 0 and stays in the list.
    for (const UI_UnitTable* row : list) keyed.emplace_back(row ? key(row->TID) : 0, row);
    const bool ascending = type % 2 == 1;
    // Stable, so equal keys keep the table order.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        // Both comparisons must stay strict: std::stable_sort requires that equal keys compare
        // false either way round.
        return ascending ? a.first < b.first : a.first > b.first;
    });
    for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

// Splits first and sorts each part by itself, so an inactive unit never comes before an active
// one, whatever its key. Null rows count as inactive. The split happens even when the type is out
// of range and the parts stay unsorted.
void SortUnit2(int type, std::vector<const UI_UnitTable*>& list) {
    std::vector<const UI_UnitTable*> active, others;
    for (const UI_UnitTable* row : list) (row && IsActiveUnit(row->TID) ? active : others).push_back(row);
    SortUnit(type, active);
    SortUnit(type, others);
    list = std::move(active);
    list.insert(list.end(), others.begin(), others.end());
}

// With Damage_DESC (4) as target, the first call stores 4, the second flips it to 5, and the third
// stores 4 again because 5 differs from the target.
void SelectSortUnitInstall(UnitSortType targetSortType) {
    auto& sortIndex = GameSaveData::Data().unitInstall_sortIndex;
    const int target = static_cast<int>(targetSortType);
    const int current = sortIndex.value();
    if (current != target)
        sortIndex = target;
    else
        sortIndex = current % 2 != 0 ? current - 1 : current + 1;
}

void SetText_SortUnitByLevel(engine::Text* text, UnitSortType currentType) {
    SetSortLabel(text, currentType, UnitSortType::Level_DESC, "LV");
}
void SetText_SortUnitByHp(engine::Text* text, UnitSortType currentType) {
    SetSortLabel(text, currentType, UnitSortType::Hp_DESC, "HP");
}
void SetText_SortUnitByDamage(engine::Text* text, UnitSortType currentType) {
    SetSortLabel(text, currentType, UnitSortType::Damage_DESC, "DA");
}
void SetText_SortUnitBySkillDebuffCount(engine::Text* text, UnitSortType currentType) {
    SetSortLabel(text, currentType, UnitSortType::SkillDebuffCount_DESC, "SK");
}
void SetText_SortUnitByUnlockType(engine::Text* text, UnitSortType currentType) {
    SetSortLabel(text, currentType, UnitSortType::UnlockType_DESC, "UL");
}

}  // namespace BattleGame::PublicMethod
