#pragma once
// What a text from outside may show in a log. Every JSON text and every free text of a peer that
// reaches a log goes through here.
#include <string>
#include <string_view>

namespace platform {

// The text with the value of every secret key replaced by "***" whatever its type (a number, an
// object or an array is masked as a whole), at any depth: keys containing "secret", "token",
// "passw", "session" or "mail" (case-insensitive). E-mail addresses in the other text values are
// masked as in RedactTextForLog. Text that is not JSON comes back as
// "<unparsable answer, N bytes>", never as it stands; the empty text stays empty. Both results are
// capped and escaped for the log (engine::ForLog).
std::string RedactJsonForLog(std::string_view jsonText);

// Free text with every e-mail address replaced by "***@***".
std::string RedactTextForLog(std::string_view text);

// Whether the value under this key is masked by RedactJsonForLog.
bool IsSecretKey(std::string_view key);

}  // namespace platform
