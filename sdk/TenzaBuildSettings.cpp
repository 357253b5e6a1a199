/*
 * Each setting is looked up afresh on every call and nothing is cached, so a changed environment
 * variable shows in the next call.
 */
#include "sdk/TenzaBuildSettings.h"

#include <cstdlib>

#ifndef TENZA_CLIENT_ID_DEFAULT
// A definition given by the build must expand to a C string, since it is passed on as const char*.
#define TENZA_CLIENT_ID_DEFAULT ""
#endif
#ifndef TENZA_CLIENT_SECRET_DEFAULT
#define TENZA_CLIENT_SECRET_DEFAULT ""
#endif
#ifndef TENZA_SERVICE_CODE_DEFAULT
#define TENZA_SERVICE_CODE_DEFAULT ""
#endif
#ifndef TENZA_BRIDGE_DEFAULT
#define TENZA_BRIDGE_DEFAULT "android"
#endif

namespace com::zorbel::tenza::plugin {

namespace {
std::string FromEnvironment(const char* name, const char* buildValue) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset: TENZA_BRIDGE="" still gives the build's value. The result
    // is a copy, independent of getenv's buffer.
    return value && *value ? value : buildValue;
}
}  // namespace

std::string TenzaBuildSettings::ClientId() {
    return FromEnvironment("TENZA_CLIENT_ID", TENZA_CLIENT_ID_DEFAULT);
}
std::string TenzaBuildSettings::ClientSecret() {
    return FromEnvironment("TENZA_CLIENT_SECRET", TENZA_CLIENT_SECRET_DEFAULT);
}
std::string TenzaBuildSettings::ServiceCode() {
    return FromEnvironment("TENZA_SERVICE_CODE", TENZA_SERVICE_CODE_DEFAULT);
}
std::string TenzaBuildSettings::BridgeName() {
    return FromEnvironment("TENZA_BRIDGE", TENZA_BRIDGE_DEFAULT);
}

}  // namespace com::zorbel::tenza::plugin
