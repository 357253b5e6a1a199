/*
 * Builds the canned answers, tests SDK answers for success, and keeps the one login record that
 * the static TenzaGameStatus functions write to. The client settings are read from the build
 * settings on each call.
 */
#include "services/TenzaSupport.h"

#include "sdk/TenzaBuildSettings.h"

namespace BattleGame {

const tenza::TenzaJSONResult& TenzaSupport::JSONRESULT_SUCCESS() {
    // Parsed once, on first use, and kept for the whole run, so handlers may hold the reference.
    static const tenza::TenzaJSONResult result(JSON_SIMPLE_SUCCESS);
    return result;
}
const tenza::TenzaJSONResult& TenzaSupport::JSONRESULT_FAIL() {
    static const tenza::TenzaJSONResult result(JSON_SIMPLE_FAIL);
    return result;
}
const tenza::TenzaJSONResult& TenzaSupport::JSONRESULT_LOGINDISABLED() {
    static const tenza::TenzaJSONResult result(JSON_SIMPLE_LOGINDISABLED);
    return result;
}

bool TenzaSupport::IsBothSuccess(const tenza::TenzaJSONResult& result) {
    const auto& code = result["ResultCode"];
    if (!code.is_number_integer() || code.get<long long>() != tenza::TenzaError::NO_ERROR) return false;
    // Both levels must agree: ResultCode 1 with return_code 9999999 is a failure.
    return result.getReturnCode() == 1;
}

bool TenzaSupport::IsBothDetailedSuccess(const tenza::TenzaJSONResult& result) {
    const auto& code = result["ResultCode"];
    if (!code.is_number_integer() || code.get<long long>() != tenza::TenzaError::NO_ERROR) return false;
    const auto& response = result["Response"];
    // Only a missing return_code is forgiven; one that is present, say 7, still fails the test
    // below.
    if (!response.is_object() || !response.contains("return_code")) return true;
    return result.getReturnCode() == 1;
}

TenzaGameStatus& TenzaGameStatus::GetInstance() {
    static TenzaGameStatus s_Instance;
    return s_Instance;
}
void TenzaGameStatus::UpdateGameAccountNo(int gameAccountNo) { GetInstance().gameAccountNo_ = gameAccountNo; }
void TenzaGameStatus::SelectLoginProvider(tenza::LoginProviderType loginProviderType) {
    GetInstance().provider_ = loginProviderType;
}
// Derived from the account number, so 0 is reserved for "not logged in".
bool TenzaGameStatus::IsLogon() { return GetInstance().gameAccountNo_ != 0; }
// Leaves sdkInitialized_ as it is, because a log-out does not undo the SDK's initialisation.
void TenzaGameStatus::reset() {
    gameAccountNo_ = 0;
    provider_ = tenza::LoginProviderType::NONE;
}

std::string TenzaClientSetting::CLIENT_ID() { return tenza::TenzaBuildSettings::ClientId(); }
std::string TenzaClientSetting::CLIENT_SECRET() { return tenza::TenzaBuildSettings::ClientSecret(); }
std::string TenzaClientSetting::SERVICE_CODE() { return tenza::TenzaBuildSettings::ServiceCode(); }

}  // namespace BattleGame
