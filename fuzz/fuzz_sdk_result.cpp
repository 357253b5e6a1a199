// An SDK answer envelope: parsed, and every accessor the services use asked of it. The
// accessors may only fail with the SDK's own error.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "sdk/TenzaJSONResult.h"

using namespace com::zorbel::tenza::plugin;

namespace {

template <class Fn>
void Try(Fn&& fn) {
    try {
        fn();
    } catch (const TenzaJSONError&) {
    }
}

// Every converter over a node and, one level down, its members.
void ReadValues(const TenzaJSONNode& node, int depth) {
    Try([&] { TenzaParamUtils::AsString(node); });
    Try([&] { TenzaParamUtils::AsInt(node); });
    Try([&] { TenzaParamUtils::AsDouble(node); });
    Try([&] { TenzaParamUtils::AsBool(node); });
    if (depth == 0 || !node.is_structured()) return;
    for (const auto& item : node) ReadValues(item, depth - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzzing::AsText(data, size));
    try {
        TenzaJSONResult result(text);
        Try([&] { result.getResultCode(); });
        Try([&] { result.isSuccess(); });
        Try([&] { result.getErrorDescription(); });
        result.getReturnCode();
        result.ToJSONText();
        result.ToLogText();
        ReadValues(result.GetJSONObject(), 2);
        ReadValues(result.Response(), 2);
        ReadValues(result["memo"], 1);
    } catch (const nlohmann::json::parse_error&) {
        // Not JSON: the documented failure of the parsing constructor.
    }
    return 0;
}
