/*
 * Fixes the numbers and texts on which the SDK's callers, the plugin and the servers have to
 * agree, with the conversions between them. A login provider has three forms: its enum value, its
 * partner code in TenzaConstValue and its name in TenzaConstKey. TenzaConstExtension leads from
 * value to code and from name to value. The constants are static constexpr members, which C++17
 * makes inline, so many source files can include them without a separate definition. Nothing here
 * holds state or needs an order of calls.
 */
#pragma once
// The shared vocabulary of the maker's platform SDK: login providers and their partner codes, the
// games-service state, leaderboard time scopes, the keys and values of the client configuration
// and the result codes of the platform's servers and of the SDK.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace com::zorbel::tenza::plugin {

// The value, the partner code and the provider name are three separate numberings or spellings, so
// none can be derived from another; the table in the source file ties them together. A member
// added here stays unknown to both conversions until it has a row there.
enum class LoginProviderType : uint32_t {
    // Means no provider. Parsing returns it for a missing or unknown name, and ToPartnerId throws
    // on it, so a parsed result has to be checked before it is turned into a partner code.
    NONE = 0,
    ZORBEL = 1,
    FACEBOOK = 2,
    NAVER = 3,
    GOOGLE = 4,
    TWITTER = 5,
    // The provider name for this member is the shorter "KAKAO", so the member's own spelling does
    // not parse.
    KAKAOTALK = 6,
    GUEST = 7,
    ZORBEL_GLOBAL = 8,
    // Breaks the parallel between values and codes: this member is 9 but its code is PTN000. Up to
    // here value and code number agree, as with 8 and PTN008; from the next member on the code is
    // one lower, as with 10 and PTN009.
    ZORBEL_CBT = 9,
    APPLE_GAMECENTER = 10,
    GOOGLE_PLAY_GAME_SERVICES = 11,
    LINE = 12,
    // The highest value, 13, with code PTN012. ToPartnerId throws for a number cast from beyond
    // it.
    ZORBEL_JP = 13,
};

// The games-service state the SDK reports.
enum class GetPlayGameServiceType : int32_t { Null = -1, NotUsing = 0, Using = 1, UserCanceled = 2 };

// The scope argument of DisplayGameCenterLeaderboard. The values run from the narrowest period to
// the widest and are written out, so reordering the members would not change the numbers.
enum class TimeScopeType : int32_t { TimeScopeDay = 0, TimeScopeWeek = 1, TimeScopeAll = 2 };

// The SDK's content windows.
enum class ShowPopupType : uint32_t { NOTICE = 1, EVENT = 2, CS = 3, FAQ = 4, BANNER = 5, COUPON = 6 };

