#include "platform/LogRedaction.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/Format.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kMask = "***";

void Mask(Json& node) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (IsSecretKey(it.key()))
                it.value() = kMask;
            else
                Mask(it.value());
        }
    } else if (node.is_array()) {
        for (auto& element : node) Mask(element);
    }
}

}  // namespace

bool IsSecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "mail" covers email, e_mail and e-mail; "passw" covers password and passwd.
    for (const char* word : {"secret", "token", "passw", "session", "mail"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

std::string RedactJsonForLog(std::string_view jsonText) {
    if (jsonText.empty()) return {};
    Json tree = Json::parse(jsonText, nullptr, false);
    if (tree.is_discarded()) return engine::Format("<unparsable answer, {0} bytes>", jsonText.size());
    Mask(tree);
    return tree.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace platform
