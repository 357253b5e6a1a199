#pragma once
// A unit's (or projectile's) combat numbers: template defaults, rebuilt at battle start from its
// unit-table row, its level and, for the player's camp, the statue buffs.
#include <functional>
#include <memory>
#include <vector>

#include "app/data/DesignTables.h"
#include "battle/RefSet.h"
#include "battle/fsm/Messages.h"
#include "battle/fsm/StateEnums.h"
#include "battle/units/Skill.h"
#include "battle/units/UnitEnums.h"

namespace BattleGame {

class FSMController;

class ObjDataBase {
public:
    // Setting the move speed also passes it to the navigation agent (through the updater).
    float MoveSpeed() const { return _moveSpeed; }
    void SetMoveSpeed(float value);

    float AttackSpeed = 0.5f;
    float AttackDamage = 10;
    float MaxHP = 100;
    float CurrentHP = 10;
    float AttackEntranceRange = 0;
    float AttackReleaseRange = 0;
    FSMRef TargetForCommander;
    EState SavedLastState = EState::None;
    ECampSort CampSort = ECampSort::Player;
    bool CommanderUnitFlag = false;
    std::vector<SkillPtr> SkillList;
    RefSet<FSMController> TargetCandidateList;
    // Objects a projectile has already struck; emptied by Init.
    RefSet<FSMController> CollidedObjectList;
    bool HitFlag = false;
    bool DeadFlag = false;
    EClass Class = EClass::None;
    EBasicAttackTargetType BasicTargetType = EBasicAttackTargetType::None;
    EThrowable ThrowableState = EThrowable::None;
    int NumOfTarget = 0;
    bool RangeAttackFlag = false;
    bool FollowerFlag = false;
    FSMRef TargetBeforeTargetChange;
    // The target a forced change (status effect or commander order) makes the unit follow.
    FSMRef TargetToFollow;
    EHitEffect HitEffect = EHitEffect::None;
    bool AssassinForceTargetFlag = false;
    bool CommanderForceTargetFlag = false;
    bool ActiveForceTargetFlag = false;
    bool TargetForceFlag() const { return AssassinForceTargetFlag || CommanderForceTargetFlag || ActiveForceTargetFlag; }
    float AttackCoolTime = 0;
    float RotateSpeed = 0;

    const BattleGame::UnitTable* UnitTable() const { return _unitTable; }

    void Init(std::function<void(float)> navSpeedUpdater);
    // False (and nothing changed) when the table has no row of that id.
    bool InitByTable(int tableId, const std::function<void()>& levelAction);
    void InitByLevel(int level);
    void SkillInit();
    // Three decimals, halves to even (the name is historical).
    static float RountToSecondDecimalPlace(float v);
    // A target order (a commander's, or a status effect's): records it and returns the unit to
    // follow, or null when the order is refused (a commander's order to a commander, or to a unit
    // already forced by its assassin role or a status effect).
    FSMController* ProcessTargetChange(bool byCommander, FSMController* targetToFollow, FSMController* originTarget);

private:
    float _moveSpeed = 0;
    const BattleGame::UnitTable* _unitTable = nullptr;
    std::function<void(float)> _navSpeedUpdater;
};

}  // namespace BattleGame