// Keys of the client configuration handed to Initialize, provider names as the plugin reports them,
// store types and the keys of the policy answer.
struct TenzaConstKey {
    // Like the other texts here this is a plain character pointer. Comparing two of them with ==
    // compares addresses, so wrap one side in std::string or std::string_view to compare the text.
    static constexpr const char* kCLIENT_ID = "CLIENT_ID";
    static constexpr const char* kCLIENT_SECRET = "CLIENT_SECRET";
    static constexpr const char* kSERVICE_CODE = "SERVICE_CODE";
    static constexpr const char* kSERVER_MODE = "SERVER_MODE";
    static constexpr const char* kZORBEL_SSO_USE = "ZORBEL_SSO_USE";
    static constexpr const char* kZORBEL_THIRDPARTY = "ZORBEL_THIRDPARTY";
    static constexpr const char* kTENZA_REGION = "TENZA_REGION";
    static constexpr const char* kAPP_VERSION = "APP_VERSION";
    static constexpr const char* kPUSH_SENDER_ID = "PUSH_SENDER_ID";
    static constexpr const char* kNAVER_CLIENT_ID = "NAVER_CLIENT_ID";
    static constexpr const char* kNAVER_CLIENT_SECRET = "NAVER_CLIENT_SECRET";
    static constexpr const char* kNAVER_CLIENT_NAME = "NAVER_CLIENT_NAME";
    static constexpr const char* kNAVER_CLIENT_CALLBACK_URL = "NAVER_CLIENT_CALLBACK_URL";
    static constexpr const char* kZORBEL_CLIENT_ID = "ZORBEL_CLIENT_ID";
    static constexpr const char* kZORBEL_CLIENT_SECRET = "ZORBEL_CLIENT_SECRET";
    static constexpr const char* kZORBEL_CLIENT_CALLBACK_URL = "ZORBEL_CLIENT_CALLBACK_URL";
    static constexpr const char* kZORBEL_GLOBAL_CLIENT_ID = "ZORBEL_GLOBAL_CLIENT_ID";
    static constexpr const char* kZORBEL_GLOBAL_CLIENT_SECRET = "ZORBEL_GLOBAL_CLIENT_SECRET";
    static constexpr const char* kZORBEL_GLOBAL_CLIENT_CALLBACK_URL = "ZORBEL_GLOBAL_CLIENT_CALLBACK_URL";
    static constexpr const char* kZORBEL_CBT_CLIENT_ID = "ZORBEL_CBT_CLIENT_ID";
    static constexpr const char* kZORBEL_CBT_CLIENT_SECRET = "ZORBEL_CBT_CLIENT_SECRET";
    static constexpr const char* kZORBEL_CBT_CLIENT_CALLBACK_URL = "ZORBEL_CBT_CLIENT_CALLBACK_URL";
    // The text, not the constant's name, is what counts as the key: code refers to
    // kGOOGLE_CLINET_ID and the configuration holds GOOGLE_CLIENT_ID.
    static constexpr const char* kGOOGLE_CLINET_ID = "GOOGLE_CLIENT_ID";
    static constexpr const char* kTSTORE_APP_ID = "TSTORE_APP_ID";
    // From here to kLOGIN_ZORBEL_JP stand the names that ParseLoginProviderType matches exactly,
    // case included. Changing one makes the plugin's old spelling parse as NONE, with no error
    // raised.
    static constexpr const char* kLOGIN_ZORBEL = "ZORBEL";
    static constexpr const char* kLOGIN_NAVER = "NAVER";
    static constexpr const char* kLOGIN_GOOGLE = "GOOGLE";
    static constexpr const char* kLOGIN_FACEBOOK = "FACEBOOK";
    // Belongs to LoginProviderType::KAKAOTALK, although the two spellings differ.
    static constexpr const char* kLOGIN_KAKAO = "KAKAO";
    static constexpr const char* kLOGIN_TWITTER = "TWITTER";
    static constexpr const char* kLOGIN_ZORBEL_GLOBAL = "ZORBEL_GLOBAL";
    static constexpr const char* kLOGIN_ZORBEL_CBT = "ZORBEL_CBT";
    // Pairs with LoginProviderType::GUEST and partner code PTN007; the constant has ZORBEL_ in its
    // name, the text does not.
    static constexpr const char* kLOGIN_ZORBEL_GUEST = "GUEST";
    // Written without an underscore, unlike the enum member APPLE_GAMECENTER, so the text cannot
    // be produced from the member's name.
    static constexpr const char* kLOGIN_APPLE_GAMECENTER = "APPLEGAMECENTER";
    static constexpr const char* kLOGIN_GOOGLE_PLAY_GAME_SERVICES = "GOOGLE_PLAY_GAME_SERVICES";
    static constexpr const char* kLOGIN_LINE = "LINE";
    static constexpr const char* kLOGIN_ZORBEL_JP = "ZORBEL_JP";
    // The four store types are lower case, unlike the configuration keys, and appear again with
    // the same texts in TenzaConstValue. A change to one copy has to be made in the other.
    static constexpr const char* kSTORETYPE_GOOGLEPLAY = "playstore";
    static constexpr const char* kSTORETYPE_TSTORE = "tstore";
    static constexpr const char* kSTORETYPE_ONESTORE = "onestore";
    static constexpr const char* kSTORETYPE_APPSTORE = "appstore";
    // A key again, after the four store type values above it.
    static constexpr const char* kSTORE_TYPE = "STORE_TYPE";
    // This and the next text are the member names in the object that GetPolicyUrl returns. They
    // are in camel case, and JSON member names are case-sensitive. A damaged answer gives an empty
    // object, so a caller has to expect both to be absent.
    static constexpr const char* kServicePolicy = "servicePolicy";
    static constexpr const char* kPrivacyPolicy = "privacyPolicy";
};

