#pragma once
// Number conversions of the game rules. Sums that can leave the int range are taken wide and
// saturated; a float reaches an int only through TruncToInt, which never sees a NaN or an
// out-of-range value.
#include <cmath>
#include <cstdint>
#include <limits>

namespace BattleGame::rule_math {

inline int Saturate(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

inline int AddSat(int a, int b) {
    return Saturate(static_cast<std::int64_t>(a) + b);
}

// The whole part toward zero; NaN gives 0, values beyond the int range give its ends.
inline int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace BattleGame::rule_math
