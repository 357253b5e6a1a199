#pragma once
// The game's client settings at the platform, fixed by the build (CMake cache options
// TENZA_CLIENT_ID, TENZA_CLIENT_SECRET, TENZA_SERVICE_CODE, TENZA_BRIDGE, with harmless
// placeholders by default) and overridden by environment variables of the same names when set.
// These values are never written to a log.
#include <string>

namespace com::zorbel::tenza::plugin {

class TenzaBuildSettings {
public:
    static std::string ClientId();
    static std::string ClientSecret();
    static std::string ServiceCode();
    // "android" or "desktop": which bridge the SDK facade makes.
    static std::string BridgeName();
};

}  // namespace com::zorbel::tenza::plugin