// Holds values, where TenzaConstKey holds mostly keys. The partner codes below are what
// ToPartnerId returns; the source file's table points at these constants, so changing a code here
// changes the conversion without an edit there.
struct TenzaConstValue {
    static constexpr const char* kSERVERMODE_ALPHA = "SERVER_ALPHA";
    static constexpr const char* kSERVERMODE_LIVE = "SERVER_LIVE";
    static constexpr const char* kSTORETYPE_GOOGLEPLAY = "playstore";
    static constexpr const char* kSTORETYPE_TSTORE = "tstore";
    static constexpr const char* kSTORETYPE_ONESTORE = "onestore";
    static constexpr const char* kSTORETYPE_APPSTORE = "appstore";
    static constexpr const char* kSTORE_NAME = "STORE_NAME";
    // The codes are opaque texts of a fixed width, zeros included: PTN001 is not interchangeable
    // with PTN1.
    static constexpr const char* kPARTNER_CODE_ZORBEL = "PTN001";
    static constexpr const char* kPARTNER_CODE_FACEBOOK = "PTN002";
    static constexpr const char* kPARTNER_CODE_NAVER = "PTN003";
    static constexpr const char* kPARTNER_CODE_GOOGLE = "PTN004";
    static constexpr const char* kPARTNER_CODE_TWITTER = "PTN005";
    static constexpr const char* kPARTNER_CODE_KAKAOTALK = "PTN006";
    static constexpr const char* kPARTNER_CODE_ZORBEL_GUEST = "PTN007";
    static constexpr const char* kPARTNER_CODE_ZORBEL_GLOBAL = "PTN008";
    // The only code out of step with the order of the list: it follows PTN008 but is PTN000, and
    // PTN009 goes to the next provider. Numbering it in sequence would collide with
    // APPLE_GAMECENTER.
    static constexpr const char* kPARTNER_CODE_ZORBEL_CBT = "PTN000";
    static constexpr const char* kPARTNER_CODE_APPLE_GAMECENTER = "PTN009";
    static constexpr const char* kPARTNER_CODE_GOOGLE_PLAY_GAME_SERVICES = "PTN010";
    static constexpr const char* kPARTNER_CODE_LINE = "PTN011";
    static constexpr const char* kPARTNER_CODE_ZORBEL_JP = "PTN012";
    static constexpr const char* kTENZA_REGION_KR = "KR";
    static constexpr const char* kTENZA_REGION_GLOBAL = "GLOBAL";
};

