#pragma once
// What a JSON text may show in a log. Every JSON text that reaches a log goes through here.
#include <string>
#include <string_view>

namespace platform {

// The text with the value of every secret key replaced by "***", at any depth: keys containing
// "secret" and keys naming a token, password, session or e-mail (case-insensitive). Text that is
// not JSON comes back as "<unparsable answer, N bytes>", never as it stands; the empty text stays
// empty.
std::string RedactJsonForLog(std::string_view jsonText);

// Whether the value under this key is masked by RedactJsonForLog.
bool IsSecretKey(std::string_view key);

}  // namespace platform
