#pragma once
// The input of a save-file target: the first byte chooses what the rest is. Even: the file's raw
// bytes. Odd: the record's JSON, which is enciphered and framed as the game writes it, so the
// fuzzer reaches the record reader behind the cipher.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/data/SaveCipher.h"
#include "app/data/SaveData.h"
#include "fuzz/FuzzSupport.h"

namespace fuzzing {

inline std::string SaveFileBytes(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    const std::string_view rest = AsText(data + 1, size - 1);
    if ((data[0] & 1) == 0) return std::string(rest);
    auto cipher = BattleGame::PublicMethod::Encrypt(rest, kSaveKey);
    if (!cipher) ::abort();  // any text can be enciphered
    return BattleGame::EncodeNrbfString(*cipher);
}

}  // namespace fuzzing
