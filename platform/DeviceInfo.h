#pragma once
// What the computer tells about itself, for the desktop stand-ins of the phone's device getters.
#include <string>

namespace platform::device_info {

// The host name; "unknown" when the system does not give one.
std::string ComputerName();
// The operating system's name, release and version, as one line.
std::string OperatingSystemVersion();
// The local time of day with seconds ("15:04:05").
std::string LocalTimeText();
// The local offset from UTC as "+0900".
std::string TimezoneText();

}  // namespace platform::device_info
