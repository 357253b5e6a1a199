/*
 * Builds the JSON answers as values and turns them into text, with no state kept between calls.
 * Most builders start from an envelope holding the result code and error description, then hang a
 * body under "Response" through WithResponse; a few return a bare object with no envelope.
 * Envelopes and bodies are taken by value and moved along, so a caller can chain the builders, and
 * Text comes last to serialise the finished answer.
 */
#include "platform/TenzaAnswers.h"

namespace platform::tenza_answers {

Json Envelope(int32_t resultCode, const std::string& errorDescription) {
    Json j = Json::object();
    j["ResultCode"] = resultCode;
    j["ErrorDescription"] = errorDescription;
    return j;
}

// Keeps "Response" present as an empty object, so a failure has the same outer shape as a success:
// Failure(5, "x") gives ResultCode 5, ErrorDescription "x" and Response {}.
Json Failure(int32_t resultCode, const std::string& errorDescription) {
    return WithResponse(Envelope(resultCode, errorDescription), Json::object());
}

Json ServerBody(int32_t returnCode, const std::string& memo) {
    Json j = Json::object();
    j["return_code"] = returnCode;
    j["memo"] = memo;
    return j;
}

// Replaces any "Response" already in the envelope and leaves its other keys alone. The envelope
// must be an object or null, because indexing another JSON type by key throws.
Json WithResponse(Json envelope, Json response) {
    envelope["Response"] = std::move(response);
    return envelope;
}

// Here is_open and message sit at the top level beside ResultCode; Maintenance puts the same two
// keys inside "Response".
Json Initialize(int32_t resultCode, const std::string& errorDescription, bool isOpen,
                const std::string& message, Json response) {
    Json j = Envelope(resultCode, errorDescription);
    j["is_open"] = isOpen;
    j["message"] = message;
    j["Response"] = std::move(response);
    return j;
}

namespace {
// Shared by Login and AccountInfo, so a key changed here changes both answers. The return code is
// fixed at 1, whatever result code the envelope carries.
Json AccountBody(const Account& account, const std::string& memo) {
    Json r = Json::object();
    r["return_code"] = 1;
    r["pin_id"] = account.pinId;
    r["game_account_no"] = account.gameAccountNo;
    r["user_type"] = account.userType;
    r["auth_block"] = account.authBlock;
    r["memo"] = memo;
    return r;
}
}  // namespace

Json Login(Json envelope, const Account& account, const std::string& memo, const ThirdPartyUser& user) {
    Json r = AccountBody(account, memo);
    r["thirdparty_user_info"] = {
        {"user_id", user.userId}, {"email", user.email}, {"display_name", user.displayName}};
    Json j = WithResponse(std::move(envelope), std::move(r));
    // The user id and email are repeated outside "Response" under different key names; the display
    // name appears only in the nested user info.
    j["thirdpartyUserId"] = user.userId;
    j["thirdpartyEmail"] = user.email;
    return j;
}

Json AccountInfo(Json envelope, const Account& account, const std::string& memo) {
    return WithResponse(std::move(envelope), AccountBody(account, memo));
}

Json AddPartner(Json envelope, int32_t gameAccountNo, const std::string& memo) {
    Json r = Json::object();
    r["return_code"] = 1;
    r["game_account_no"] = gameAccountNo;
    r["memo"] = memo;
    return WithResponse(std::move(envelope), std::move(r));
}

Json GameCenterUserStatus(bool isLogout, const std::string& previousId, const std::string& currentId) {
    Json j = Json::object();
    j["is_logout"] = isLogout;
    j["previousGameCenterID"] = previousId;
    j["currentGameCenterID"] = currentId;
    return j;
}

Json Coupon(Json envelope, int32_t gameAccountNo, int32_t nonce, const std::string& result,
            std::optional<bool> closed) {
    Json r = Json::object();
    r["gameAccountNo"] = gameAccountNo;
    r["nonce"] = nonce;
    r["result"] = result;
    Json j = WithResponse(std::move(envelope), std::move(r));
    // Without a value the key is left out altogether, so an absent "closed" stays distinct from
    // false.
    if (closed) j["closed"] = *closed;
    return j;
}

Json WindowResult(Json envelope) {
    Json r = Json::object();
    r["return_code"] = 1;
    return WithResponse(std::move(envelope), std::move(r));
}

Json DeepLink(int32_t targetGameAccountNo, const std::string& path) {
    Json j = Json::object();
    j["target_game_account_no"] = targetGameAccountNo;
    j["path"] = path;
    return j;
}

Json Maintenance(Json envelope, const std::string& memo, bool isOpen, const std::string& message) {
    Json r = ServerBody(1, memo);
    r["is_open"] = isOpen;
    r["message"] = message;
    return WithResponse(std::move(envelope), std::move(r));
}

Json Upload(Json envelope, const std::string& memo, const std::string& url, const std::string& name) {
    Json r = ServerBody(1, memo);
    r["url"] = url;
    r["name"] = name;
    return WithResponse(std::move(envelope), std::move(r));
}

Json LocalPush(Json envelope, const std::optional<std::string>& pushId) {
    // The key is written even without an id, as JSON null.
    envelope["PushID"] = pushId ? Json(*pushId) : Json(nullptr);
    return envelope;
}

Json LocalPushIds(Json envelope, const std::optional<Json>& body, const std::vector<std::string>& ids) {
    Json r = body ? *body : Json::object();
    // Set before the loop so that an empty id list gives [] rather than a missing key; it also
    // replaces any push_ids in the copied body.
    r["push_ids"] = Json::array();
    for (const auto& id : ids) r["push_ids"].push_back(id);
    return WithResponse(std::move(envelope), std::move(r));
}

Json GameCenter(Json envelope, const std::string& userId, const std::string& displayName,
                const std::string& idKey, const std::string& idValue) {
    Json r = Json::object();
    r["return_code"] = 1;
    r["user_id"] = userId;
    r["display_name"] = displayName;
    // Written last, so an idKey equal to "user_id" or another key above would overwrite that
    // value.
    if (!idKey.empty()) r[idKey] = idValue;
    return WithResponse(std::move(envelope), std::move(r));
}

Json PolicyUrls(const std::string& servicePolicy, const std::string& privacyPolicy) {
    Json j = Json::object();
    j["servicePolicy"] = servicePolicy;
    j["privacyPolicy"] = privacyPolicy;
    return j;
}

std::string Text(const Json& answer) {
    // Gives compact text on one line with non-ASCII characters unescaped. The replace handler
    // swaps invalid UTF-8 for U+FFFD, where the default handler would throw.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace platform::tenza_answers
