#pragma once
// Small shared types of the platform connection: the login kinds, the canned answers with the
// success tests, the shared login record and the game's client settings.
#include <string>

#include "sdk/TenzaJSONResult.h"
#include "sdk/TenzaVocabulary.h"

namespace BattleGame {

namespace tenza = com::zorbel::tenza::plugin;

enum class ELogin { None = -1, Guest = 0, GameService = 1, Count = 2 };

class TenzaSupport {
public:
    static constexpr int CUSTOM_ERROR = 9999999;
    static constexpr int LOGINDISABLED_ERROR = 9999998;
    static constexpr int NO_PERSISTLOGIN_INFO = 100204;

    static constexpr const char* JSON_SIMPLE_SUCCESS =
        R"({"ResultCode":1,"ErrorDescription":"","Response":{"return_code":1}})";
    static constexpr const char* JSON_SIMPLE_FAIL =
        R"({"ResultCode":9999999,"ErrorDescription":"","Response":{"return_code":9999999}})";
    static constexpr const char* JSON_SIMPLE_LOGINDISABLED =
        R"({"ResultCode":9999998,"ErrorDescription":"","Response":{"return_code":9999998}})";

    // Shared, read-only.
    static const tenza::TenzaJSONResult& JSONRESULT_SUCCESS();
    static const tenza::TenzaJSONResult& JSONRESULT_FAIL();
    static const tenza::TenzaJSONResult& JSONRESULT_LOGINDISABLED();

    // ResultCode 1 and Response.return_code 1; anything unreadable counts as a failure.
    static bool IsBothSuccess(const tenza::TenzaJSONResult& result);
    // Like IsBothSuccess, but an answer without a server return code passes.
    static bool IsBothDetailedSuccess(const tenza::TenzaJSONResult& result);
};

// The login record shared by the strategies, the start-up log and the login event.
class TenzaGameStatus {
public:
    static TenzaGameStatus& GetInstance();

    bool SDKInitialized() const { return sdkInitialized_; }
    void SetSDKInitialized(bool value) { sdkInitialized_ = value; }
    int GameAccountNo() const { return gameAccountNo_; }
    void SetGameAccountNo(int value) { gameAccountNo_ = value; }
    tenza::LoginProviderType CurLoginProviderType() const { return provider_; }
    void SetCurLoginProviderType(tenza::LoginProviderType value) { provider_ = value; }

    static void UpdateGameAccountNo(int gameAccountNo);
    static void SelectLoginProvider(tenza::LoginProviderType loginProviderType);
    static bool IsLogon();
    void reset();

private:
    bool sdkInitialized_ = false;
    int gameAccountNo_ = 0;
    tenza::LoginProviderType provider_ = tenza::LoginProviderType::NONE;
};

// The game's client configuration values; the secret ones never reach a log.
struct TenzaClientSetting {
    static std::string CLIENT_ID();
    static std::string CLIENT_SECRET();
    static std::string SERVICE_CODE();
    static constexpr const char* SERVER_MODE = "SERVER_LIVE";
    static constexpr const char* TENZA_DEFAULT_REGION = "GLOBAL";
    static constexpr const char* STORE_TYPE = "playstore";
};

}  // namespace BattleGame
