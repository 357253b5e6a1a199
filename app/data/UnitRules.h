#pragma once
// The rules about units and gems, over UnitTable, UI_UnitTable, StageTable and the save record.
// Missing rows give fixed fallbacks (0, -1, false). Only LevelupUnit saves the record.
#include "app/data/StageDifficulty.h"

namespace BattleGame::PublicMethod {

// Saved level (find-or-add: a unit without a save row gets one at level 1).
int GetUnitLevel(int unitTID);

// Stats at a level (below 1 counts as 1); the one-argument forms use the saved level.
int GetUnitHp(int unitTID);
int GetUnitHp(int unitTID, int unitLevel);
int GetUnitDamage(int unitTID);
int GetUnitDamage(int unitTID, int unitLevel);
float GetUnitAttackSpeed(int unitTID);
float GetUnitAttackSpeed(int unitTID, int unitLevel);
float GetUnitMovementSpeed(int unitTID);
float GetUnitMovementSpeed(int unitTID, int unitLevel);

// Gem cost of reaching the next level, or of reaching `upgradeUnitLevel`; -1 when there is none.
int GetUnitLevelupGemAmount(int unitTID);
int GetUnitLevelupGemAmount(int unitTID, int upgradeUnitLevel);
// Deployment cost, -1 without a row.
int GetUnitPickMineral(int unitTID);
bool IsMaxLevelupUnit(int unitTID);
// How many of the five skill icons are set (a roster sort key).
int GetUnitSkillDebuffCount(int unitTID);

// Lock kinds: 0 base, 1-1000 the stage whose win unlocks the unit, 1001 special.
int GetUnitLockType(int unitTID);
bool IsBaseTypeUnit(int unitTID);
bool IsStageLockTypeUnit(int unitTID);
bool IsCashTypeUnit(int unitTID);
bool IsStageClearUnit(int unitTID);
bool IsActiveUnit(int unitTID);

bool CanLevelupUnit(int unitTID, bool enableGemCheck, bool enablePopup);
bool CanSubGemAmount(int amount);
// Pays the amount when the gems suffice; does not save.
bool SubGemAmount(int amount);
// Pays for and performs one level-up, then saves.
bool LevelupUnit(int unitTID);

// Gems paid for a battle; `difficulty` is a StageDifficulty value (others pay the Normal amount).
int GetRewardGameResult(bool isSuccess, int stageTID, int difficulty);
inline int GetRewardGameResult(bool isSuccess, int stageTID, StageDifficulty difficulty) {
    return GetRewardGameResult(isSuccess, stageTID, static_cast<int>(difficulty));
}
// Adds those gems; does not save.
void RewardGameResult(bool isSuccess, int stageTID, int difficulty);
inline void RewardGameResult(bool isSuccess, int stageTID, StageDifficulty difficulty) {
    RewardGameResult(isSuccess, stageTID, static_cast<int>(difficulty));
}

}  // namespace BattleGame::PublicMethod
