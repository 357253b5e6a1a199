#pragma once
// The save cipher: AES-256-ECB with PKCS#7 padding over the UTF-8 bytes, carried as standard
// Base64. The key is 32 bytes of key text.
//
// PublicMethod is a namespace so that the other helper groups can add their functions in their
// own files.
#include <optional>
#include <string>
#include <string_view>

namespace BattleGame {

// Standard alphabet, "=" padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
// Strict: only the standard alphabet, a length that is a multiple of 4, at most two "=" at the
// end and zero unused bits. None on anything else.
std::optional<std::string> Base64Decode(std::string_view text);

// What is left to judge a stored text by when it does not open: whether it is a well-formed
// cipher text (Base64 of whole cipher blocks), and whether its first block opens under `key` to
// text. A damaged file usually fails the first; a file written under another key passes it and
// opens to binary from its first block on, which one damaged later in the text does not.
bool IsWholeCipherBlocks(std::string_view text);
bool FirstBlockOpensToText(std::string_view text, std::string_view key);

namespace PublicMethod {

// Under the save key (SaveKey()). None, with the reason in `error`, when there is no usable key
// or the cipher fails. Error texts never hold the key.
std::optional<std::string> Encrypt(std::string_view text, std::string* error = nullptr);
std::optional<std::string> Decrypt(std::string_view text, std::string* error = nullptr);

// The same with a given key text (32 bytes).
std::optional<std::string> Encrypt(std::string_view text, std::string_view key, std::string* error = nullptr);
// None when the text is not Base64, not whole blocks, or its padding is wrong for this key.
std::optional<std::string> Decrypt(std::string_view text, std::string_view key, std::string* error = nullptr);

}  // namespace PublicMethod
}  // namespace BattleGame
