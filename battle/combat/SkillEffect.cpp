/*
 * Decides what a hit carries besides its damage and sends it. A place that makes a hit first
 * builds a SkillEffectOrigin through one of the factories, which fix the attacker, the message
 * pool, the search for a Deceive target and the rules for status and splash. ProcessSkillEffect
 * then sends the status, writes the two roll flags into the caller's hit message and arms a splash
 * sphere last, because the splash is told whether the status fired.
 */
#include "battle/combat/SkillEffect.h"

#include "battle/combat/PooledObjects.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/FSMController.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace BattleGame {

namespace {

// The search of a unit's own camp, made when it is called: the getter outlives the message that
// carries it, so it holds the unit by handle and finds the camp afresh.
std::function<FSMController*()> CampSearch(FSMController* unit, bool logHP) {
    engine::Ref<FSMController> ref(unit);
    return [ref, logHP]() -> FSMController* {
        FSMController* self = ref.get();
        return self ? GetBestHPColleage(ColleageCampOf(self), logHP) : nullptr;
    };
}

// A missing actor gives a null pool, and ProcessSkillEffect then sends neither status nor splash.
MessagePool* PoolOf(FSMController* actor) {
    return actor ? actor->MessagePool.get() : nullptr;
}

}  // namespace

SkillEffectOrigin SkillEffectOrigin::ForAttackState(FSMController* attacker, const CampList* attackerCamp) {
    SkillEffectOrigin origin;
    origin.attacker = attacker;
    origin.messages = PoolOf(attacker);
    engine::Ref<FSMController> ref(attacker);
    origin.bestHPColleageGetter = [ref, attackerCamp]() -> FSMController* {
        // The camp list belongs to the attacker's states: usable while the attacker exists.
        return ref ? GetBestHPColleage(attackerCamp) : nullptr;
    };
    // Read at this moment, so a later change of AttackDamage does not reach the splash of this
    // hit.
    origin.splashBaseDamage = attacker ? attacker->ObjDataBaseProperty.AttackDamage : 0;
    return origin;
}

SkillEffectOrigin SkillEffectOrigin::ForProjectileImpact(FSMController* projectile, FSMController* shooter,
                                                         float shooterDamageAtFiring) {
    SkillEffectOrigin origin;
    origin.attacker = shooter;
    // The messages come from the projectile's pool while the attacker named in them is the
    // shooter. If the shooter is gone the attacker is null, yet the damage still holds because it
    // is passed in by value.
    origin.messages = PoolOf(projectile);
    // The shooter's camp, never one bound when the pooled projectile was made.
    origin.bestHPColleageGetter = CampSearch(shooter, true);
    origin.splashBaseDamage = shooterDamageAtFiring;
    return origin;
}

SkillEffectOrigin SkillEffectOrigin::ForElectronicWave(FSMController* wave, FSMController* shooter) {
    SkillEffectOrigin origin;
    origin.attacker = shooter;
    origin.messages = PoolOf(wave);
    origin.bestHPColleageGetter = CampSearch(shooter, true);
    origin.splashBaseDamage = shooter ? shooter->ObjDataBaseProperty.AttackDamage : 0;
    return origin;
}

SkillEffectOrigin SkillEffectOrigin::ForSplash(CheckAttackRangeObject& splash) {
    SkillEffectOrigin origin;
    origin.attacker = splash._baseAttackObj.get();
    origin.messages = splash._messagePool.get();
    origin.bestHPColleageGetter = splash._maxHPColleageGetter;
    origin.rollStatus = false;
    origin.statusForced = splash.statusControllActivateFlag;
    // Stops a chain: a splash contact arms no further sphere, which is also why splashBaseDamage
    // can stay at 0 here.
    origin.splashAllowed = false;
    return origin;
}

bool CalculateInvokeProbability(const Skill& skill, ESkillCalculateFactor skillCaculaterFactor) {
    // Drawn for every call, whatever the factor.
    const float r = engine::Random::value();
    // Percents are fractions of one: with 0.25 a draw of 0.2 fires and 0.3 does not, and 1 fires
    // on every draw. Equality counts, so a draw of exactly 0 passes even a percent of 0.
    switch (skillCaculaterFactor) {
        case ESkillCalculateFactor::HitMotion:
            return r <= skill.HitMotionTriggerPercent;
        case ESkillCalculateFactor::Knockback:
            return r <= skill.KnockbackTriggerPercent;
        case ESkillCalculateFactor::StatusControll:
            return r <= skill.StatusInvokePercent;
    }
    return false;
}

