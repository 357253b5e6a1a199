/*
 * Registers the battle's enums, records, components and animator behaviours under text names,
 * which connects those names with C++ values, members and classes. RegisterBattleTypes runs four
 * private steps, from the enum names through the two shared records to the components and the
 * animator behaviours. The names are plain text, separate from the C++ identifiers, so renaming a
 * member doesn't rename its registered field. InstallBattleServices is a separate entry point that
 * puts the battle displays into the startup services.
 */
#include "battle/BattleTypes.h"

#include "app/StartupServices.h"
#include "battle/combat/HomingObject.h"
#include "battle/combat/PooledObjects.h"
#include "battle/combat/Sensing.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/field/StageGimmicks.h"
#include "battle/field/TriggerController.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/units/InGameCharUI.h"
#include "battle/units/ObjDataBase.h"
#include "battle/units/ObjModelBase.h"
#include "engine/TypeRegistry.h"
#include "engine/anim/Animator.h"

namespace BattleGame {

namespace {

using engine::TypeRegistry;

// Each pair gives a text name and the number it stands for. The numbers are written out rather
// than taken from the enum, so a change to an enumerator's value has to be made here as well.
// Names are registered letter by letter, odd spellings included; altering one here changes the
// name under which the value is known.
void RegisterEnums() {
    TypeRegistry::Enum<EState>({{"None", -1},
                                {"Attack", 0},
                                {"MoveToEnemy", 1},
                                {"Hit", 2},
                                {"Dead", 3},
                                {"Idle", 4},
                                {"KnockBackState", 5},
                                {"Stun", 6},
                                {"TriggeredIdleState", 7},
                                {"MoveToTargetState", 8},
                                {"HitToTargetAndDisappearState", 9},
                                {"MoveToTargetByHomingState", 10},
                                {"HitProcessStateForEletronicWave", 11}});
    // There is no None entry, so 0 is a real side: a zeroed value reads as Player.
    TypeRegistry::Enum<ECampSort>({{"Player", 0}, {"Enemy", 1}});
    TypeRegistry::Enum<EClass>({{"None", -1},
                                {"MeleTanker", 0},
                                {"RangeAttakcer", 1},
                                {"MageAttacker", 2},
                                {"SpecialAttacker", 3},
                                {"MeleAttacker", 4},
                                {"Commander", 5}});
    // There is no entry for 0: after None at -1 the numbers start at 1, so a zeroed value has no
    // name here.
    TypeRegistry::Enum<EThrowable>({{"None", -1},
                                    {"Arrow", 1},
                                    {"ElectronicField", 2},
                                    {"FireBall", 3},
                                    {"FireBallBlue", 4},
                                    {"FireBallDark", 5},
                                    {"FireBallDarkRed", 6},
                                    {"FireBallWhite", 7},
                                    {"FireBallYellow", 8},
                                    {"ElectronicBall", 9},
                                    {"ArrowDark", 10},
                                    {"GunBullet", 11}});
    // From 1 to 11 the numbers run parallel to EThrowable, so FireBallBlue and FireBallBlueHit are
    // both 4. The match ends there: 12 is the next free number in EThrowable but is already FXHit
    // here, and NormalHit stands apart at 101.
    TypeRegistry::Enum<EHitEffect>({{"None", -1},
                                    {"ArrowHit", 1},
                                    {"ElectronicFieldHit", 2},
                                    {"FireBallHit", 3},
                                    {"FireBallBlueHit", 4},
                                    {"FireBallDarkHit", 5},
                                    {"FireBallDarkRedHit", 6},
                                    {"FireBallWhiteHit", 7},
                                    {"FireBallYellowHit", 8},
                                    {"ElectronicBallHit", 9},
                                    {"NormalHit_ArrowDark", 10},
                                    {"NormalHit_GunBullet", 11},
                                    {"FXHit", 12},
                                    {"NormalHit", 101}});
    // Unlike in the two lists above, 0 is a real choice here: One.
    TypeRegistry::Enum<EBasicAttackTargetType>({{"None", -1},
                                                {"One", 0},
                                                {"NumOfEnemyInRange", 1},
                                                {"NumOfEnemyInEntireEnemyCamp", 2},
                                                {"NumOfColleageInRange", 3},
                                                {"NumOfColleageInColleage", 4}});
    TypeRegistry::Enum<EAdditiveSkillTargetType>(
        {{"None", -1}, {"FollowBasicAttackTarget", 0}, {"OwnSelf", 1}, {"AllColleage", 2}, {"AllEnemy", 3}});
    // The numbers jump from -1 to 2, so neither 0 nor 1 has a name in this list.
    TypeRegistry::Enum<EForceTargetControll>({{"None", -1},
                                              {"TargetChangeToMyTarget", 2},
                                              {"AssassinMage", 3},
                                              {"AssassinRanger", 4},
                                              {"AssassinMeleTanker", 5},
                                              {"AssassinSpecial", 6},
                                              {"AssassinMeleDealer", 7},
                                              {"AssassinCommander", 8}});
    TypeRegistry::Enum<EShotPath>({{"None", -1},
                                   {"Chase1", 0},
                                   {"Chase2", 1},
                                   {"Normal", 2},
                                   {"InstantBullet", 3},
                                   {"ElectronicWave", 4}});
    // Stun is 5 here but 6 in EState, so the two numbers can't stand in for each other.
    TypeRegistry::Enum<EStatusControll>({{"None", -1},
                                         {"Slow", 0},
                                         {"Aggro", 1},
                                         {"Deceive", 2},
                                         {"Bleeding", 3},
                                         {"Silence", 4},
                                         {"Stun", 5}});
    // These numbers are not those of EState: Attack is 2 here and 0 there, Idle is 0 here and 4
    // there. Going from one to the other takes a mapping, not a cast.
    TypeRegistry::Enum<EAnimState>({{"Idle", 0}, {"Move", 1}, {"Attack", 2}, {"Hit", 3}, {"Dead", 4}});
    TypeRegistry::Enum<ETriggerReciveEventSort>({{"PlayerUnit", 0}, {"EnemyUnit", 1}, {"AllUnit", 2}});
    TypeRegistry::Enum<ETriggerSendEventSort>(
        {{"AwakeSelectedUnit", 0}, {"AwakeAllEnemy", 1}, {"AwakeAllColleage", 2}});
    TypeRegistry::Enum<ECheckAttackRange>({{"Basic", 0}});
}

// The records every battle actor's template carries: its combat numbers before the unit table
// rebuilds them, and its body's physical capsule.
void RegisterRecords() {
    // Each name is tied to a member pointer, so removing a member breaks the build here, while a
    // member added to the struct stays unregistered until it gets a line of its own.
    TypeRegistry::Record<ObjDataBase>("BattleGame.ObjDataBase")
        .Field("CampSort", &ObjDataBase::CampSort)
        .Field("SavedLastState", &ObjDataBase::SavedLastState)
        .Field("AttackSpeed", &ObjDataBase::AttackSpeed)
        .Field("AttackDamage", &ObjDataBase::AttackDamage)
        .Field("MaxHP", &ObjDataBase::MaxHP)
        .Field("CurrentHP", &ObjDataBase::CurrentHP)
        .Field("AttackEntranceRange", &ObjDataBase::AttackEntranceRange)
        .Field("AttackReleaseRange", &ObjDataBase::AttackReleaseRange)
        .Field("AttackCoolTime", &ObjDataBase::AttackCoolTime)
        .Field("RotateSpeed", &ObjDataBase::RotateSpeed)
        .Field("NumOfTarget", &ObjDataBase::NumOfTarget)
        .Field("RangeAttackFlag", &ObjDataBase::RangeAttackFlag)
        .Field("FollowerFlag", &ObjDataBase::FollowerFlag)
        .Field("Class", &ObjDataBase::Class)
        .Field("BasicTargetType", &ObjDataBase::BasicTargetType)
        .Field("ThrowableState", &ObjDataBase::ThrowableState)
        .Field("HitEffect", &ObjDataBase::HitEffect);
    TypeRegistry::Record<ObjModelBase>("BattleGame.ObjModelBase")
        .Field("PhysicsCollider", &ObjModelBase::PhysicsCollider);
}

// Fields of every state-machine actor (units and projectiles).
template <class T>
TypeRegistry::Builder<T>& ActorFields(TypeRegistry::Builder<T>& b) {
    // Works for a T that has these three members, own or inherited, and returns the builder so
    // that the caller can chain further fields.
    return b.Field("DebugFlag", &T::DebugFlag)
        .Field("ObjDataBaseProperty", &T::ObjDataBaseProperty)
        .Field("ObjModelBaseProperty", &T::ObjModelBaseProperty);
}

void RegisterComponents() {
    // The builder is kept in a variable because ActorFields takes it by non-const reference, which
    // a temporary can't bind to.
    auto unit = TypeRegistry::Component<CharacterFSMController>("BattleGame.CharacterFSMController");
    unit.Field("_unitTableIndex", &CharacterFSMController::_unitTableIndex)
        .Field("_charLevel", &CharacterFSMController::_charLevel)
        .Field("StartState", &CharacterFSMController::StartState);
    // The chain continues on the builder that ActorFields hands back, so the two methods join the
    // same component as the fields above.
    ActorFields(unit)
        .Method("SendAttackProcessStartMessage", &CharacterFSMController::SendAttackProcessStartMessage)
        .Method("SendDeathAnimEndMessage", &CharacterFSMController::SendDeathAnimEndMessage);

    auto shot = TypeRegistry::Component<ThrowbleObject>("BattleGame.ThrowbleObject");
    ActorFields(shot);
    auto homing = TypeRegistry::Component<HomingObject>("BattleGame.HomingObject");
    // Adds one collider to the shared actor fields; the ThrowbleObject registration above has no
    // field of its own.
    ActorFields(homing).Field("CapsuleTargetFuseleageCollider", &HomingObject::CapsuleTargetFuseleageCollider);
    TypeRegistry::Component<CheckAttackRangeObject>("BattleGame.CheckAttackRangeObject")
        .Field("SplashRangeCollider", &CheckAttackRangeObject::SplashRangeCollider);

    TypeRegistry::Component<FieldInfoForTest>("BattleGame.FieldInfoForTest")
        .Field("wakeOnInstance", &FieldInfoForTest::wakeOnInstance);
    TypeRegistry::Component<TriggerController>("BattleGame.TriggerController")
        .Field("TriggerTargetList", &TriggerController::TriggerTargetList)
        .Field("TriggerReceiveEventSort", &TriggerController::TriggerReceiveEventSort)
        .Field("TriggerSendEventSort", &TriggerController::TriggerSendEventSort);
    // This type and the next two are registered by name alone, with no fields.
    TypeRegistry::Component<AttackInTrigger>("BattleGame.AttackInTrigger");
    TypeRegistry::Component<AttackOutTrigger>("BattleGame.AttackOutTrigger");
    TypeRegistry::Component<TriggerToFSM>("BattleGame.TriggerToFSM");
    TypeRegistry::Component<InGameCharUI>("BattleGame.InGameCharUI")
        .Field("_statusControllImageSlot", &InGameCharUI::_statusControllImageSlot);
    TypeRegistry::Component<InGameStatusControllUI>("BattleGame.InGameStatusControllUI")
        .Field("StatusControllEnum", &InGameStatusControllUI::StatusControllEnum);

    // Stage gimmicks; the rail's fields keep their scene-data names.
    TypeRegistry::Component<csGimmickScript>("BattleGame.csGimmickScript");
    TypeRegistry::Component<csAddForce>("BattleGame.csAddForce")
        .Field("forceDir_worldAxis", &csAddForce::forceDir_worldAxis)
        .Field("forcePwr", &csAddForce::forcePwr)
        .Field("lastVelocity", &csAddForce::lastVelocity)
        .Field("lastForward", &csAddForce::lastForward)
        .Field("m_bCollisioned", &csAddForce::m_bCollisioned);
    TypeRegistry::Component<csGimmickStarter>("BattleGame.csGimmickStarter")
        .Field("m_gimmicks", &csGimmickStarter::m_gimmicks);
    TypeRegistry::Component<csAutoDoor>("BattleGame.csAutoDoor")
        .Field("m_trigger", &csAutoDoor::m_trigger)
        .Field("spd", &csAutoDoor::spd);
    TypeRegistry::Component<csCastleCannon>("BattleGame.csCastleCannon")
        .Field("m_shotDelay", &csCastleCannon::m_shotDelay)
        .Field("forwardPwr", &csCastleCannon::forwardPwr)
        .Field("upPwr", &csCastleCannon::upPwr)
        .Field("m_genPos", &csCastleCannon::m_genPos);
    TypeRegistry::Component<csCannonBall>("BattleGame.csCannonBall");
    TypeRegistry::Component<csTrap_FlyAway>("BattleGame.csTrap_FlyAway")
        .Field("power", &csTrap_FlyAway::power)
        .Field("timing", &csTrap_FlyAway::timing);
    // The first four names are Korean and differ from the members, so the pairing rests on this
    // list: 시작점 stands for startPoint and 멈춰있는시간 for stopDuration. Translating a name would cut it
    // off from data that uses the present one, and swapping two members of the same type would
    // still compile.
    TypeRegistry::Component<csTrapRail>("BattleGame.csTrapRail")
        .Field("시작점", &csTrapRail::startPoint)
        .Field("끝점", &csTrapRail::endPoint)
        .Field("멈춰있는시간", &csTrapRail::stopDuration)
        .Field("속도_델타타임계수", &csTrapRail::speedFactor)
        .Field("bDirection", &csTrapRail::bDirection)
        .Field("bStop", &csTrapRail::bStop)
        .Field("m_curStopTime", &csTrapRail::m_curStopTime)
        .Field("timer", &csTrapRail::timer);
    TypeRegistry::Component<csSelfSpin>("BattleGame.csSelfSpin")
        .Field("m_tran", &csSelfSpin::m_tran)
        .Field("m_spnSpd", &csSelfSpin::m_spnSpd);
    // Not a repeat of csSelfSpin but a separate type, whose speed field is spinSpd rather than
    // m_spnSpd. Field names written for one don't fit the other.
    TypeRegistry::Component<csSpinSelf>("BattleGame.csSpinSelf")
        .Field("spinSpd", &csSpinSelf::spinSpd)
        .Field("m_tran", &csSpinSelf::m_tran);
    TypeRegistry::Component<csTileInstaller>("BattleGame.csTileInstaller")
        .Field("m_tileArray", &csTileInstaller::m_tileArray)
        .Field("m_tileRatio", &csTileInstaller::m_tileRatio)
        .Field("m_startPos", &csTileInstaller::m_startPos)
        .Field("m_endPos", &csTileInstaller::m_endPos)
        .Field("m_gapX", &csTileInstaller::m_gapX)
        .Field("m_gapZ", &csTileInstaller::m_gapZ);
    TypeRegistry::Component<csPlayerInstall_Limiter>("BattleGame.csPlayerInstall_Limiter")
        .Field("m_limit", &csPlayerInstall_Limiter::m_limit)
        .Field("m_col", &csPlayerInstall_Limiter::m_col);
    TypeRegistry::Component<csPlayerInstallGround>("BattleGame.csPlayerInstallGround");
}

// These go through StateMachineBehaviour's own registration instead of TypeRegistry and carry no
// field lists.
void RegisterAnimatorBehaviours() {
    engine::StateMachineBehaviour::Register<AttackAnimStateMachine>("BattleGame.AttackAnimStateMachine");
    engine::StateMachineBehaviour::Register<HitAnimStateMachine>("BattleGame.HitAnimStateMachine");
    engine::StateMachineBehaviour::Register<EndingAnimShowState>("BattleGame.EndingAnimShowState");
}

}  // namespace

void RegisterBattleTypes() {
    // A new type needs an entry in the step that fits its kind; a type named in none of the four
    // is not registered by this call.
    RegisterEnums();
    RegisterRecords();
    RegisterComponents();
    RegisterAnimatorBehaviours();
}

void InstallBattleServices() {
    // The static is built on the first call and lives until the program ends, so the stored
    // address stays valid after the function returns; an ordinary local would leave it dangling. A
    // second call stores the same address again. The services get a plain pointer to an object
    // they don't own and must not delete.
    static BattleDisplays displays;
    GetStartupServices().battleDisplays = &displays;
}

}  // namespace BattleGame
