/*
 * Translates login providers in both directions through one constant table: enum value to partner
 * code on the way out, reported name to enum value on the way back. A miss is handled differently
 * in each direction: ToPartnerId throws, ParseLoginProviderType falls back to NONE. The
 * games-service state needs no table; its number is range-checked and cast.
 */
#include "sdk/TenzaVocabulary.h"

#include <stdexcept>

namespace com::zorbel::tenza::plugin {

namespace {
// A new provider needs a row here besides its enum member; without one ToPartnerId throws for it
// and its name parses as NONE.
struct Provider {
    LoginProviderType type;
    const char* partnerCode;
    const char* name;
};
// In value order, from ZORBEL (1) on.
constexpr Provider kProviders[] = {
    {LoginProviderType::ZORBEL, TenzaConstValue::kPARTNER_CODE_ZORBEL, TenzaConstKey::kLOGIN_ZORBEL},
    {LoginProviderType::FACEBOOK, TenzaConstValue::kPARTNER_CODE_FACEBOOK, TenzaConstKey::kLOGIN_FACEBOOK},
    {LoginProviderType::NAVER, TenzaConstValue::kPARTNER_CODE_NAVER, TenzaConstKey::kLOGIN_NAVER},
    {LoginProviderType::GOOGLE, TenzaConstValue::kPARTNER_CODE_GOOGLE, TenzaConstKey::kLOGIN_GOOGLE},
    {LoginProviderType::TWITTER, TenzaConstValue::kPARTNER_CODE_TWITTER, TenzaConstKey::kLOGIN_TWITTER},
    {LoginProviderType::KAKAOTALK, TenzaConstValue::kPARTNER_CODE_KAKAOTALK, TenzaConstKey::kLOGIN_KAKAO},
    {LoginProviderType::GUEST, TenzaConstValue::kPARTNER_CODE_ZORBEL_GUEST,
     TenzaConstKey::kLOGIN_ZORBEL_GUEST},
    {LoginProviderType::ZORBEL_GLOBAL, TenzaConstValue::kPARTNER_CODE_ZORBEL_GLOBAL,
     TenzaConstKey::kLOGIN_ZORBEL_GLOBAL},
    {LoginProviderType::ZORBEL_CBT, TenzaConstValue::kPARTNER_CODE_ZORBEL_CBT,
     TenzaConstKey::kLOGIN_ZORBEL_CBT},
    {LoginProviderType::APPLE_GAMECENTER, TenzaConstValue::kPARTNER_CODE_APPLE_GAMECENTER,
     TenzaConstKey::kLOGIN_APPLE_GAMECENTER},
    {LoginProviderType::GOOGLE_PLAY_GAME_SERVICES, TenzaConstValue::kPARTNER_CODE_GOOGLE_PLAY_GAME_SERVICES,
     TenzaConstKey::kLOGIN_GOOGLE_PLAY_GAME_SERVICES},
    {LoginProviderType::LINE, TenzaConstValue::kPARTNER_CODE_LINE, TenzaConstKey::kLOGIN_LINE},
    {LoginProviderType::ZORBEL_JP, TenzaConstValue::kPARTNER_CODE_ZORBEL_JP, TenzaConstKey::kLOGIN_ZORBEL_JP},
};
}  // namespace

std::string TenzaConstExtension::ToPartnerId(LoginProviderType loginProviderType) {
    for (const auto& p : kProviders)
        if (p.type == loginProviderType) return p.partnerCode;
    // NONE ends up here too, because it has no row.
    throw std::invalid_argument("Invalid LoginProviderType");
}

LoginProviderType TenzaConstExtension::ParseLoginProviderType(std::optional<std::string_view> typeName) {
    // Tested first, since reading an empty optional in the loop would be undefined.
    if (!typeName) return LoginProviderType::NONE;
    // Compares text, not pointers, case included: "KAKAO" gives KAKAOTALK, but "KAKAOTALK" and
    // "kakao" give NONE.
    for (const auto& p : kProviders)
        if (*typeName == p.name) return p.type;
    return LoginProviderType::NONE;
}

GetPlayGameServiceType TenzaConstExtension::ParseGetPlayGameServiceType(int32_t value) {
    // The check comes before the cast so that no number without a member enters the enum: 2
    // becomes UserCanceled, 3 becomes Null.
    if (value >= -1 && value <= 2) return static_cast<GetPlayGameServiceType>(value);
    return GetPlayGameServiceType::Null;
}

}  // namespace com::zorbel::tenza::plugin
