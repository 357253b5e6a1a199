/*
 * Asks the POSIX system calls and the C time library for the host name, the system version and the
 * local time.
 */
#include "platform/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>

namespace platform::device_info {

namespace {
std::string FormatNow(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}
}  // namespace

std::string ComputerName() {
    // Zeroed, with the last byte held back, so a truncated name still ends in a null.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
    return name;
}

std::string OperatingSystemVersion() {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return std::string(u.sysname) + " " + u.release + " " + u.version;
}

std::string LocalTimeText() {
    return FormatNow("%H:%M:%S");
}

std::string TimezoneText() {
    return FormatNow("%z");
}

}  // namespace platform::device_info
