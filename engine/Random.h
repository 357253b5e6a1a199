#pragma once
// The one seedable source of game randomness (xorshift128): the same seed gives the same numbers
// on every platform. Not for secrets: FillCryptoRandom is.
#include <cstdint>
#include <span>

namespace engine {

class Random {
public:
    // Until the first InitState the generator starts from an unpredictable seed.
    static void InitState(std::uint32_t seed);
    // Uniform in [0, 1]; both 0 and 1 can come out.
    static float value();
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    static int Range(int min, int max);

    // Bytes from the kernel's cryptographic source. False (and the buffer zeroed, with an error
    // logged) only when no such source is available.
    static bool FillCryptoRandom(std::span<std::uint8_t> bytes);
};

}  // namespace engine
