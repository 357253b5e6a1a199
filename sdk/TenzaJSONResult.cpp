/*
 * Wraps one parsed SDK answer and reads typed values out of it without silent conversions. Lookups
 * give a reference to a node in the tree or to a shared null node, and the TenzaParamUtils
 * converters then check the type of what was found. The result code and description are strict and
 * throw, while getReturnCode turns the same failures into 0.
 */
#include "sdk/TenzaJSONResult.h"

#include <limits>

#include "platform/LogRedaction.h"
#include "sdk/TenzaVocabulary.h"

namespace com::zorbel::tenza::plugin {

namespace {
// A static object, so the reference handed out for a missing key stays valid and lookups can be
// chained without a check at each step.
const TenzaJSONNode& NullNode() {
    static const TenzaJSONNode null;
    return null;
}
std::string Describe(const TenzaJSONNode& node) {
    return node.is_null() ? "nothing" : std::string(node.type_name());
}
}  // namespace

// Parentheses matter here: with braces this JSON type can take the value as a one-element list and
// wrap it in an array.
TenzaJSONResult::TenzaJSONResult(TenzaJSONNode json) : m_json(std::move(json)) {}

namespace {
// The parser reports a number beyond the double range ("1e999") as out_of_range, not as the
// parse error this constructor promises; callers catch only the latter.
TenzaJSONNode ParseText(const std::string& jsonText) {
    try {
        return TenzaJSONNode::parse(jsonText);
    } catch (const nlohmann::json::out_of_range& e) {
        // The new error keeps the original message; 0 means that no byte position is given.
        throw nlohmann::json::parse_error::create(101, 0, e.what(), nullptr);
    }
}
}  // namespace

TenzaJSONResult::TenzaJSONResult(const std::string& jsonText) : m_json(ParseText(jsonText)) {}

// Uses find because operator[] on a const tree requires the key to exist. The reference points
// into this result and must not outlive it.
const TenzaJSONNode& TenzaJSONResult::operator[](std::string_view keyName) const {
    if (!m_json.is_object()) return NullNode();
    auto it = m_json.find(std::string(keyName));
    return it == m_json.end() ? NullNode() : *it;
}

int TenzaJSONResult::getResultCode() const {
    // The check guards the const operator[] below. A key that is present but null passes it and
    // then makes AsInt throw.
    if (!m_json.is_object() || !m_json.contains("ResultCode"))
        throw TenzaJSONError("the answer has no \"ResultCode\"");
    return TenzaParamUtils::AsInt(m_json["ResultCode"]);
}

bool TenzaJSONResult::isSuccess() const {
    return getResultCode() == TenzaError::NO_ERROR;
}

std::string TenzaJSONResult::getErrorDescription() const {
    if (!m_json.is_object() || !m_json.contains("ErrorDescription"))
        throw TenzaJSONError("the answer has no \"ErrorDescription\"");
    return TenzaParamUtils::AsString(m_json["ErrorDescription"]);
}

std::string TenzaJSONResult::ToJSONText() const {
    if (m_json.is_null()) return {};
    // Compact, on one line, with non-ASCII characters left as they are. Invalid UTF-8 is replaced,
    // where the default handler would throw.
    return m_json.dump(-1, ' ', false, TenzaJSONNode::error_handler_t::replace);
}

std::string TenzaJSONResult::ToLogText() const {
    return platform::RedactJsonForLog(ToJSONText());
}

int TenzaJSONResult::getReturnCode() const {
    const TenzaJSONNode& response = getServerResponse();
    if (!response.is_object()) return 0;
    auto it = response.find("return_code");
    if (it == response.end()) return 0;
    // A text such as "1" or a number such as 3000000000 makes AsInt throw and so counts as 0,
    // which callers cannot tell from a real 0.
    try {
        return TenzaParamUtils::AsInt(*it);
    } catch (const TenzaJSONError&) {
        return 0;
    }
}

std::string TenzaParamUtils::AsString(const TenzaJSONNode& jsondata) {
    if (jsondata.is_null()) return {};
    if (!jsondata.is_string()) throw TenzaJSONError("expected a string, found " + Describe(jsondata));
    return jsondata.get<std::string>();
}

int TenzaParamUtils::AsInt(const TenzaJSONNode& jsondata) {
    // Tested first because is_number_integer is true for unsigned values as well. Read as int64_t,
    // 18446744073709551615 would turn into -1 and pass the range check.
    if (jsondata.is_number_unsigned()) {
        auto v = jsondata.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
    } else if (jsondata.is_number_integer()) {
        auto v = jsondata.get<int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return static_cast<int>(v);
    } else {
        throw TenzaJSONError("expected an integer, found " + Describe(jsondata));
    }
    // Reached only by integers that do not fit: 2147483647 is returned above, 2147483648 ends
    // here. A fraction, even 1.0, is refused earlier as no integer.
    throw TenzaJSONError("the integer " + jsondata.dump() + " is out of range");
}

double TenzaParamUtils::AsDouble(const TenzaJSONNode& jsondata) {
    if (jsondata.is_number_float()) return jsondata.get<double>();
    // So 3 gives 3.0, while the integer 3000000000 throws as it does in AsInt.
    return static_cast<double>(AsInt(jsondata));
}

bool TenzaParamUtils::AsBool(const TenzaJSONNode& jsondata) {
    // Strict: neither 0 and 1 nor the text "true" is taken as a boolean.
    if (!jsondata.is_boolean()) throw TenzaJSONError("expected a boolean, found " + Describe(jsondata));
    return jsondata.get<bool>();
}

}  // namespace com::zorbel::tenza::plugin
