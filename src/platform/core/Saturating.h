#pragma once
#include <cstdint>
#include <limits>

namespace ls {

// Int arithmetic that stops at the ends of the range instead of wrapping: a balance at the top stays at
// the top, it never turns negative.
struct Saturating {
    static constexpr int Clamp(int64_t v) {
        constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
    }
    static constexpr int Add(int a, int b) { return Clamp(static_cast<int64_t>(a) + b); }
    static constexpr int Sub(int a, int b) { return Clamp(static_cast<int64_t>(a) - b); }
};

}  // namespace ls
