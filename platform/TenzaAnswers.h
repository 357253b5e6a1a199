#pragma once
// Builders of the SDK plugin's answer texts, so every answering side (the desktop test bridge, the
// simulated plugin) gives the same field shapes. Keys keep the order in which they are added;
// texts are compact JSON.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform::tenza_answers {

using Json = nlohmann::ordered_json;

// The leading keys of an answer envelope: "ResultCode" and "ErrorDescription".
Json Envelope(int32_t resultCode, const std::string& errorDescription);
// A failed call that never reached the servers: the envelope and an empty "Response".
Json Failure(int32_t resultCode, const std::string& errorDescription);
// A server body: "return_code" and "memo".
Json ServerBody(int32_t returnCode, const std::string& memo);
// The envelope followed by "Response".
Json WithResponse(Json envelope, Json response);

struct Account {
    std::string pinId;
    int32_t gameAccountNo = 0;
    std::string userType;
    bool authBlock = false;
};
struct ThirdPartyUser {
    std::string userId;
    std::string email;
    std::string displayName;
};

// "ResultCode", "ErrorDescription", "is_open", "message", "Response".
Json Initialize(int32_t resultCode, const std::string& errorDescription, bool isOpen,
                const std::string& message, Json response);
// Login, automatic login and partner change: the account and the external account in "Response",
// the external account's id and e-mail again at the top level.
Json Login(Json envelope, const Account& account, const std::string& memo, const ThirdPartyUser& user);
Json AccountInfo(Json envelope, const Account& account, const std::string& memo);
Json AddPartner(Json envelope, int32_t gameAccountNo, const std::string& memo);
// A Game Center player change event (no envelope).
Json GameCenterUserStatus(bool isLogout, const std::string& previousId, const std::string& currentId);
// "Response" {"gameAccountNo", "nonce", "result"}; `closed` adds the top-level "closed" flag.
Json Coupon(Json envelope, int32_t gameAccountNo, int32_t nonce, const std::string& result,
            std::optional<bool> closed);
// A content window closed with a result: "Response" {"return_code" 1}.
Json WindowResult(Json envelope);
// A deep link event (no envelope).
Json DeepLink(int32_t targetGameAccountNo, const std::string& path);
Json Maintenance(Json envelope, const std::string& memo, bool isOpen, const std::string& message);
Json Upload(Json envelope, const std::string& memo, const std::string& url, const std::string& name);
// The envelope and the top-level "PushID" (JSON null when there is none).
Json LocalPush(Json envelope, const std::optional<std::string>& pushId);
// "Response" {["return_code", "memo",] "push_ids"}: the body keys only when `body` is given.
Json LocalPushIds(Json envelope, const std::optional<Json>& body, const std::vector<std::string>& ids);
// "Response" {"return_code" 1, "user_id", "display_name"[, idKey: idValue]}.
Json GameCenter(Json envelope, const std::string& userId, const std::string& displayName,
                const std::string& idKey = "", const std::string& idValue = "");
// The synchronous policy answer (no envelope).
Json PolicyUrls(const std::string& servicePolicy, const std::string& privacyPolicy);

// Compact JSON text.
std::string Text(const Json& answer);

}  // namespace platform::tenza_answers
