// The save chain's pieces against vectors made independently with the openssl command line:
//   printf %s TEXT | openssl enc -aes-256-ecb -K <hex of kKey> -nosalt | base64 -w0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/SaveCipher.h"
#include "app/data/SaveData.h"

using namespace BattleGame;
using namespace std::string_literals;

namespace {

// 32 characters of one byte each, the length that an AES-256 key must have.
const std::string kKey = "12345678901234567890123456789012";

// The length of 22 (17 + 5 bytes) must be given because the text starts with a zero byte, at which
// the constructor for plain C strings would stop.
const std::string kHeader("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00"
                          "\x06\x01\x00\x00\x00",
                          22);

TEST(SaveCipherTest, MatchesOpensslVectors) {
    // The lengths sit around the 16-byte block. 15 characters leave room for one padding byte and
    // fill one block, but 16 need a whole second block, since padding is always added. The row
    // with accented and Korean letters shows that bytes are encrypted, not characters.
    struct Case {
        std::string plain;
        std::string cipher;
    };
    const Case cases[] = {
        {"", "QZirQIFIfCE6HIK8QErXyA=="},  // a whole padding block
        {"012345678901234", "nm9f+jkWtWlYgQvxDKbN2A=="},
        {"0123456789abcdef", "BY1wZOT9JPljcE5qNjw9cUGYq0CBSHwhOhyCvEBK18g="},  // 16 bytes: 32 out, 44 chars
        {"Caf\xC3\xA9 \xEA\xB0\x80", "rx9HtcpUleptfV9GFkxgVw=="},
        {R"({"stageTID":3,"difficulty":1,"unitPickInfoList":[{"unitTID":101,"posx":1.5,"posy":0.0,"posz":-2.25}]})",
         "nkalBnY0bIVODP+N3ZhibkURa2C53HAQsYqJ9C5Jgmbz7TaKY3nERxHc6QVcSys901wDIvf0B/RkLL4mkTt7vvQ0WbJO1KLIzsYvNQ/"
         "9X4qzeP+oE394qj1Uoe7tLxpf4c34HwUIgM/9ruuMrQG7tA=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PublicMethod::Encrypt(c.plain, kKey), c.cipher) << c.plain;
        EXPECT_EQ(PublicMethod::Decrypt(c.cipher, kKey), c.plain) << c.plain;
    }
}

TEST(SaveCipherTest, RejectsDamagedTextAndBadKeys) {
    // The reason is a part of the expected error text, so each row must fail at its own check. In
    // "unused bits set" the last two characters carry 12 bits for one byte; A leaves the four
    // spare bits at 0, B sets one. "QUJD" is valid Base64 but yields only 3 bytes, and the empty
    // text yields no block at all.
    struct Case {
        const char* what;
        std::string text;
        std::string key;
        const char* reason;
    };
    const Case cases[] = {
        {"length not a multiple of 4", "QZirQIFIfCE6HIK8QErXy", kKey, "not Base64"},
        {"padding inside", "QZirQIFIfCE6HIK8QErXyA=A", kKey, "not Base64"},
        {"three pad characters", "QZirQIFIfCE6HIK8QErX===", kKey, "not Base64"},
        {"outside the alphabet", "QZir*IFIfCE6HIK8QErXyA==", kKey, "not Base64"},
        {"line break", "QZirQIFIfCE6HIK8\nQErXyA==", kKey, "not Base64"},
        {"unused bits set", "QZirQIFIfCE6HIK8QErXyB==", kKey, "not Base64"},
        {"empty", "", kKey, "whole number"},
        {"part of a block", "QUJD", kKey, "whole number"},
        {"another key", "QZirQIFIfCE6HIK8QErXyA==", "99999999999999999999999999999999", "wrong padding"},
        {"short key", "QZirQIFIfCE6HIK8QErXyA==", "1234", "32 bytes"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(PublicMethod::Decrypt(c.text, c.key, &error), std::nullopt) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find(c.key), std::string::npos) << "the key reached an error text";
    }
    std::string error;
    // Encrypting checks the key length as well and gives no result, rather than padding or cutting
    // the key.
    EXPECT_EQ(PublicMethod::Encrypt("x", "short", &error), std::nullopt);
    EXPECT_NE(error.find("32 bytes"), std::string::npos);
}

TEST(Base64Test, StandardVectorsBothWays) {
    // The rows run through all remainders of three bytes, with two, one and no pad characters. The
    // last has an explicit length of 3 so that its final zero byte is kept.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Encode(bytes), text);
        EXPECT_EQ(Base64Decode(text), bytes);
    }
}

TEST(NrbfStringTest, LayoutAndLengthPrefix) {
    // The length is stored 7 bits per byte, lowest first, with the high bit set while more follow.
    // For 200 the low 7 bits are 0x48, written as 0xC8, and the rest is 1. The rows pair the last
    // length of one prefix size with the first of the next, such as 127 and 128.
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    const Case cases[] = {
        {0, "\x00"s},           {1, "\x01"},           {127, "\x7F"},
        {128, "\x80\x01"},      {200, "\xC8\x01"},     {16383, "\xFF\x7F"},
        {16384, "\x80\x80\x01"}, {2097152, "\x80\x80\x80\x01"},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, 'Q');
        const std::string bytes = EncodeNrbfString(text);
        EXPECT_EQ(bytes, kHeader + c.prefix + text + "\x0B") << c.length;
        EXPECT_EQ(DecodeNrbfString(bytes), text) << c.length;
    }
}

TEST(NrbfStringTest, RejectsAnyOtherBytes) {
    const std::string good = EncodeNrbfString("abc");
    // Returns a copy with one byte replaced, so each row below differs from valid bytes in a
    // single place and good stays intact.
    auto with = [&](std::size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The last four rows concern the length prefix. 0x7F claims 127 bytes where only four follow.
    // 0x83 0x00 also means 3, but takes two bytes where one is enough, so it is refused. The final
    // one encodes 4294967295, above the signed 32-bit maximum of 2147483647.
    const Case cases[] = {
        {"empty", ""},
        {"header cut short", good.substr(0, 10)},
        {"no length", kHeader},
        {"root id 2", with(1, '\x02')},
        {"minor version 1", with(13, '\x01')},
        {"another record type", with(17, '\x07')},
        {"object id 2", with(18, '\x02')},
        {"string cut short", good.substr(0, good.size() - 2)},
        {"bytes after the end record", good + "\x0B"},
        {"no end record", with(good.size() - 1, '\x0C')},
        {"length past the end", kHeader + "\x7F" + "abc\x0B"},
        {"longer length form than needed", kHeader + std::string("\x83\x00", 2) + "abc\x0B"},
        {"length over 5 bytes", kHeader + "\x80\x80\x80\x80\x80\x01\x0B"},
        {"length over the 32-bit limit", kHeader + "\xFF\xFF\xFF\xFF\x0F\x0B"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(DecodeNrbfString(c.bytes, &error), std::nullopt) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
