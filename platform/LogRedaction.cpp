/*
 * Prepares outside text for the log by masking secrets and addresses. JSON is parsed, masked in
 * place as a tree and written out again, while free text goes straight to the address scan. Both
 * paths share that scan and end in the engine's log escaping.
 */
#include "platform/LogRedaction.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/Format.h"
#include "engine/Log.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kMask = "***";
constexpr std::string_view kMaskedAddress = "***@***";

bool IsAsciiAlnum(char c) {
    const auto u = static_cast<unsigned char>(c);
    // The cast matters because isalnum is undefined for negative char values; the 0x80 limit keeps
    // the result to ASCII whatever the locale.
    return u < 0x80 && std::isalnum(u);
}
bool IsLocalChar(char c) {
    return IsAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}
bool IsDomainChar(char c) {
    return IsAsciiAlnum(c) || c == '.' || c == '-';
}

void MaskAddresses(std::string& s) {
    for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + 1)) {
        size_t left = at;
        while (left > 0 && IsLocalChar(s[left - 1])) --left;
        size_t right = at + 1;
        while (right < s.size() && IsDomainChar(s[right])) ++right;
        // A sentence may end right after the address.
        while (right > at + 1 && (s[right - 1] == '.' || s[right - 1] == '-')) --right;
        const std::string_view domain = std::string_view(s).substr(at + 1, right - at - 1);
        const size_t dot = domain.find('.');
        // Needs a local part and a dot inside the domain, so "@example.com" and "a@b" stay as they
        // are.
        if (left == at || dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size()) continue;
        s.replace(left, right - left, kMaskedAddress);
        // Points at the mask's last character, so the next search starts just behind the mask and
        // not at its own '@'.
        at = left + kMaskedAddress.size() - 1;
    }
}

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
    } else if (node.is_string()) {
        MaskAddresses(node.get_ref<std::string&>());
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
    // With exceptions turned off, bad input yields a discarded value, which the next line tests.
    Json tree = Json::parse(jsonText, nullptr, false);
    if (tree.is_discarded()) return engine::Format("<unparsable answer, {0} bytes>", jsonText.size());
    Mask(tree);
    // Indent -1 writes everything on one line; the replace handler substitutes invalid UTF-8 where
    // dump would otherwise throw.
    return engine::ForLog(tree.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string RedactTextForLog(std::string_view text) {
    std::string s(text);
    MaskAddresses(s);
    return engine::ForLog(s);
}

}  // namespace platform
