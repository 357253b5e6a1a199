/*
 * Turns text into AES-256-ECB cipher text carried as Base64 and back, and offers two checks for a
 * stored text that does not open. Encrypting runs the cipher first and Base64 second; decrypting
 * undoes them in reverse and stops at the first step that fails. The overloads without a key ask
 * SaveKey() on each call and hand its key to the keyed overloads, so no key is kept here between
 * calls. Failures come back as an empty optional or false, with a reason where the caller passed a
 * place for it.
 */
#include "app/data/SaveCipher.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>

#include "app/data/SaveKey.h"

namespace BattleGame {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kBlock = 16;

// Inverts kAlphabet at compile time: 'A' maps to 0, 'a' to 26, and bytes outside the alphabet, '='
// included, to -1. The unsigned char index keeps bytes from 0x80 up from turning into negative
// positions.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kDecode = MakeDecodeTable();

// The constant false lets a bool function record its reason and leave in one statement.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Lets unique_ptr free the context on every early return.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// One pass of AES-256-ECB with PKCS#7 padding; `encrypt` picks the direction.
bool RunCipher(bool encrypt, std::string_view in, std::string_view key, std::string& out, std::string* error) {
    // OpenSSL gets a bare pointer and reads 32 bytes from it for this cipher, so a shorter key has
    // to be turned away first.
    if (key.size() != 32) return Fail(error, "the key is not 32 bytes long");
    // EVP counts in int. Leaving one block of room also keeps n1 + n2 in range, since padding adds
    // at most 16 bytes.
    if (in.size() > static_cast<std::size_t>(INT32_MAX) - kBlock) return Fail(error, "text too long");
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return Fail(error, "cipher context unavailable");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        return Fail(error, "cipher set-up failed");
    // Padding is added even to whole blocks: 32 bytes encrypt to 48, and 5 bytes to 16. One spare
    // block covers both.
    out.resize(in.size() + kBlock);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int n1 = 0;
    int n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        return Fail(error, "cipher failed");
    // Encrypting, this writes the padded last block; decrypting, it checks and strips the padding
    // of the block that the update call held back. That is where a wrong key usually shows.
    if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1)
        return Fail(error, encrypt ? "cipher failed" : "wrong padding (damaged text or another key)");
    out.resize(static_cast<std::size_t>(n1 + n2));
    return true;
}

// Printable ASCII, tab and line ends, and UTF-8 sequences; a sequence cut off by the end of the
// block counts as text.
bool LooksLikeText(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) return false;
            ++i;
            continue;
        }
        // The lead byte gives the sequence length. Stray continuation bytes, the overlong leads
        // 0xC0 and 0xC1, and leads from 0xF5 up get 0 and are refused.
        std::size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
        if (n == 0) return false;
        // Continuation bytes have the top bits 10, so 0xEA followed by 0x41 fails, while 0xEA as
        // the last byte passes because the loop has nothing left to check.
        for (std::size_t k = 1; k < n && i + k < bytes.size(); ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

// Needs no key. The empty check matters because an empty text is valid Base64 and 0 is a multiple
// of 16.
bool IsWholeCipherBlocks(std::string_view text) {
    auto cipher = Base64Decode(text);
    return cipher && !cipher->empty() && cipher->size() % kBlock == 0;
}

// ECB enciphers each block on its own, so the first 16 bytes can be opened whatever happened to
// the later ones. False also covers text that is not Base64 and a key of the wrong length.
bool FirstBlockOpensToText(std::string_view text, std::string_view key) {
    auto cipher = Base64Decode(text);
    if (!cipher || cipher->size() < static_cast<std::size_t>(kBlock) || key.size() != 32) return false;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    // OpenSSL asks for room for the input plus one block when decrypting.
    unsigned char plain[2 * kBlock];
    int n = 0;
    // The first block alone, without padding: the padding is in the last block.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_DecryptUpdate(ctx.get(), plain, &n, reinterpret_cast<const unsigned char*>(cipher->data()),
                          kBlock) != 1 ||
        n != kBlock)
        return false;
    std::string_view first(reinterpret_cast<const char*>(plain), kBlock);
    if (cipher->size() == static_cast<std::size_t>(kBlock)) {
        // The only block holds the padding too.
        const auto pad = static_cast<unsigned char>(first.back());
        // The range test comes first because `kBlock - pad` must not go below zero. With 11
        // letters and five 0x05 bytes, pad is 5, the search from index 11 finds no other byte, and
        // 11 bytes go on to the text check. A pad of 16 leaves an empty view, which passes.
        if (pad < 1 || pad > kBlock ||
            first.find_first_not_of(static_cast<char>(pad), kBlock - pad) != std::string_view::npos)
            return false;
        first.remove_suffix(pad);
    }
    return LooksLikeText(first);
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // The step through unsigned char stops bytes from 0x80 up from being sign-extended over their
    // neighbours in the group.
    auto byte = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two left-over bytes sit at the high end of the group with zeros below: the single
        // byte 0x4D gives "TQ==".
        const uint32_t v = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    // Counts two '=' at most; a third one is looked up in kDecode like any character, gives -1 and
    // fails the decode.
    if (!text.empty() && text.back() == '=') pad = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            int d = 0;
            // Padding positions leave `d` at 0, so the group still shifts by 24 bits in total and
            // its bytes stay in place.
            if (last && j >= 4 - pad) {
                if (c != '=') return std::nullopt;
            } else {
                d = kDecode[static_cast<unsigned char>(c)];
                if (d < 0) return std::nullopt;
            }
            v = v << 6 | static_cast<uint32_t>(d);
        }
        // With two '=' one byte is kept and the low 16 bits of `v` must be zero: "TQ==" passes,
        // while "TR==" leaves a bit set there and is refused.
        const std::size_t keep = last ? 3 - pad : 3;
        // Unused bits must be zero: one text per byte string.
        if (keep < 3 && (v & ((1u << (8 * (3 - keep))) - 1)) != 0) return std::nullopt;
        for (std::size_t j = 0; j < keep; ++j) out += static_cast<char>(v >> (16 - 8 * j) & 0xFF);
    }
    return out;
}

namespace PublicMethod {

// An empty text is valid too and gives one block of pure padding, so a successful result is never
// empty.
std::optional<std::string> Encrypt(std::string_view text, std::string_view key, std::string* error) {
    std::string cipher;
    if (!RunCipher(true, text, key, cipher, error)) return std::nullopt;
    return Base64Encode(cipher);
}

std::optional<std::string> Decrypt(std::string_view text, std::string_view key, std::string* error) {
    auto cipher = Base64Decode(text);
    if (!cipher) {
        Fail(error, "not Base64 text");
        return std::nullopt;
    }
    // Checked before the cipher runs, so that a cut-off text gets its own reason instead of the
    // one for wrong padding.
    if (cipher->empty() || cipher->size() % kBlock != 0) {
        Fail(error, "not a whole number of cipher blocks");
        return std::nullopt;
    }
    std::string plain;
    if (!RunCipher(false, *cipher, key, plain, error)) return std::nullopt;
    return plain;
}

std::optional<std::string> Encrypt(std::string_view text, std::string* error) {
    // This call can create the installation's key when no other key is set.
    auto key = SaveKey();
    if (!key) {
        Fail(error, "no save key");
        return std::nullopt;
    }
    return Encrypt(text, *key, error);
}

std::optional<std::string> Decrypt(std::string_view text, std::string* error) {
    auto key = SaveKey();
    if (!key) {
        Fail(error, "no save key");
        return std::nullopt;
    }
    return Decrypt(text, *key, error);
}

}  // namespace PublicMethod
}  // namespace BattleGame
