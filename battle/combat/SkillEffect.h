#pragma once
// What rides on a hit besides its damage: the status effect, the knock-back and hit-motion rolls
// and the splash around the struck unit. One routine serves every place a hit is made (a unit's
// attack, a projectile's impact, an electronic wave's contact, a splash contact); an origin
// describes how that place differs.
#include <functional>

#include "battle/fsm/Messages.h"
#include "battle/fsm/StateBase.h"
#include "battle/units/Skill.h"
#include "battle/units/UnitEnums.h"

namespace BattleGame {

class CheckAttackRangeObject;

// Where a hit comes from.
struct SkillEffectOrigin {
    // The unit behind the hit: the Aggro target and the splash's attacker.
    FSMController* attacker = nullptr;
    // Pool of the object that sends the status and splash messages (the attacker's, the
    // projectile's or the splash sphere's own).
    MessagePool* messages = nullptr;
    // The Deceive target's search, handed on to the splash as well.
    std::function<FSMController*()> bestHPColleageGetter;
    // Damage a splash of this hit starts from (before the skill's splash factor).
    float splashBaseDamage = 0;
    // False: the status is not rolled but sent when statusForced is set (a splash victim gets the
    // status exactly when the originating hit's status fired).
    bool rollStatus = true;
    bool statusForced = false;
    bool splashAllowed = true;

    // A unit's own blow or instant bullet: the attacker's camp is searched for Deceive.
    static SkillEffectOrigin ForAttackState(FSMController* attacker, const CampList* attackerCamp);
    // A projectile's impact: the shooter's own camp is searched (the search logs the hit points it
    // compares); the splash starts from the damage copied onto the projectile at firing.
    static SkillEffectOrigin ForProjectileImpact(FSMController* projectile, FSMController* shooter,
                                                 float shooterDamageAtFiring);
    // An electronic wave's contact: as a projectile's impact, from the shooter's current damage.
    static SkillEffectOrigin ForElectronicWave(FSMController* wave, FSMController* shooter);
    // A splash contact: no roll for the status, no further splash.
    static SkillEffectOrigin ForSplash(CheckAttackRangeObject& splash);
};

// One roll: a uniform r in [0, 1] against the factor's percent (r <= percent).
bool CalculateInvokeProbability(const Skill& skill, ESkillCalculateFactor skillCaculaterFactor);

// The living unit of the camp with the highest CurrentHP (the first of equals), or null. With
// logHP every living unit's "HP : " and the result's "best HP : " are logged.
FSMController* GetBestHPColleage(const CampList* camp, bool logHP = false);

// The camp a unit's states see as its own, or null before its states exist.
const CampList* ColleageCampOf(const FSMController* unit);

// For one struck unit, after `hitMessage` is filled and before it is delivered: the status
// message, the knock-back and hit-motion flags, then the splash (armed now, striking at the next
// physics step).
void ProcessSkillEffect(const SkillEffectOrigin& origin, const SkillPtr& skill, FSMController* targetFSMController,
                        HitMessage& hitMessage);

}  // namespace BattleGame
