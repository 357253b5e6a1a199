/*
 * Keeps the values of a skill as plain public fields, which hold the defaults below until
 * InitSkill overwrites every one of them.
 */
#pragma once
// One skill of a unit, copied from its skill-table row.
#include "app/data/DesignTables.h"
#include "battle/fsm/StateEnums.h"
#include "battle/units/UnitEnums.h"

namespace BattleGame {

class Skill {
public:
    EState SkillActiveTimeContion = EState::None;
    EAdditiveSkillTargetType SkillActiveTarget = EAdditiveSkillTargetType::None;
    EForceTargetControll ForceTargetControll = EForceTargetControll::None;
    float Splash = -1;
    int ShotPiercingCount = 0;
    float ShotPiercingFactorPercent = 0;
    float SplashFactorPercent = 0;
    EShotPath ShotPath = EShotPath::None;
    float ShotSpeed = 0;
    EStatusControll StatusControl = EStatusControll::None;
    float StatusDuration = 0;
    float StatusInvokePercent = 0;
    // Not owned, and null until InitSkill has run. The field has the same name as its type, so
    // inside the class the type must be written with its namespace.
    const BattleGame::SkillTable* SkillTable = nullptr;
    float KnockbackTriggerPercent = 0;
    float HitMotionTriggerPercent = 0;
    float KnockBackForceY = 0;
    float KnockBackForceZ = 0;

    // Percent columns (whole numbers) become fractions: 25 -> 0.25.
    void InitSkill(const BattleGame::SkillTable& row);
};

}  // namespace BattleGame