FSMController* GetBestHPColleage(const CampList* camp, bool logHP) {
    if (!camp) return nullptr;
    FSMController* best = nullptr;
    // By index: the camp is not changed by this walk, but a copy of it would cost every hit.
    for (std::size_t i = 0; i < camp->size(); ++i) {
        FSMController* unit = (*camp)[i].get();
        if (!unit || unit->ObjDataBaseProperty.DeadFlag) continue;
        const float hp = unit->ObjDataBaseProperty.CurrentHP;
        if (logHP) engine::Log::Info("HP : {0}", hp);
        // Strictly greater keeps the earlier unit on a tie: with 80, 120 and 120 the second is
        // returned. The first living unit is taken whatever its hit points.
        if (!best || hp > best->ObjDataBaseProperty.CurrentHP) best = unit;
    }
    if (logHP && best) engine::Log::Info("best HP : {0}", best->ObjDataBaseProperty.CurrentHP);
    return best;
}

const CampList* ColleageCampOf(const FSMController* unit) {
    if (!unit) return nullptr;
    if (const StateBase* state = unit->CurrentState()) return state->ColleageCamp();
    // Before a current state is chosen, the first state in the list that exists answers for the
    // unit.
    for (const auto& [id, state] : unit->_stateInstanceList)
        if (state) return state->ColleageCamp();
    return nullptr;
}

void ProcessSkillEffect(const SkillEffectOrigin& origin, const SkillPtr& skill, FSMController* targetFSMController,
                        HitMessage& hitMessage) {
    if (!skill || !targetFSMController) return;
    bool statusFired = false;
    if (skill->StatusControl != EStatusControll::None) {
        const bool fire = origin.rollStatus ? CalculateInvokeProbability(*skill, ESkillCalculateFactor::StatusControll)
                                            : origin.statusForced;
        if (fire && origin.messages) {
            // Deceive and Aggro name a new target; other kinds are sent with null.
            FSMController* newTarget = nullptr;
            if (skill->StatusControl == EStatusControll::Deceive)
                newTarget = origin.bestHPColleageGetter ? origin.bestHPColleageGetter() : nullptr;
            else if (skill->StatusControl == EStatusControll::Aggro)
                newTarget = origin.attacker;
            auto& status = origin.messages->Get<StatusControllMessage>();
            status.LaterInit(skill, newTarget);
            targetFSMController->ReceiveMessage(status);
            // Set only once a message has gone out, as it is handed to the splash and decides
            // whether its victims get the status.
            statusFired = true;
        }
    }

    // A percent of 0 is not rolled, and the pooled message keeps no flag of an earlier hit.
    hitMessage.KnockBackInvokeFlag =
        skill->KnockbackTriggerPercent != 0 && CalculateInvokeProbability(*skill, ESkillCalculateFactor::Knockback);
    hitMessage.HitMotionInvokeFlag =
        skill->HitMotionTriggerPercent != 0 && CalculateInvokeProbability(*skill, ESkillCalculateFactor::HitMotion);

    // A Splash of -1 marks a skill without one; other values, 0 included, go on to arm a sphere.
    if (!origin.splashAllowed || skill->Splash == -1) return;
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    BattleGame::CheckAttackRangeObjectFactory* factory = field->CheckAttackRangeObjectFactory.get();
    // The message pool is tested before Create, so no sphere is taken out that could not be sent
    // its arming message.
    CheckAttackRangeObject* splash =
        factory && origin.messages ? factory->Create(ECheckAttackRange::Basic) : nullptr;
    if (!splash) {
        // The hit itself still lands.
        engine::Log::Error("{0}: no splash area from the pool (kind {1}); the hit lands without its splash",
                           targetFSMController->name(), EnumName(ECheckAttackRange::Basic));
        return;
    }
    auto& arm = origin.messages->Get<ActivateSplashAttackMessage>();
    arm.LaterInit(skill, targetFSMController, origin.splashBaseDamage, statusFired, origin.attacker,
                  origin.bestHPColleageGetter);
    splash->ReceiveMessage(arm);
}

}  // namespace BattleGame
