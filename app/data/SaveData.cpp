/*
 * Wraps one string in a fixed binary record stream and keeps it in a file. Saving builds prefix,
 * length, text and end byte and hands them to an atomic write; loading checks the same parts in
 * the same order and refuses any stream the encoder would not produce. Both directions share
 * kPrefix and kMessageEnd, so a change there makes existing files unreadable. The text is treated
 * as plain bytes and is neither checked nor deciphered here.
 */
#include "app/data/SaveData.h"

#include <cstdint>
#include <system_error>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace BattleGame {

namespace {

namespace fs = std::filesystem;

// Stream header (root id 1, header id -1, version 1.0), then the string record's type and
// object id 1.
constexpr unsigned char kPrefix[22] = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00};
constexpr unsigned char kMessageEnd = 0x0B;

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::string EncodeNrbfString(std::string_view text) {
    std::string out(reinterpret_cast<const char*>(kPrefix), sizeof(kPrefix));
    std::uint32_t n = static_cast<std::uint32_t>(text.size());
    // Seven bits go out per byte, lowest first, with the high bit set while more follow: 300
    // becomes 0xAC 0x02. A length of 0 skips the loop and is written as one zero byte.
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
    out.append(text);
    out += static_cast<char>(kMessageEnd);
    return out;
}

std::optional<std::string> DecodeNrbfString(std::string_view bytes, std::string* error) {
    const std::string_view prefix(reinterpret_cast<const char*>(kPrefix), sizeof(kPrefix));
    if (!bytes.starts_with(prefix)) {
        Fail(error, "not a one-string record stream");
        return std::nullopt;
    }
    // The length: 7 bits a byte, lowest first, at most 5 bytes and at most INT32_MAX.
    std::size_t pos = sizeof(kPrefix);
    // Wider than 32 bits because a fifth byte reaches up to bit 34; the INT32_MAX test below then
    // sees the true value.
    std::uint64_t length = 0;
    for (int i = 0;; ++i) {
        // Tested before the read, so neither a sixth length byte nor one past the end is touched.
        if (i == 5 || pos >= bytes.size()) {
            Fail(error, "bad string length");
            return std::nullopt;
        }
        const auto b = static_cast<unsigned char>(bytes[pos++]);
        length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) {
            if (i > 0 && b == 0) {  // a longer form than needed: not what the writer makes
                Fail(error, "bad string length");
                return std::nullopt;
            }
            break;
        }
    }
    // The first test keeps the last subtraction from wrapping below zero. A 5-byte text makes a
    // 29-byte file: pos is 23, and 29 - 23 - 1 leaves 5.
    if (bytes.size() - pos < 1 || length > INT32_MAX || length != bytes.size() - pos - 1) {
        Fail(error, "string length does not match the file size");
        return std::nullopt;
    }
    if (static_cast<unsigned char>(bytes.back()) != kMessageEnd) {
        Fail(error, "no end-of-message record");
        return std::nullopt;
    }
    return std::string(bytes.substr(pos, static_cast<std::size_t>(length)));
}

bool SaveData::Save(std::string_view data, const fs::path& path) {
    std::string error;
    if (!engine::WriteFileAtomic(path, EncodeNrbfString(data), &error)) {
        engine::Log::Error("SaveData.Save: cannot write {0}: {1}", path.string(), error);
        return false;
    }
    return true;
}

std::optional<std::string> SaveData::Load(const fs::path& path, std::string* error) {
    if (error) error->clear();
    std::error_code ec;
    // Only a clear "not there" counts as no file. If the lookup itself fails, the read goes ahead
    // so that its error reaches the caller.
    if (!fs::exists(path, ec) && !ec) return std::nullopt;
    std::string readError;
    auto bytes = engine::ReadFile(path, &readError, kMaxSaveFileBytes);
    if (!bytes) {
        if (error) *error = readError;
        return std::nullopt;
    }
    return DecodeNrbfString(*bytes, error);
}

// `fileName` has to be relative: joining an absolute path would drop the data directory.
bool SaveData::SavePDP(std::string_view data, std::string_view fileName) {
    return Save(data, engine::Application::PersistentDataPath() / fileName);
}

std::optional<std::string> SaveData::LoadPDP(std::string_view fileName, std::string* error) {
    return Load(engine::Application::PersistentDataPath() / fileName, error);
}

}  // namespace BattleGame
