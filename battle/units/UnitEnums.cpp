/*
 * Turns enum values into fixed names through one switch per enum. The switches have no default
 * label, which lets a compiler warn when an enumerator is added without a case; a value that
 * matches none falls out of the switch to "Unknown". Every result is a string literal, so it is
 * never null and callers must not free it.
 */
#include "battle/units/UnitEnums.h"

namespace BattleGame {

const char* EnumName(ECampSort v) {
    switch (v) {
        case ECampSort::Player:
            return "Player";
        case ECampSort::Enemy:
            return "Enemy";
    }
    // Reachable because an enum with int as its underlying type can hold any int: a cast from 2
    // matches neither camp and lands here.
    return "Unknown";
}

const char* EnumName(EThrowable v) {
    switch (v) {
        case EThrowable::None:
            return "None";
        case EThrowable::Arrow:
            return "Arrow";
        case EThrowable::ElectronicField:
            return "ElectronicField";
        case EThrowable::FireBall:
            return "FireBall";
        case EThrowable::FireBallBlue:
            return "FireBallBlue";
        case EThrowable::FireBallDark:
            return "FireBallDark";
        case EThrowable::FireBallDarkRed:
            return "FireBallDarkRed";
        case EThrowable::FireBallWhite:
            return "FireBallWhite";
        case EThrowable::FireBallYellow:
            return "FireBallYellow";
        case EThrowable::ElectronicBall:
            return "ElectronicBall";
        case EThrowable::ArrowDark:
            return "ArrowDark";
        case EThrowable::GunBullet:
            return "GunBullet";
    }
    // Zero ends up here too, since None is -1 and Arrow is 1; a zero-initialised value reads
    // "Unknown" rather than "None".
    return "Unknown";
}

const char* EnumName(EHitEffect v) {
    switch (v) {
        case EHitEffect::None:
            return "None";
        case EHitEffect::ArrowHit:
            return "ArrowHit";
        case EHitEffect::ElectronicFieldHit:
            return "ElectronicFieldHit";
        case EHitEffect::FireBallHit:
            return "FireBallHit";
        case EHitEffect::FireBallBlueHit:
            return "FireBallBlueHit";
        case EHitEffect::FireBallDarkHit:
            return "FireBallDarkHit";
        case EHitEffect::FireBallDarkRedHit:
            return "FireBallDarkRedHit";
        case EHitEffect::FireBallWhiteHit:
            return "FireBallWhiteHit";
        case EHitEffect::FireBallYellowHit:
            return "FireBallYellowHit";
        case EHitEffect::ElectronicBallHit:
            return "ElectronicBallHit";
        // From here the names stop being the throwable's name plus "Hit": value 10 is "ArrowDark"
        // there and "NormalHit_ArrowDark" here, so appending a suffix does not work.
        case EHitEffect::NormalHit_ArrowDark:
            return "NormalHit_ArrowDark";
        case EHitEffect::NormalHit_GunBullet:
            return "NormalHit_GunBullet";
        case EHitEffect::FXHit:
            return "FXHit";
        case EHitEffect::NormalHit:
            return "NormalHit";
    }
    return "Unknown";
}

const char* EnumName(EStatusControll v) {
    switch (v) {
        case EStatusControll::None:
            return "None";
        // Slow is 0, so a zero-initialised value is named as a real effect, not "None".
        case EStatusControll::Slow:
            return "Slow";
        case EStatusControll::Aggro:
            return "Aggro";
        case EStatusControll::Deceive:
            return "Deceive";
        case EStatusControll::Bleeding:
            return "Bleeding";
        case EStatusControll::Silence:
            return "Silence";
        case EStatusControll::Stun:
            return "Stun";
    }
    return "Unknown";
}

}  // namespace BattleGame
