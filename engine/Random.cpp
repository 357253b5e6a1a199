/*
 * Draws game random numbers from one process-wide generator guarded by a mutex, and fills buffers
 * with bytes from the kernel. Each draw locks, goes through NextLocked and scales the result to
 * its range; the first draw seeds the generator from kernel bytes unless InitState came before.
 * All callers share one sequence, so a repeatable run needs the same seed and the same order of
 * draws.
 */
#include "engine/Random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "engine/Log.h"

namespace engine {
namespace {

struct Xorshift128 {
    std::uint32_t x = 0, y = 0, z = 0, w = 0;

    // Spreads one 32-bit seed over the four words with the Mersenne Twister's initialiser.
    void Seed(std::uint32_t seed) {
        x = seed;
        // The + 1 keeps the state from being all zero, where xorshift would return 0 for ever:
        // seed 0 gives x = 0 but y = 1.
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    std::uint32_t Next() {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

std::mutex generatorMutex;
Xorshift128 generator;
bool seeded = false;

// The caller must hold generatorMutex. Locking here would deadlock, as std::mutex is not
// recursive.
std::uint32_t NextLocked() {
    if (!seeded) {
        std::uint32_t seed = 0;
        Random::FillCryptoRandom(std::span(reinterpret_cast<std::uint8_t*>(&seed), sizeof(seed)));
        generator.Seed(seed);
        seeded = true;
    }
    return generator.Next();
}

bool ReadUrandom(std::span<std::uint8_t> bytes) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done == bytes.size();
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    std::lock_guard lock(generatorMutex);
    generator.Seed(seed);
    seeded = true;
}

float Random::value() {
    std::lock_guard lock(generatorMutex);
    // 23 random bits over 2^23 - 1 steps, so the top step is exactly 1.
    return static_cast<float>(NextLocked() & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

float Random::Range(float min, float max) {
    // value() takes the lock itself, so this overload must not hold it.
    const float t = value();
    const float v = t * max + (1.0f - t) * min;
    // Rounding of the blend must not step outside the bounds.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Subtracts in 64 bits, as max - min can overflow int. For min -5 and max 5 the span is 10,
    // and r = 23 gives -5 + 3 = -2.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    std::uint32_t r = 0;
    {
        std::lock_guard lock(generatorMutex);
        r = NextLocked();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
}

bool Random::FillCryptoRandom(std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // getrandom may deliver fewer bytes than asked, so the loop goes on from done.
        const ssize_t n = ::getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done == bytes.size()) return true;
    // Kernels without getrandom still have the device.
    if (ReadUrandom(bytes)) return true;
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    Log::Error("Random: no cryptographic random source available");
    return false;
}

}  // namespace engine
