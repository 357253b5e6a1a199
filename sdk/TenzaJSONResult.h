#pragma once
// The result envelope of every asynchronous SDK answer: {"ResultCode", "ErrorDescription",
// "Response": {"return_code", "memo", ...}, ...}, and the converters that read single values out
// of an answer. Reading a missing or mistyped value throws TenzaJSONError, except getReturnCode,
// which never throws.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace com::zorbel::tenza::plugin {

// A parsed answer; a JSON null stands for "no node". Keys keep the order of the text.
using TenzaJSONNode = nlohmann::ordered_json;

// A value that is missing or of another type than asked for.
class TenzaJSONError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TenzaJSONResult {
public:
    // Keeps the tree as it is (a null tree is no tree).
    explicit TenzaJSONResult(TenzaJSONNode json = nullptr);
    // Parses at once; text that is not JSON throws nlohmann::json::parse_error.
    explicit TenzaJSONResult(const std::string& jsonText);
    explicit TenzaJSONResult(const char* jsonText) : TenzaJSONResult(std::string(jsonText ? jsonText : "")) {}

    const TenzaJSONNode& GetJSONObject() const { return m_json; }
    // The top-level integer "ResultCode"; throws when it is missing or no integer.
    int getResultCode() const;
    // getResultCode() is NO_ERROR (throws as getResultCode does).
    bool isSuccess() const;
    // "ErrorDescription": "" for a JSON null; throws when the key is missing.
    std::string getErrorDescription() const;
    // The top-level "Response" (a null node when there is none).
    const TenzaJSONNode& getServerResponse() const { return (*this)["Response"]; }
    const TenzaJSONNode& Response() const { return getServerResponse(); }
    // A top-level node (a null node when there is none).
    const TenzaJSONNode& operator[](std::string_view keyName) const;
    // The tree as JSON text; "" when there is no tree.
    std::string ToJSONText() const;
    // The same text with secret values masked: what may be written to a log.
    std::string ToLogText() const;
    // "return_code" inside "Response"; 0 when anything on the way is missing or no integer.
    int getReturnCode() const;

private:
    TenzaJSONNode m_json;
};

class TenzaParamUtils {
public:
    // "" for a null node; throws for a node that holds no string.
    static std::string AsString(const TenzaJSONNode& jsondata);
    // Throws for a null node or one that holds no integer that fits.
    static int AsInt(const TenzaJSONNode& jsondata);
    // A double as it is; any other node through AsInt, widened.
    static double AsDouble(const TenzaJSONNode& jsondata);
    // Throws for a node that holds no boolean.
    static bool AsBool(const TenzaJSONNode& jsondata);
};

}  // namespace com::zorbel::tenza::plugin
