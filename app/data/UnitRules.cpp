/*
 * Answers questions about units from the design tables and the save record, and carries out the
 * few changes to gems and levels. Stat queries scale a table row by level; lock queries read
 * LockedType, and IsActiveUnit combines them to gate CanLevelupUnit. LevelupUnit runs that check,
 * pays through SubGemAmount, raises the level and then saves. SubGemAmount and RewardGameResult
 * change the gems in memory, so a caller that wants the change stored has to save it.
 */
#include "app/data/UnitRules.h"

#include <cstdint>
#include <cstdlib>

#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/RuleMath.h"
#include "app/data/RuleServices.h"
#include "engine/Log.h"

namespace BattleGame::PublicMethod {

using rule_math::AddSat;
using rule_math::Saturate;
using rule_math::TruncToInt;

namespace {

constexpr int kLockBase = 0;
constexpr int kLockStageLast = 1000;
constexpr int kLockCash = 1001;

// Levels above the first that a stat grows by.
int GrowthSteps(int unitLevel) {
    return unitLevel >= 1 ? unitLevel - 1 : 0;
}

// base + the whole part of steps x per-level, the product in 32-bit floats.
int GrownInt(int base, float perLevel, int unitLevel) {
    // With base 100, 2.5 per level and level 4, three steps give 7.5, of which 7 is added: 107.
    // The fraction is dropped once from the whole growth, not at each level.
    const float growth = static_cast<float>(GrowthSteps(unitLevel)) * perLevel;
    return AddSat(base, TruncToInt(growth));
}

float GrownFloat(float base, float perLevel, int unitLevel) {
    return base + static_cast<float>(GrowthSteps(unitLevel)) * perLevel;
}

const UI_UnitTable* LockRow(int unitTID) {
    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    if (!row) engine::Log::Info("존재하지 않은 TID입니다. TID:{0}", unitTID);
    return row;
}

int NextLevel(int unitTID) {
    return AddSat(GetUnitLevel(unitTID), 1);
}

}  // namespace

int GetUnitLevel(int unitTID) {
    return GameSaveData::Data().GetUnitData(unitTID).level;
}

int GetUnitHp(int unitTID) {
    return GetUnitHp(unitTID, GetUnitLevel(unitTID));
}
int GetUnitHp(int unitTID, int unitLevel) {
    const UnitTable* row = UnitTable::Get(unitTID);
    return row ? GrownInt(row->HP, row->LP_HP, unitLevel) : 0;
}

int GetUnitDamage(int unitTID) {
    return GetUnitDamage(unitTID, GetUnitLevel(unitTID));
}
int GetUnitDamage(int unitTID, int unitLevel) {
    const UnitTable* row = UnitTable::Get(unitTID);
    return row ? GrownInt(row->Dmg, row->LP_Dmg, unitLevel) : 0;
}

float GetUnitAttackSpeed(int unitTID) {
    return GetUnitAttackSpeed(unitTID, GetUnitLevel(unitTID));
}
float GetUnitAttackSpeed(int unitTID, int unitLevel) {
    const UnitTable* row = UnitTable::Get(unitTID);
    return row ? GrownFloat(row->AtkSpd, row->LP_AtkSpd, unitLevel) : 0.0f;
}

float GetUnitMovementSpeed(int unitTID) {
    return GetUnitMovementSpeed(unitTID, GetUnitLevel(unitTID));
}
float GetUnitMovementSpeed(int unitTID, int unitLevel) {
    const UnitTable* row = UnitTable::Get(unitTID);
    return row ? GrownFloat(row->MoveSpd, row->LP_MoveSpd, unitLevel) : 0.0f;
}

int GetUnitLevelupGemAmount(int unitTID) {
    return GetUnitLevelupGemAmount(unitTID, NextLevel(unitTID));
}

int GetUnitLevelupGemAmount(int unitTID, int upgradeUnitLevel) {
    if (upgradeUnitLevel <= 1) return -1;
    // Judged on the saved level, whatever level is asked about.
    if (IsMaxLevelupUnit(unitTID)) return -1;
    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    if (!row) return -1;
    // The first paid step is to level 2, hence the minus 2: with a base of 100 and an increase of
    // 50, level 2 costs 100 and level 4 costs 200. The sum is done in 64 bits so that it can't
    // overflow before it is brought back to int.
    return Saturate(static_cast<std::int64_t>(row->BaseLevelUpGem) +
                    (static_cast<std::int64_t>(upgradeUnitLevel) - 2) * row->IncreaseLevelUpGem);
}

int GetUnitPickMineral(int unitTID) {
    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    return row ? row->Mineral : -1;
}

bool IsMaxLevelupUnit(int unitTID) {
    const UnitTable* row = UnitTable::Get(unitTID);
    if (!row) {
        engine::Log::Error("존재하지 않은 TID입니다. unitTID:{0}", unitTID);
        // A missing row counts as not at the maximum, so CanLevelupUnit looks the unit up itself
        // before asking here.
        return false;
    }
    return GetUnitLevel(unitTID) >= row->MaxLv;
}

int GetUnitSkillDebuffCount(int unitTID) {
    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    if (!row) return 0;
    int count = 0;
    for (const std::string* icon :
         {&row->SkillIcon_1, &row->SkillIcon_2, &row->SkillIcon_3, &row->SkillIcon_4, &row->SkillIcon_5})
        if (!icon->empty()) ++count;
    return count;
}

int GetUnitLockType(int unitTID) {
    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    return row ? row->LockedType : -1;
}

bool IsBaseTypeUnit(int unitTID) {
    const UI_UnitTable* row = LockRow(unitTID);
    return row && row->LockedType == kLockBase;
}

bool IsStageLockTypeUnit(int unitTID) {
    const UI_UnitTable* row = LockRow(unitTID);
    return row && row->LockedType >= 1 && row->LockedType <= kLockStageLast;
}

bool IsCashTypeUnit(int unitTID) {
    const UI_UnitTable* row = LockRow(unitTID);
    return row && row->LockedType == kLockCash;
}

bool IsStageClearUnit(int unitTID) {
    if (!IsStageLockTypeUnit(unitTID)) return false;
    // The check above has already found this row, so the pointer isn't null. For a stage-locked
    // unit LockedType is itself the stage's TID.
    const int stageTID = UI_UnitTable::Get(unitTID)->LockedType;
    return GameSaveData::Data().GetStageData(stageTID).clearedDifficulty > 0;
}

// A lock type outside the three kinds, such as 1002 or a negative one, is not active. A unit
// without a row fails all three tests, and each of them logs its own line.
bool IsActiveUnit(int unitTID) {
    return IsBaseTypeUnit(unitTID) || IsStageClearUnit(unitTID) || IsCashTypeUnit(unitTID);
}

bool CanLevelupUnit(int unitTID, bool enableGemCheck, bool enablePopup) {
    if (!IsActiveUnit(unitTID)) return false;
    if (!UnitTable::Get(unitTID)) {
        engine::Log::Error("UnitTable에 존재하지 않은 TID입니다. unitTID:{0}", unitTID);
        return false;
    }
    if (IsMaxLevelupUnit(unitTID)) {
        if (enablePopup) ShowConfirmText("Msg_UnitLevelupComplete");
        return false;
    }
    // Without the gem check, true means only that the unit is active and below its maximum level.
    if (!enableGemCheck) return true;
    const int cost = GetUnitLevelupGemAmount(unitTID, NextLevel(unitTID));
    // A saved level below 1 makes the next level at most 1, which has no price; that is refused
    // without a popup.
    if (cost < 0) return false;
    if (CanSubGemAmount(cost)) return true;
    if (enablePopup) ShowConfirmText("UnitUpgradeCannot");
    return false;
}

bool CanSubGemAmount(int amount) {
    const std::int64_t gems = GameSaveData::Data().gemCount.value();
    // The sign is ignored: both 50 and -50 need 50 gems. Widening first keeps the lowest int from
    // overflowing.
    return gems - std::llabs(static_cast<long long>(amount)) >= 0;
}

bool SubGemAmount(int amount) {
    auto& gems = GameSaveData::Data().gemCount;
    const std::int64_t left = static_cast<std::int64_t>(gems.value()) - amount;
    if (left < 0) return false;
    gems.Set(Saturate(left));
    return true;
}

bool LevelupUnit(int unitTID) {
    if (!CanLevelupUnit(unitTID, true, true)) return false;
    // The price is read before the level goes up, so it matches the one just checked. Once it is
    // paid nothing below can refuse, so gems and level change together and one save covers both.
    if (!SubGemAmount(GetUnitLevelupGemAmount(unitTID, NextLevel(unitTID)))) return false;
    UnitSaveData& row = GameSaveData::Data().GetUnitData(unitTID);
    row.level = AddSat(row.level, 1);
    GameSaveData::Save();
    return true;
}

int GetRewardGameResult(bool isSuccess, int stageTID, int difficulty) {
    const StageTable* row = StageTable::Get(stageTID);
    if (!row) return 0;
    // A loss has its own amount, and the difficulty factor applies to it too.
    const int gem = isSuccess ? row->WinGem : row->LoseGem;
    float factor;
    switch (difficulty) {
        case static_cast<int>(StageDifficulty::Hell):
            factor = row->Hell_GemFactor;
            break;
        case static_cast<int>(StageDifficulty::Hard):
            factor = row->Hard_GemFactor;
            break;
        default:
            return gem;
    }
    // The product is rounded to a 32-bit float before its whole part is taken: 10 x 0.7 is 7.
    const float extra = static_cast<float>(gem) * factor;
    // The factor is an extra on top of the base amount: 100 gems at 0.5 pay 150.
    return AddSat(gem, TruncToInt(extra));
}

void RewardGameResult(bool isSuccess, int stageTID, int difficulty) {
    auto& gems = GameSaveData::Data().gemCount;
    gems.Set(AddSat(gems.value(), GetRewardGameResult(isSuccess, stageTID, difficulty)));
}

}  // namespace BattleGame::PublicMethod
