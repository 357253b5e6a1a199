/*
 * Fills a Skill from one design-table row, turning numeric columns into enums and whole
 * percentages into fractions.
 */
#include "battle/units/Skill.h"

namespace BattleGame {

void Skill::InitSkill(const BattleGame::SkillTable& row) {
    // The enum columns are cast without a range check, so the numbers in the table must match the
    // enum values.
    SkillActiveTimeContion = static_cast<EState>(row.InvokeTime);
    SkillActiveTarget = static_cast<EAdditiveSkillTargetType>(row.SkillTarget);
    ForceTargetControll = static_cast<EForceTargetControll>(row.ForceTargetControl);
    Splash = row.Splash;
    ShotPiercingCount = row.ShotPiercingCount;
    // The cast comes before the division because integer division would turn 25 / 100 into 0.
    ShotPiercingFactorPercent = static_cast<float>(row.ShotPiercingFactor) / 100.0f;
    SplashFactorPercent = static_cast<float>(row.SplashFactor) / 100.0f;
    ShotPath = static_cast<EShotPath>(row.ShotPath);
    ShotSpeed = row.ShotSpd;
    StatusControl = static_cast<EStatusControll>(row.StatusControl);
    StatusDuration = row.StatusDuration;
    StatusInvokePercent = static_cast<float>(row.StatusInvokePercent) / 100.0f;
    // Only the address is kept, so the row must outlive this skill.
    SkillTable = &row;
    KnockbackTriggerPercent = static_cast<float>(row.Knockback_TriggerPercent) / 100.0f;
    HitMotionTriggerPercent = static_cast<float>(row.HitMotion_TriggerPercent) / 100.0f;
    KnockBackForceY = static_cast<float>(row.Knockback_AddForceY);
    KnockBackForceZ = static_cast<float>(row.Knockback_AddForceZ);
}

}  // namespace BattleGame
