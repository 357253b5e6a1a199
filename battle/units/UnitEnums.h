/*
 * Gives the battle code scoped enums with int storage and fixed numbers, plus name lookup for four
 * of them. Because the numbers are written out, reordering enumerators changes nothing, but
 * renumbering changes what a stored value means. Where None exists it is -1, so a zero-initialised
 * variable does not mean None.
 */
#pragma once
// The battle's unit enumerations; values are those of the design tables' columns.

namespace BattleGame {

enum class ECampSort : int { Player = 0, Enemy = 1 };

enum class EClass : int {
    None = -1,
    MeleTanker = 0,
    RangeAttakcer = 1,
    MageAttacker = 2,
    SpecialAttacker = 3,
    MeleAttacker = 4,
    Commander = 5,
};

enum class EThrowable : int {
    None = -1,
    Arrow = 1,
    ElectronicField = 2,
    FireBall = 3,
    FireBallBlue = 4,
    FireBallDark = 5,
    FireBallDarkRed = 6,
    FireBallWhite = 7,
    FireBallYellow = 8,
    ElectronicBall = 9,
    ArrowDark = 10,
    GunBullet = 11,
};

// Values 1 to 11 run parallel to EThrowable, for example FireBallBlue 4 and FireBallBlueHit 4; 12
// and 101 have no throwable counterpart.
enum class EHitEffect : int {
    None = -1,
    ArrowHit = 1,
    ElectronicFieldHit = 2,
    FireBallHit = 3,
    FireBallBlueHit = 4,
    FireBallDarkHit = 5,
    FireBallDarkRedHit = 6,
    FireBallWhiteHit = 7,
    FireBallYellowHit = 8,
    ElectronicBallHit = 9,
    NormalHit_ArrowDark = 10,
    NormalHit_GunBullet = 11,
    FXHit = 12,
    NormalHit = 101,
};

enum class EBasicAttackTargetType : int {
    None = -1,
    One = 0,
    NumOfEnemyInRange = 1,
    NumOfEnemyInEntireEnemyCamp = 2,
    NumOfColleageInRange = 3,
    NumOfColleageInColleage = 4,
};

enum class EAdditiveSkillTargetType : int { None = -1, FollowBasicAttackTarget = 0, OwnSelf = 1, AllColleage = 2, AllEnemy = 3 };

// 0 and 1 have no enumerator, so an integer cast to this type can match no case.
enum class EForceTargetControll : int {
    None = -1,
    TargetChangeToMyTarget = 2,
    AssassinMage = 3,
    AssassinRanger = 4,
    AssassinMeleTanker = 5,
    AssassinSpecial = 6,
    AssassinMeleDealer = 7,
    AssassinCommander = 8,
};

enum class EShotPath : int { None = -1, Chase1 = 0, Chase2 = 1, Normal = 2, InstantBullet = 3, ElectronicWave = 4 };

enum class EStatusControll : int { None = -1, Slow = 0, Aggro = 1, Deceive = 2, Bleeding = 3, Silence = 4, Stun = 5 };

enum class ESkillCalculateFactor : int { StatusControll = 0, Knockback = 1, HitMotion = 2 };

enum class EAnimState : int { Idle = 0, Move = 1, Attack = 2, Hit = 3, Dead = 4 };

// Result of the ground check that ends physics movement.
enum class ERigidMoveState : int {
    // Here -1 is a result of the check, unlike the enums above that use it for None.
    OnNavNotOnGround = -1,
    NotOnNavNotOnGround = 0,
    NotOnNavOnGround = 1,
    OnNavOnGround = 2,
    Active = 3,
};

// Names as they appear in resource paths and logs ("FireBallBlue", "NormalHit").
const char* EnumName(ECampSort v);
// Scoped enums do not convert implicitly, so passing a type without an overload, such as EClass,
// fails to compile.
const char* EnumName(EThrowable v);
const char* EnumName(EHitEffect v);
const char* EnumName(EStatusControll v);

}  // namespace BattleGame
