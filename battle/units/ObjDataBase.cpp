/*
 * Builds a unit's combat numbers in stages. Init stores the speed updater and empties the target
 * sets; InitByTable copies the table row, adds the statue buffs and runs the caller's level
 * action, the point where InitByLevel can add growth before the cool time and the skills are
 * derived. CampSort has to be set beforehand, since it decides the buffs, the base damage and
 * where the level comes from. ProcessTargetChange stands apart from the set-up and records forced
 * targets.
 */
#include "battle/units/ObjDataBase.h"

#include <cmath>

#include "app/data/StageRules.h"
#include "app/data/UnitRules.h"
#include "battle/fsm/FSMController.h"
#include "engine/Log.h"

namespace BattleGame {

void ObjDataBase::SetMoveSpeed(float value) {
    _moveSpeed = value;
    if (_navSpeedUpdater) _navSpeedUpdater(value);
}

void ObjDataBase::Init(std::function<void(float)> navSpeedUpdater) {
    TargetCandidateList.Clear();
    CollidedObjectList.Clear();
    DeadFlag = false;
    _navSpeedUpdater = std::move(navSpeedUpdater);
}

bool ObjDataBase::InitByTable(int tableId, const std::function<void()>& levelAction) {
    const BattleGame::UnitTable* row = BattleGame::UnitTable::Get(tableId);
    if (!row) {
        engine::Log::Error("ObjDataBase: no UnitTable row for id {0}; the unit keeps its template values",
                           tableId);
        return false;
    }
    _unitTable = row;
    MaxHP = CurrentHP = static_cast<float>(row->HP);
    RangeAttackFlag = row->AttackSort == 1;
    Class = static_cast<EClass>(row->Class);
    AttackEntranceRange = row->Range;

    // Statue buffs belong to the player's camp only.
    const bool player = CampSort == ECampSort::Player;
    auto buff = [player](std::string_view kind) {
        return player ? PublicMethod::GetStatueBuffValue(kind) : 0.0f;
    };
    AttackSpeed = RountToSecondDecimalPlace(row->AtkSpd + buff(StatueBuffType::AttackSpeed));
    AttackDamage = RountToSecondDecimalPlace(static_cast<float>(row->Dmg) + buff(StatueBuffType::Damage));
    HitEffect = static_cast<EHitEffect>(row->HitTemplate);
    // An enemy's damage comes from level growth alone.
    if (!player) AttackDamage = 0;
    SetMoveSpeed(RountToSecondDecimalPlace(row->MoveSpd + buff(StatueBuffType::MovementSpeed)));

    ThrowableState = static_cast<EThrowable>(row->ShotTemplate);
    BasicTargetType = static_cast<EBasicAttackTargetType>(row->SetTargetType);
    NumOfTarget = row->NumOfTarget;
    FollowerFlag = row->IsFollower == 1;

    // Growth has to be in place before the cool time, which is derived from AttackSpeed: a speed
    // of 0.5 gives 2 seconds.
    if (levelAction) levelAction();
    // Full cool time at the start, so the first attack is not delayed.
    AttackCoolTime = 1.0f / AttackSpeed;
    SkillInit();
    return true;
}

void ObjDataBase::InitByLevel(int level) {
    if (!_unitTable) {
        engine::Log::Error("ObjDataBase: InitByLevel without a UnitTable row");
        return;
    }
    const BattleGame::UnitTable& row = *_unitTable;
    // For the player's camp the argument is replaced, so it counts only for other camps. Level 1
    // gives g = 0 and leaves the table values as they are.
    if (CampSort == ECampSort::Player) level = PublicMethod::GetUnitLevel(row.TID);
    if (level < 1) level = 1;
    const float g = static_cast<float>(level - 1);

    // Growth is added to the current values, so a second call without a fresh InitByTable would
    // add it twice.
    MaxHP += g * row.LP_HP;
    CurrentHP = MaxHP;
    AttackEntranceRange += g * row.LP_Range;
    AttackReleaseRange = AttackEntranceRange + 2.0f;
    AttackSpeed += g * row.LP_AtkSpd;
    AttackDamage += g * row.LP_Dmg;

    AttackEntranceRange = RountToSecondDecimalPlace(AttackEntranceRange);
    AttackSpeed = RountToSecondDecimalPlace(AttackSpeed);
    AttackDamage = RountToSecondDecimalPlace(AttackDamage);

    // The cast drops the fraction: at level 4 with a growth of 0.5, 1.5 adds one target.
    NumOfTarget += static_cast<int>(g * row.LP_NumOfTarget);
}

void ObjDataBase::SkillInit() {
    SkillList.clear();
    if (!_unitTable) return;
    for (int id : {_unitTable->SkillIndex1, _unitTable->SkillIndex2}) {
        const BattleGame::SkillTable* row = BattleGame::SkillTable::Get(id);
        // An id without a row leaves no gap, so a skill's index in the list can differ from its
        // table slot.
        if (!row) continue;
        auto skill = std::make_shared<Skill>();
        skill->InitSkill(*row);
        SkillList.push_back(std::move(skill));
    }
}

// For example, 1.23456 is scaled to 1234.56, rounded to 1235 and returned as 1.235.
float ObjDataBase::RountToSecondDecimalPlace(float v) {
    // nearbyint under the default rounding mode sends halves to the even neighbour.
    return std::nearbyint(v * 1000.0f) / 1000.0f;
}

FSMController* ObjDataBase::ProcessTargetChange(bool byCommander, FSMController* targetToFollow,
                                                FSMController* originTarget) {
    // A commander takes no orders from a commander, and keeps its records as they are.
    if (byCommander && CommanderUnitFlag) return nullptr;
    // Written before the check below, so an order refused there still replaces the recorded origin
    // and leaves no target to follow.
    TargetBeforeTargetChange = originTarget;
    TargetToFollow = nullptr;
    if (byCommander) {
        // An assassin or a unit under a status-effect force keeps its own target.
        if (AssassinForceTargetFlag || ActiveForceTargetFlag) return nullptr;
        CommanderForceTargetFlag = true;
    } else {
        ActiveForceTargetFlag = true;
    }
    TargetToFollow = targetToFollow;
    return targetToFollow;
}

}  // namespace BattleGame