// Result codes. NO_ERROR is the one success value, both as "ResultCode" and as the server's
// "return_code". Server codes are 9GGNN (group GG); SDK codes are SDK_ERROR_OFFSET plus GNN.
struct TenzaError {
    // Success is 1, not 0, so a result has to be compared with this constant. A plain truth test
    // would also accept -1 and 90001.
    static constexpr int32_t NO_ERROR = 1;
    // Lies outside both numbering schemes, so a test for codes above SDK_ERROR_OFFSET does not
    // catch it.
    static constexpr int32_t SDK_INTERNAL_ERROR = -1;
    // Separates the SDK's codes from the servers' 90000 range. For example, 100205 minus the
    // offset is 205: group 2, number 05.
    static constexpr int32_t SDK_ERROR_OFFSET = 100000;
    // 90001-90002: service and partner
    static constexpr int32_t INVALID_SERVICE = 90001;
    // Group 00, number 02. The server groups used here are 00, 01, 03, 04 and 05; none of the
    // constants is in 02.
    static constexpr int32_t INVALID_PARTNER = 90002;
    // 90101-90111: game account
    static constexpr int32_t GAMEACCOUNT_REGISTRATION_FAILED = 90101;
    static constexpr int32_t GAMEACCOUNT_STATUS_LOG_REGISTRATION_FAILED = 90102;
    static constexpr int32_t GAMEACCOUNT_STATUS_CHANGE_FAILED = 90103;
    static constexpr int32_t THERE_IS_NO_DATA_OF_GAMEACCOUNT = 90104;
    static constexpr int32_t GAMEACCOUNT_PARTNER_CHANGE_FAILED = 90105;
    static constexpr int32_t BLOCK_LOG_REGISTRATION_FAILED = 90106;
    static constexpr int32_t BLOCK_FAILED = 90107;
    static constexpr int32_t BLOCK_CANCEL_LOG_REGISTRATION_FAILED = 90108;
    static constexpr int32_t BLOCK_CANCEL_FAILED = 90109;
    static constexpr int32_t PINID_GENERATION_FAILED = 90110;
    // Last of the first run in group 01: 90111 is group 01, number 11. The group goes on at 90130,
    // so its numbers are not contiguous.
    static constexpr int32_t PARTNERUSERID_ALREADY_EXISTS = 90111;
    // 90130-90132: game account, several logins
    static constexpr int32_t MULTI_LOGIN_AVAILABLE_LOAD = 90130;
    // These three codes share group 01 with the plain account errors above, so a range test on
    // 901NN catches both kinds.
    static constexpr int32_t MULTI_LOGIN_AVAILABLE_MERGE = 90131;
    static constexpr int32_t MULTI_LOGIN_ANOTHER_PARTNER_ALREADY_EXISTS = 90132;
    // 90301-90332: promotion and coupon
    static constexpr int32_t INVALID_PROMOTION = 90301;
    // Promotion, coupon and reward product codes are mixed within group 03, so the subject follows
    // from the single constant and not from a sub-range.
    static constexpr int32_t USED_THIS_COUPON_ALREADY = 90302;
    static constexpr int32_t INVALID_COUPON = 90303;
    static constexpr int32_t COUPON_USE_LOG_REGISTRATION_FAILED = 90304;
    static constexpr int32_t PROMOTION_ALREADY_EXISTS = 90305;
    static constexpr int32_t PROMOTION_REGISTRATION_FAILED = 90306;
    static constexpr int32_t PROMOTION_LOG_REGISTRATION_FAILED = 90307;
    static constexpr int32_t INVALID_PROMOTION_STANDBY_OR_STOP_STATUS = 90308;
    static constexpr int32_t INVALID_CHANGE_PROMOTION_STATUS = 90309;
    static constexpr int32_t INVALID_PROMOTION_START_AND_END_DATE = 90310;
    static constexpr int32_t PROMOTION_CHANGE_FAILED = 90311;
    static constexpr int32_t INVALID_PROMOTION_IN_PROGRESS_STATUS = 90312;
    static constexpr int32_t PROMOTION_DELETE_FAILED = 90313;
    static constexpr int32_t REWARDPRODUCT_ALREADY_EXISTS = 90314;
    static constexpr int32_t REWARDPRODUCT_REGISTRATION_FAILED = 90315;
    static constexpr int32_t REWARDPRODUCT_LOG_REGISTRATION_FAILED = 90316;
    static constexpr int32_t INVALID_REWARDPRODUCT = 90317;
    static constexpr int32_t REWARDPRODUCT_CHANGE_FAILED = 90318;
    static constexpr int32_t REWARDPRODUCT_DELETE_FAILED = 90319;
    // A different code from 90308, which covers standby or stop, and from 90312, which covers in
    // progress. The three need separate cases.
    static constexpr int32_t INVALID_PROMOTION_STANDBY_STATUS = 90320;
    static constexpr int32_t INVALID_COUPON_ISSUE_COUNT = 90321;
    static constexpr int32_t INVALID_COUPON_CONFIGURATION = 90322;
    static constexpr int32_t NOT_ENOUGH_SERIAL_COUNT = 90323;
    static constexpr int32_t COUPON_CONFIGURATION_LOG_REGISTRATION_FAILED = 90324;
    static constexpr int32_t COUPON_CONFIGURATION_CHANGE_FAILED = 90325;
    static constexpr int32_t COUPON_GROUP_REGISTRATION_FAILED = 90326;
    static constexpr int32_t COUPON_GROUP_LOG_REGISTRATION_FAILED = 90327;
    static constexpr int32_t COUPON_GROUP_PRODUCT_REGISTRATION_FAILED = 90328;
    static constexpr int32_t PROMOTION_COUPON_ALREADY_EXIST = 90329;
    static constexpr int32_t COUPON_GROUP_CHANGE_FAILED = 90330;
    static constexpr int32_t USER_LIMIT_COUNT_EXCEEDED = 90331;
    static constexpr int32_t USE_COUPON_COUNT_CHANGE_FAILED = 90332;
    // 90401-90407: push
    static constexpr int32_t PUSH_REGISTRATION_FAILED = 90401;
    static constexpr int32_t PUSH_LOG_REGISTRATION_FAILED = 90402;
    static constexpr int32_t PUSH_NOTIFICATION_REGISTRATION_FAILED = 90403;
    static constexpr int32_t PUSH_NOTIFICATION_LOG_REGISTRATION_FAILED = 90404;
    static constexpr int32_t PUSH_DELETE_FAILED = 90405;
    static constexpr int32_t PUSH_CANCEL_FAILED = 90406;
    static constexpr int32_t PUSH_CHANGE_FAILED = 90407;
    // 90501-90528: notice, banner and application configuration
    static constexpr int32_t NOTICE_REGISTRATION_FAILED = 90501;
    static constexpr int32_t NOTICE_LOG_REGISTRATION_FAILED = 90502;
    static constexpr int32_t INVALID_NOTICE = 90503;
    static constexpr int32_t NOTICE_CHANGE_FAILED = 90504;
    // A banner code in the middle of the notice codes; the other banner codes start at 90507.
    static constexpr int32_t IN_PROGRESS_BANNER_NOT_EXISTS = 90505;
    static constexpr int32_t NOTICE_DELETE_FAILED = 90506;
    static constexpr int32_t BANNER_REGISTRATION_FAILED = 90507;
    static constexpr int32_t BANNER_LOG_REGISTRATION_FAILED = 90508;
    static constexpr int32_t INVALID_BANNER = 90509;
    static constexpr int32_t BANNER_DELETE_FAILED = 90510;
    static constexpr int32_t BANNER_CHANGE_FAILED = 90511;
    static constexpr int32_t NOTICE_TYPE_REGISTRATION_FAILED = 90512;
    static constexpr int32_t NOTICE_TYPE_LOG_REGISTRATION_FAILED = 90513;
    static constexpr int32_t INVALID_NOTICE_TYPE = 90514;
    static constexpr int32_t NOTICE_TYPE_CHANGE_FAILED = 90515;
    static constexpr int32_t APP_BASIC_INFORMATION_ALREADY_EXISTS = 90516;
    static constexpr int32_t APP_BASIC_INFORMATION_REGISTRATION_FAILED = 90517;
    static constexpr int32_t APP_BASIC_INFORMATION_CHANGE_FAILED = 90518;
    static constexpr int32_t APP_CONFIG_INFORMATION_ALREADY_EXISTS = 90519;
    static constexpr int32_t APP_CONFIG_LOG_REGISTRATION_FAILED = 90520;
    static constexpr int32_t APP_CONFIG_REGISTRATION_FAILED = 90521;
    static constexpr int32_t APP_CONFIG_CHANGE_FAILED = 90522;
    static constexpr int32_t INVALID_APP_CONFIG_INFORMATION = 90523;
    static constexpr int32_t APP_BASIC_INFORMATION_LOG_REGISTRATION_FAILED = 90524;
    static constexpr int32_t APP_STATUS_LOG_REGISTRATION_FAILED = 90525;
    static constexpr int32_t APP_STATUS_REGISTRATION_FAILED = 90526;
    static constexpr int32_t APP_STATUS_CHANGE_FAILED = 90527;
    static constexpr int32_t APP_STATUS_INFORMATION_ALREADY_EXISTS = 90528;
    // 100101-100110: SDK core
    static constexpr int32_t SDK_CONFIG_FAILED = 100101;
    // SDK groups are 1, 2, 4, 5 and 6; no constant uses 100301 to 100399.
    static constexpr int32_t SDK_INVALID_HTTPSTATUS = 100102;
    static constexpr int32_t SDK_INTERNAL_EXCEPTION = 100103;
    static constexpr int32_t SDK_PARSE_ERROR = 100104;
    static constexpr int32_t SDK_NETWORK_ERROR = 100105;
    static constexpr int32_t SDK_NOT_AVAILABLE_URL = 100106;
    static constexpr int32_t SDK_ALREADY_INITIALIZED = 100107;
    static constexpr int32_t SDK_PARAMETER_ERROR = 100108;
    static constexpr int32_t SDK_NOT_INITIALIZED = 100109;
    static constexpr int32_t SDK_NO_LOGIN = 100110;
    // 100201-100208: SDK external-account authentication
    static constexpr int32_t SDK_3RDPARTY_AUTH_FAILED = 100201;
    // Cancelling has its own code, apart from the failure 100201, so a caller can tell a user who
    // backed out from a login that went wrong.
    static constexpr int32_t SDK_3RDPARTY_AUTH_CANCEL = 100202;
    static constexpr int32_t SDK_3RDPARTY_AUTH_INVALID_USERINFO = 100203;
    static constexpr int32_t SDK_3RDPARTY_AUTH_NO_AUTOLOGIN = 100204;
    static constexpr int32_t SDK_3RDPARTY_AUTH_NOT_AVAILABLE = 100205;
    static constexpr int32_t SDK_3RDPARTY_AUTH_EXCEPTION = 100206;
    static constexpr int32_t SDK_3RDPARTY_AUTH_NEED_LOGIN_POPUP = 100207;
    static constexpr int32_t SDK_3RDPARTY_AUTH_ALREADY_LOGIN = 100208;
    // 100401-100402: SDK content windows
    static constexpr int32_t SDK_CONTENTS_USER_CANCEL = 100401;
    static constexpr int32_t SDK_CONTENTS_EXCEPTION = 100402;
    // 100501-100506: SDK push
    static constexpr int32_t SDK_PUSH_REGISTRATION_FAILED = 100501;
    // Group numbers do not carry over from the servers: push is group 04 there (90401) and group 5
    // here (100501), while group 4 here is content windows.
    static constexpr int32_t SDK_PUSH_UPDATE_FAILED = 100502;
    static constexpr int32_t SDK_PUSH_NO_PUSHINFO = 100503;
    static constexpr int32_t SDK_PUSH_CANCEL_FAILED = 100504;
    static constexpr int32_t SDK_PUSH_NOT_EXIST = 100505;
    // Shares the range with the push failures, so code that has to tell pending from failed must
    // test for this value itself.
    static constexpr int32_t SDK_PUSH_PENDING = 100506;
    // 100601-100607: SDK games services
    static constexpr int32_t SDK_GOOGLE_PGS_CONNECTION_CANCEL = 100601;
    static constexpr int32_t SDK_GOOGLE_PGS_CONNECTION_FAIL = 100602;
    // The first two codes of group 6 are for Google's service and the five from here on for
    // Apple's. Cancel and failure are separate codes for both.
    static constexpr int32_t SDK_APPLE_GS_CONNECTION_CANCEL = 100603;
    static constexpr int32_t SDK_APPLE_GS_CONNECTION_FAILED = 100604;
    static constexpr int32_t SDK_APPLE_GS_LEADBOARD_SCORE_SUBMIT_FAILED = 100605;
    static constexpr int32_t SDK_APPLE_GS_ACHIEVEMENT_REPORTING_FAILED = 100606;
    static constexpr int32_t SDK_APPLE_GS_RESET_ACHIEVEMENTS_FAILED = 100607;
};

// Static functions without state, so no object is needed. Bad input is treated by direction: a
// provider supplied by the caller throws when it has no code, while an unknown name or number
// coming in becomes NONE or Null and is left for the caller to check.
class TenzaConstExtension {
public:
    // The partner code the plugin takes for a provider. NONE and values above ZORBEL_JP throw
    // std::invalid_argument("Invalid LoginProviderType").
    static std::string ToPartnerId(LoginProviderType loginProviderType);
    // The provider whose provider name is exactly `typeName`; anything else (and no text) is NONE.
    static LoginProviderType ParseLoginProviderType(std::optional<std::string_view> typeName);
    // -1 to 2 map to their member; every other value is Null.
    static GetPlayGameServiceType ParseGetPlayGameServiceType(int32_t value);
};

}  // namespace com::zorbel::tenza::plugin
